#include "Theme/WeatherAtmosphereTimeline.h"

#include "Platform/Motion/SystemReduceMotion.h"
#include "Theme/WeatherAtmosphereScene.h"

#include <QQuickWindow>

#include <cmath>

WeatherAtmosphereTimeline::WeatherAtmosphereTimeline(QObject *parent)
    : QObject(parent), m_reduceMotion(SystemReduceMotion::instance().isEnabled()),
      m_startSeconds(WeatherAtmosphereScene::phase(QDateTime::currentDateTimeUtc(), false)), m_seconds(m_startSeconds)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(interval());
    connect(&m_timer, &QTimer::timeout, this, [this] {
        ++m_ticks;
        sample();
    });
    // The desktop value changed, or the override did: re-read the whole rule.
    connect(&SystemReduceMotion::instance(), &SystemReduceMotion::desktopValueChanged, this, [this] {
        const bool reduce = SystemReduceMotion::instance().isEnabled();
        if (reduce == m_reduceMotion)
            return;
        m_reduceMotion = reduce;
        Q_EMIT reduceMotionChanged();
    });
}

void WeatherAtmosphereTimeline::setFps(int fps)
{
    fps = std::max(1, fps);
    if (fps == m_fps)
        return;
    m_fps = fps;
    m_timer.setInterval(interval());
    Q_EMIT fpsChanged();
}

int WeatherAtmosphereTimeline::interval() const
{
    return int(std::ceil(1000.0 / m_fps));
}

void WeatherAtmosphereTimeline::setRunning(bool running)
{
    if (running == m_running)
        return;
    m_running = running;
    // Starting shows the current moment at once; stopping freezes the picture at
    // the moment it stopped, not at the last tick before.
    sample();
    rearm();
    Q_EMIT runningChanged();
}

void WeatherAtmosphereTimeline::setHost(QQuickItem *host)
{
    if (host == m_host)
        return;
    disconnect(m_hostWindow);
    m_host = host;
    if (host)
        m_hostWindow = connect(host, &QQuickItem::windowChanged, this, &WeatherAtmosphereTimeline::rearm);
    rearm();
    Q_EMIT hostChanged();
}

void WeatherAtmosphereTimeline::rearm()
{
    if (m_running && (!m_host || m_host->window()))
        m_timer.start();
    else
        m_timer.stop();
}

void WeatherAtmosphereTimeline::sample()
{
    m_seconds = WeatherAtmosphereScene::phase(QDateTime::currentDateTimeUtc(), false);
    Q_EMIT secondsChanged();
}
