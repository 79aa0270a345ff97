#pragma once

#include "Models/LyricsTrack.h"
#include "Models/NearbyLyricRow.h"

#include <QList>
#include <QString>

#include <optional>

// Which lyric line is sung at a playback position, its translation and the rows
// around it. Credit and tag lines at the top of a song are never current and do
// not count as rows. Pure functions over lines in ascending order of time.
namespace LyricsLookup {

inline constexpr double kLead = 0.08;                // a line is current this long before its start
inline constexpr double kTranslationDistance = 0.35; // a translation this close belongs to the line

// "title|artist|album", lower-cased.
[[nodiscard]] QString trackKey(const QString &title, const QString &artist, const QString &album);
[[nodiscard]] bool isCreditOrMetaLine(const QString &text);
[[nodiscard]] std::optional<LyricLine> line(const QList<LyricLine> &lines, double position);
[[nodiscard]] std::optional<qsizetype> index(const QList<LyricLine> &lines, double position);
[[nodiscard]] QString translation(const QList<LyricLine> &translations, const std::optional<LyricLine> &matching,
                                  double position);
[[nodiscard]] QList<qsizetype> sungIndices(const QList<LyricLine> &lines);
[[nodiscard]] QList<NearbyLyricRow> nearbyRows(const LyricsTrack &track, double position, qsizetype radius);

} // namespace LyricsLookup
