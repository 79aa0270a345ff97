#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// Which link targets an answer may offer. Answers and pasted text are
// untrusted, so only web pages and mail addresses open; anything else (file:,
// javascript:, custom schemes, relative paths) stays plain text.
namespace AIMarkdownLinks {

// The URL to open for a link destination, or none when it may not open.
[[nodiscard]] std::optional<QUrl> openableUrl(const QString &destination);

} // namespace AIMarkdownLinks
