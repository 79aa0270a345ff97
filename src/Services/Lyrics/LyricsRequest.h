#pragma once

#include <QString>

struct NowPlayingInfo;

#include <optional>

// The inputs of one lyric lookup, taken from the live now-playing record.
struct LyricsRequest {
    QString title;
    QString artist;          // empty when the player gives none
    QString album;           // empty when the player gives none
    double duration = 0;     // seconds; 0 or less when unknown
    QString transportTarget; // "music", "spotify" or "mediaremote"
    std::optional<QString> sourceBundleID;
    // Lyrics the player itself publishes with the track (MPRIS xesam:asText).
    std::optional<QString> playerLyrics;

    // The request for a live now-playing record, as the record holds its fields.
    [[nodiscard]] static LyricsRequest fromRecord(const NowPlayingInfo &record);

    [[nodiscard]] bool isQQMusicSource() const;
    [[nodiscard]] bool isNetEaseSource() const;
    [[nodiscard]] bool isMusicAppSource() const { return transportTarget == QLatin1String("music"); }

    friend bool operator==(const LyricsRequest &, const LyricsRequest &) = default;
};

namespace LyricsService {
// Exact, case-sensitive matches of the streaming players' identifiers.
[[nodiscard]] bool isQQMusicBundle(const std::optional<QString> &bundleID);
[[nodiscard]] bool isNetEaseBundle(const std::optional<QString> &bundleID);
} // namespace LyricsService
