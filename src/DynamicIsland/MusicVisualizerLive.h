#pragma once

#include "DynamicIsland/FrameTimeline.h"
#include "DynamicIsland/MusicVisualizerCanvas.h"

#include <QDateTime>
#include <QPointer>

#include <functional>

class MusicNowPlayingStore;

// The visualizer of what plays now: on each frame (at most 20 a second) the bands
// of the store's extrapolated position, for the key "title|artist". While not
// `active` it shows the resting pose and its timeline stops; it also stops while
// the item or its window is hidden.
class MusicVisualizerLive : public MusicVisualizerCanvas {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MusicNowPlayingStore *music READ music WRITE setMusic NOTIFY musicChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(int bandCount READ bandCount WRITE setBandCount NOTIFY bandCountChanged)
    Q_PROPERTY(bool ticking READ ticking NOTIFY tickingChanged)

public:
    static constexpr int frameIntervalMs = 50;

    explicit MusicVisualizerLive(QQuickItem *parent = nullptr);

    [[nodiscard]] MusicNowPlayingStore *music() const { return m_music; }
    void setMusic(MusicNowPlayingStore *music);
    [[nodiscard]] bool active() const { return m_active; }
    void setActive(bool active);
    [[nodiscard]] int bandCount() const { return m_bandCount; }
    void setBandCount(int count);
    [[nodiscard]] bool ticking() const { return m_timeline.isRunning(); }

    // One frame for the given instant; the timeline calls it with the wall clock.
    void renderFrame(const QDateTime &at);
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

Q_SIGNALS:
    void musicChanged();
    void activeChanged();
    void bandCountChanged();
    void tickingChanged();

private:
    QPointer<MusicNowPlayingStore> m_music;
    QMetaObject::Connection m_trackChanged;
    bool m_active = false;
    int m_bandCount = 32;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTimeUtc(); };
    FrameTimeline m_timeline;
};
