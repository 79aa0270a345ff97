/*
 * Runs a single-shot timer that is armed again for each tick. Item visibility, window changes and
 * setWanted all lead to sync, which alone starts or stops the clock.
 */
#include "DynamicIsland/FrameTimeline.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <chrono>

FrameTimeline::FrameTimeline(QQuickItem *item, std::function<void()> onFrame) : QObject(item), m_item(item)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this, onFrame = std::move(onFrame)] {
        // Armed before the callback, so a callback that calls setWanted(false) stops the timer for
        // good.
        scheduleNext();
        onFrame();
    });
    connect(item, &QQuickItem::visibleChanged, this, &FrameTimeline::sync);
    connect(item, &QQuickItem::windowChanged, this, &FrameTimeline::attachWindow);
    attachWindow();
}

void FrameTimeline::setWanted(bool wanted)
{
    m_wanted = wanted;
    sync();
}

void FrameTimeline::setIntervalMs(int ms)
{
    if (m_intervalMs == ms || ms <= 0)
        return;
    m_intervalMs = ms;
    if (m_running)
        scheduleNext();
}

int FrameTimeline::delayToNextTick(qint64 nowMs, int intervalMs)
{
    // At 1230 with interval 50 the delay is 20; at 1250 it is 50, never 0.
    return intervalMs - int(nowMs % intervalMs);
}

void FrameTimeline::scheduleNext()
{
    const auto now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
    m_timer.start(delayToNextTick(now.count(), m_intervalMs));
}

void FrameTimeline::attachWindow()
{
    // The old window must no longer drive sync once the item has moved.
    disconnect(m_windowVisible);
    m_window = m_item->window();
    if (m_window)
        m_windowVisible = connect(m_window, &QWindow::visibleChanged, this, &FrameTimeline::sync);
    sync();
}

void FrameTimeline::sync()
{
    const bool run = m_wanted && m_item->isVisible() && m_window && m_window->isVisible();
    // Without this, repeated signals would restart the timer and emit runningChanged needlessly.
    if (run == m_running)
        return;
    m_running = run;
    if (run)
        scheduleNext();
    else
        m_timer.stop();
    Q_EMIT runningChanged();
}
