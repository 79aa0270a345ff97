#pragma once

#include "Services/Music/MusicPlaybackProvider.h"

#include <QDateTime>
#include <QMutex>

#include <functional>

// A demonstration player for previews and manual testing: it plays one record,
// advancing it by the clock and wrapping at its end. Nothing builds it by default.
class StubMusicProvider : public MusicPlaybackProvider {
public:
    using Clock = std::function<QDateTime()>;
    inline static const QString nextPrefix = QStringLiteral("下一首 · ");

    explicit StubMusicProvider(
        NowPlayingInfo info = NowPlayingInfo::demo(), Clock clock = [] { return QDateTime::currentDateTimeUtc(); });

    std::optional<NowPlayingInfo> fetchNowPlaying() override;
    void playPause() override;
    void nextTrack() override;
    void previousTrack() override;
    void apply(const std::function<void(NowPlayingInfo &)> &change);

    [[nodiscard]] NowPlayingInfo info() const;

private:
    Clock m_clock;
    mutable QMutex m_lock; // fetches come from the poll thread, commands from the GUI
    NowPlayingInfo m_info;
    QDateTime m_lastTick;
};
