#pragma once

#include "Models/LyricsTrack.h"
#include "Services/Lyrics/LyricsLookupContext.h"

#include <QList>
#include <QString>

#include <optional>

// Client of the open lyrics database: exact fetches for title and artist forms,
// then free-text and structured searches whose candidates are ranked.
namespace LyricsService {

struct LRCLIBItem {
    std::optional<QString> syncedLyrics;
    std::optional<QString> plainLyrics;
    std::optional<bool> instrumental;
    std::optional<double> duration;
    std::optional<QString> trackName;
    std::optional<QString> artistName;
};

// The lookup; blocks the calling thread. Source "lrclib"; untimed lines are spread
// over the duration when it is known.
[[nodiscard]] std::optional<LyricsTrack> fetchLRCLIB(const LyricsLookupContext &context, const QString &title,
                                                     const QString &artist, const QString &album, double duration);

// A search answer's items; empty when any element is malformed.
[[nodiscard]] QList<LRCLIBItem> decodeLRCLIBSearch(const QByteArray &body);
// An exact fetch's answer as a track; nothing for an instrumental, a malformed
// answer or one without lyric text.
[[nodiscard]] std::optional<LyricsTrack> decodeLRCLIBGet(const QByteArray &body);

[[nodiscard]] std::optional<LyricsTrack> pickBest(const QList<LRCLIBItem> &items, double preferredDuration,
                                                  const QString &preferredArtist, const QString &preferredTitle);

// Untimed lines without credits, spread evenly over the duration; the input
// unchanged when fewer than two lines remain or the duration is 5 s or less.
[[nodiscard]] QList<LyricLine> retimePlainLines(const QList<LyricLine> &lines, double duration);

} // namespace LyricsService
