#pragma once

#include <QString>

#include <optional>

// Every text that a player hands us enters a now-playing record through here,
// capped: a player's multi-megabyte title would otherwise be copied, compared
// and keyed on every poll for as long as it plays. Bidi embeddings, overrides
// and isolates are dropped on the way: the views join fields into one line
// ("artist · player"), and an override in one field would reverse the next.
namespace RecordText {

// UTF-16 units. Far beyond any real title, name or identifier.
inline constexpr qsizetype maxFieldLength = 1024;
// The player's own lyric text: a whole song, word timings and translation included.
inline constexpr qsizetype maxLyricsLength = 64 * 1024;

// The text without bidi controls, cut to at most `maxLength` units between two characters.
[[nodiscard]] QString capped(const QString &text, qsizetype maxLength = maxFieldLength);
[[nodiscard]] std::optional<QString> capped(const std::optional<QString> &text, qsizetype maxLength = maxFieldLength);

} // namespace RecordText
