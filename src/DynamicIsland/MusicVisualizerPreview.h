#pragma once

#include "DynamicIsland/FrameTimeline.h"
#include "DynamicIsland/MusicVisualizerCanvas.h"

#include <QDateTime>

#include <functional>

// The animated miniature of one style for the style picker: a fixed demonstration
// track per style ("tuln.preview." + raw value, 180 s) at the wall clock's seconds
// modulo 96, so two previews of a style show the same frame at the same moment.
// 20 frames a second when selected, 10 otherwise; no timer while hidden. On Qt
// Quick's software renderer it is a still picture (the frame at its creation).
class MusicVisualizerPreview : public MusicVisualizerCanvas {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool selected READ selected WRITE setSelected NOTIFY selectedChanged)
    Q_PROPERTY(bool ticking READ ticking NOTIFY tickingChanged)

public:
    explicit MusicVisualizerPreview(QQuickItem *parent = nullptr);

    [[nodiscard]] bool selected() const { return m_selected; }
    void setSelected(bool selected);
    [[nodiscard]] bool ticking() const { return m_timeline.isRunning(); }
    [[nodiscard]] int frameIntervalMs() const { return m_timeline.intervalMs(); }

    [[nodiscard]] static int bandCount(IslandVisualizerStyle style);
    // Seconds since 2001-01-01 UTC, modulo 96.
    [[nodiscard]] static double previewElapsed(const QDateTime &at);
    void renderFrame(const QDateTime &at);
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

Q_SIGNALS:
    void selectedChanged();
    void tickingChanged();

protected:
    void styleWasChanged() override { renderFrame(m_clock()); }

private:
    bool m_selected = false;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTimeUtc(); };
    FrameTimeline m_timeline;
};
