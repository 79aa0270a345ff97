#pragma once

#include <QString>

// Hides the fenced action block that an answer may carry, for display.
namespace AIMarkdownStrip {

// Removes the first complete "```tulnar-action" ... "```" block and trims the
// ends of what is left. Text without a complete block comes back unchanged,
// untrimmed: an unclosed marker is shown as the Markdown reads it.
[[nodiscard]] QString displayContent(const QString &content);

// A session title as plain text: a title is the start of the user's first
// message, Markdown marks included ("**粗体**"), and may end inside a pair of
// them. Heading, quote and list marks at its start, emphasis, strike-through
// and code marks, and link and picture syntax (their text stays) are dropped;
// marks that pair with nothing in the middle of the text stay ("2*3", "a_b").
[[nodiscard]] QString plainTitle(const QString &title);

} // namespace AIMarkdownStrip
