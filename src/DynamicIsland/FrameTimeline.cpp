#include "DynamicIsland/FrameTimeline.h"

#include <QQuickItem>
#include <QQuickWindow>

FrameTimeline::FrameTimeline(QQuickItem *item, std::function<void()> onFrame) : QObject(item), m_item(item)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, std::move(onFrame));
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
    if (m_timer.interval() != ms)
        m_timer.setInterval(ms);
}

void FrameTimeline::attachWindow()
{
    disconnect(m_windowVisible);
    m_window = m_item->window();
    if (m_window)
        m_windowVisible = connect(m_window, &QWindow::visibleChanged, this, &FrameTimeline::sync);
    sync();
}

void FrameTimeline::sync()
{
    const bool run = m_wanted && m_item->isVisible() && m_window && m_window->isVisible();
    if (run == m_timer.isActive())
        return;
    if (run)
        m_timer.start();
    else
        m_timer.stop();
    Q_EMIT runningChanged();
}
