#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class QQuickItem;
class QQuickWindow;

// A frame clock for a drawing item: ticks at the given interval only while the
// owner wants frames and the item is really on screen (visible itself, in a
// window that is shown). A paused, idle or hidden view runs no timer at all.
// Ticks fall on whole multiples of the interval on the monotonic clock, so every
// timeline of a window with intervals that divide each other (the 50 and 100 ms
// of the style previews) updates in the same window frame instead of each
// asking for frames of its own.
class FrameTimeline : public QObject {
    Q_OBJECT

public:
    FrameTimeline(QQuickItem *item, std::function<void()> onFrame);

    void setWanted(bool wanted);
    void setIntervalMs(int ms);
    [[nodiscard]] bool isRunning() const { return m_running; }
    [[nodiscard]] int intervalMs() const { return m_intervalMs; }
    // Milliseconds from `nowMs` to the next whole multiple of `intervalMs` (a
    // full interval when `nowMs` is one).
    [[nodiscard]] static int delayToNextTick(qint64 nowMs, int intervalMs);

Q_SIGNALS:
    void runningChanged();

private:
    void attachWindow();
    void sync();
    void scheduleNext();

    QQuickItem *m_item;
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_windowVisible;
    QTimer m_timer;
    int m_intervalMs = 50;
    bool m_wanted = false;
    bool m_running = false;
};
