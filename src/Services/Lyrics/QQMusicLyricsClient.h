#pragma once

#include "Models/LyricsTrack.h"
#include "Services/Lyrics/LyricsLookupContext.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace LyricsService {

struct QQSongCandidate {
    QString mid;  // trimmed, never empty
    QString name; // trimmed, never empty
    QStringList artistNames;
    QString albumName;
    double duration = 0; // seconds; 0 when unknown
    friend bool operator==(const QQSongCandidate &, const QQSongCandidate &) = default;
};

// Search, choose, fetch the lyrics; blocks the calling thread.
[[nodiscard]] std::optional<LyricsTrack> fetchQQMusic(const LyricsLookupContext &context, const QString &title,
                                                      const QString &artist, const QString &album, double duration);
[[nodiscard]] QList<QQSongCandidate> searchQQMusicSongs(const LyricsLookupContext &context, const QString &title,
                                                        const QString &artist);
[[nodiscard]] std::optional<QQSongCandidate> pickBestQQMusicSong(const QList<QQSongCandidate> &candidates,
                                                                 const QString &title, const QString &artist,
                                                                 const QString &album, double duration);
[[nodiscard]] std::optional<LyricsTrack> fetchQQMusicLyric(const LyricsLookupContext &context, const QString &songMid);

// A search answer's songs; empty when any song is malformed.
[[nodiscard]] QList<QQSongCandidate> decodeQQMusicSearch(const QByteArray &body);
// A lyric answer as a track with its translation; nothing for an error answer,
// a malformed one or one without lyric text.
[[nodiscard]] std::optional<LyricsTrack> decodeQQMusicLyric(const QByteArray &body);

// A lyric field cleaned of HTML character references and, where it is Base64 for
// lyric text, decoded.
[[nodiscard]] std::optional<QString> decodeQQLyricField(const std::optional<QString> &field);

} // namespace LyricsService
