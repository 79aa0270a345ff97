#pragma once

#include <QString>

// Hides the fenced action block that an answer may carry, for display.
namespace AIMarkdownStrip {

// Removes the first complete "```tulnar-action" ... "```" block and trims the
// ends of what is left. Text without a complete block comes back unchanged,
// untrimmed: an unclosed marker is shown as the Markdown reads it.
[[nodiscard]] QString displayContent(const QString &content);

} // namespace AIMarkdownStrip
