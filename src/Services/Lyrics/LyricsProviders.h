#pragma once

#include "Services/Lyrics/LyricsProvider.h"

// The four lyric sources. Each is a thin adapter from a request to its client.

// The player's own lyrics. On this platform there is no scripted music player;
// the player's lyrics arrive with its now-playing record (MPRIS xesam:asText).
class MusicAppLyricsProvider final : public LyricsProvider {
public:
    [[nodiscard]] QString id() const override { return QStringLiteral("music.app"); }
    [[nodiscard]] int priority() const override { return 0; }
    [[nodiscard]] bool canHandle(const LyricsRequest &request) const override;
    [[nodiscard]] std::optional<LyricsTrack> fetch(const LyricsRequest &request,
                                                   const LyricsLookupContext &context) const override;
};

class QQMusicLyricsProvider final : public LyricsProvider {
public:
    [[nodiscard]] QString id() const override { return QStringLiteral("qqmusic"); }
    [[nodiscard]] int priority() const override { return 15; }
    [[nodiscard]] bool canHandle(const LyricsRequest &) const override { return true; }
    [[nodiscard]] std::optional<LyricsTrack> fetch(const LyricsRequest &request,
                                                   const LyricsLookupContext &context) const override;
};

class NetEaseLyricsProvider final : public LyricsProvider {
public:
    [[nodiscard]] QString id() const override { return QStringLiteral("netease"); }
    [[nodiscard]] int priority() const override { return 20; }
    [[nodiscard]] bool canHandle(const LyricsRequest &) const override { return true; }
    [[nodiscard]] std::optional<LyricsTrack> fetch(const LyricsRequest &request,
                                                   const LyricsLookupContext &context) const override;
};

class LRCLIBLyricsProvider final : public LyricsProvider {
public:
    [[nodiscard]] QString id() const override { return QStringLiteral("lrclib"); }
    [[nodiscard]] int priority() const override { return 10; }
    [[nodiscard]] bool canHandle(const LyricsRequest &) const override { return true; }
    [[nodiscard]] std::optional<LyricsTrack> fetch(const LyricsRequest &request,
                                                   const LyricsLookupContext &context) const override;
};

namespace LyricsService {
// The player's lyric text for the request, trimmed; none when it gives none.
[[nodiscard]] std::optional<QString> fetchMusicAppLyrics(const LyricsRequest &request);
} // namespace LyricsService
