#pragma once

#include <QString>
#include <QStringList>

// Derives search forms from a title or an artist field as players report them:
// without live/remaster notes, without bracketed subtitles, split at slashes or
// between singers. Every list starts with the whole input and holds distinct
// forms (case-insensitively).
namespace LyricsQueryNormalizer {

[[nodiscard]] QStringList titleVariants(const QString &title);
[[nodiscard]] QStringList artistVariants(const QString &artist);
[[nodiscard]] QString stripParentheticals(const QString &title);
[[nodiscard]] QString stripEditionSuffixes(const QString &title);
[[nodiscard]] QStringList parentheticalContents(const QString &title);

} // namespace LyricsQueryNormalizer
