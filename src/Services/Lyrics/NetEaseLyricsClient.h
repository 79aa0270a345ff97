#pragma once

#include "Models/LyricsTrack.h"
#include "Services/Lyrics/LyricsLookupContext.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace LyricsService {

struct NetEaseSongCandidate {
    qint64 id = 0;
    QString name; // trimmed, never empty
    QStringList artistNames;
    QString albumName;
    double duration = 0; // seconds; 0 when unknown
    friend bool operator==(const NetEaseSongCandidate &, const NetEaseSongCandidate &) = default;
};

// The lyric texts of a lyric answer: LRC, its translation, and word timings.
struct NetEaseLyricAnswer {
    std::optional<QString> lrc;
    std::optional<QString> tlyric;
    std::optional<QString> yrc;
};

// Search, choose, fetch the lyrics; blocks the calling thread.
[[nodiscard]] std::optional<LyricsTrack> fetchNetEase(const LyricsLookupContext &context, const QString &title,
                                                      const QString &artist, const QString &album, double duration);
[[nodiscard]] QList<NetEaseSongCandidate> searchNetEaseSongs(const LyricsLookupContext &context, const QString &title,
                                                             const QString &artist);
[[nodiscard]] std::optional<NetEaseSongCandidate> pickBestNetEaseSong(const QList<NetEaseSongCandidate> &candidates,
                                                                      const QString &title, const QString &artist,
                                                                      const QString &album, double duration);
[[nodiscard]] std::optional<LyricsTrack> fetchNetEaseLyric(const LyricsLookupContext &context, qint64 songID);

// A search answer's songs; empty when any song is malformed.
[[nodiscard]] QList<NetEaseSongCandidate> decodeNetEaseSearch(const QByteArray &body);
// Nothing when the answer is not a lyric answer (a wrong type anywhere).
[[nodiscard]] std::optional<NetEaseLyricAnswer> decodeNetEaseLyricAnswer(const QByteArray &body);
// The word-timed lines when they read, else the LRC text with its translation.
[[nodiscard]] std::optional<LyricsTrack> netEaseLyricTrack(const NetEaseLyricAnswer &answer);

// A track from a lyric text and its translation (kept as separate lines); the
// translation alone becomes the lines under "<source>.trans".
[[nodiscard]] std::optional<LyricsTrack> bilingualTrack(const std::optional<QString> &originalRaw,
                                                        const std::optional<QString> &translationRaw,
                                                        const QString &source);

} // namespace LyricsService
