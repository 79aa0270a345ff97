#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// The clock of one weather backdrop: while `running` it ticks `fps` times a
// second at most and moves `seconds` on; stopped it asks for nothing, so a
// backdrop that is paused, hidden or still under reduce motion costs no frames.
// It also carries the desktop's reduce-motion setting as a property, so the
// backdrop changes its path when the setting changes.
//
// A `host` item that leaves its window stops the timer at once, whatever
// `running` says: a Loader that drops a card cuts the card's bindings before they
// can pause the backdrop, and the object lives on until its deferred deletion.
class WeatherAtmosphereTimeline : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int fps READ fps WRITE setFps NOTIFY fpsChanged)
    Q_PROPERTY(bool running READ isRunning WRITE setRunning NOTIFY runningChanged)
    // Seconds since 2001-01-01 00:00 UTC at the latest tick (or at the last start or stop).
    Q_PROPERTY(double seconds READ seconds NOTIFY secondsChanged)
    // Seconds since 2001 when this timeline was made: the GPU scene counts from here.
    Q_PROPERTY(double startSeconds READ startSeconds CONSTANT)
    // Timer ticks so far (starts and stops are not counted).
    Q_PROPERTY(int ticks READ ticks NOTIFY secondsChanged)
    Q_PROPERTY(int interval READ interval NOTIFY fpsChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(QQuickItem *host READ host WRITE setHost NOTIFY hostChanged)

public:
    explicit WeatherAtmosphereTimeline(QObject *parent = nullptr);

    [[nodiscard]] int fps() const { return m_fps; }
    void setFps(int fps);
    [[nodiscard]] bool isRunning() const { return m_running; }
    void setRunning(bool running);
    [[nodiscard]] double seconds() const { return m_seconds; }
    [[nodiscard]] double startSeconds() const { return m_startSeconds; }
    [[nodiscard]] int ticks() const { return m_ticks; }
    // Milliseconds between ticks, rounded up so the rate never exceeds `fps`.
    [[nodiscard]] int interval() const;
    [[nodiscard]] bool reduceMotion() const { return m_reduceMotion; }
    [[nodiscard]] QQuickItem *host() const { return m_host; }
    void setHost(QQuickItem *host);
    // Whether the timer is armed (for the views and benchmarks that watch the cost).
    [[nodiscard]] bool isTicking() const { return m_timer.isActive(); }

Q_SIGNALS:
    void fpsChanged();
    void runningChanged();
    void secondsChanged();
    void reduceMotionChanged();
    void hostChanged();

private:
    void sample();
    void rearm();

    QTimer m_timer;
    QPointer<QQuickItem> m_host;
    QMetaObject::Connection m_hostWindow;
    int m_fps = 15;
    bool m_running = false;
    bool m_reduceMotion = false;
    double m_startSeconds = 0;
    double m_seconds = 0;
    int m_ticks = 0;
};
