#include "DynamicIsland/MusicVisualizerLive.h"

#include "Services/Music/MusicNowPlayingStore.h"
#include "Services/MusicVisuals/MusicVisualizerEngine.h"

MusicVisualizerLive::MusicVisualizerLive(QQuickItem *parent)
    : MusicVisualizerCanvas(parent), m_timeline(this, [this] { renderFrame(m_clock()); })
{
    m_timeline.setIntervalMs(frameIntervalMs);
    connect(&m_timeline, &FrameTimeline::runningChanged, this, &MusicVisualizerLive::tickingChanged);
    renderFrame(m_clock());
}

void MusicVisualizerLive::setMusic(MusicNowPlayingStore *music)
{
    if (music == m_music)
        return;
    disconnect(m_trackChanged);
    m_music = music;
    // A new record while resting can change the tempo (the particles' places).
    if (music)
        m_trackChanged = connect(music, &MusicNowPlayingStore::nowPlayingChanged, this, [this] {
            if (!m_active)
                renderFrame(m_clock());
        });
    renderFrame(m_clock());
    m_timeline.setWanted(m_active && m_music);
    Q_EMIT musicChanged();
}

void MusicVisualizerLive::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    renderFrame(m_clock());
    m_timeline.setWanted(m_active && m_music);
    Q_EMIT activeChanged();
}

void MusicVisualizerLive::setBandCount(int count)
{
    if (count == m_bandCount)
        return;
    m_bandCount = count;
    renderFrame(m_clock());
    Q_EMIT bandCountChanged();
}

void MusicVisualizerLive::renderFrame(const QDateTime &at)
{
    double elapsed = 0;
    double duration = 0;
    QString key = QStringLiteral("|");
    if (m_music) {
        const NowPlayingInfo &info = m_music->nowPlaying();
        elapsed = m_music->displayElapsed(at);
        duration = info.duration;
        key = info.title + QLatin1Char('|') + info.artist;
    }
    setBands(MusicVisualizerEngine::bands(elapsed, duration, m_active, key, m_bandCount));
}
