#include "Services/Music/StubMusicProvider.h"

#include "Services/Music/MusicActiveSource.h"

#include <QMutexLocker>

StubMusicProvider::StubMusicProvider(NowPlayingInfo info, Clock clock)
    : m_clock(std::move(clock)), m_info(std::move(info)), m_lastTick(m_clock())
{
}

std::optional<NowPlayingInfo> StubMusicProvider::fetchNowPlaying()
{
    NowPlayingInfo copy;
    {
        QMutexLocker lock(&m_lock);
        const QDateTime now = m_clock();
        if (m_info.isPlaying) {
            m_info.elapsed = std::min(m_info.duration, m_info.elapsed + double(m_lastTick.msecsTo(now)) / 1000.0);
            if (m_info.elapsed >= m_info.duration)
                m_info.elapsed = 0;
        }
        m_lastTick = now;
        copy = m_info;
    }
    copy.sourceBundlePath = MusicActiveSource::resolvedBundlePath(copy);
    return copy;
}

void StubMusicProvider::apply(const std::function<void(NowPlayingInfo &)> &change)
{
    QMutexLocker lock(&m_lock);
    change(m_info);
    m_lastTick = m_clock();
}

void StubMusicProvider::playPause()
{
    apply([](NowPlayingInfo &info) { info.isPlaying = !info.isPlaying; });
}

void StubMusicProvider::nextTrack()
{
    apply([](NowPlayingInfo &info) {
        info.elapsed = 0;
        info.title = nextPrefix + info.title;
        info.lyricLine = QStringLiteral("下一首的歌词从这里开始。");
    });
}

void StubMusicProvider::previousTrack()
{
    apply([](NowPlayingInfo &info) {
        info.elapsed = 0;
        info.title.remove(nextPrefix);
    });
}

NowPlayingInfo StubMusicProvider::info() const
{
    QMutexLocker lock(&m_lock);
    return m_info;
}
