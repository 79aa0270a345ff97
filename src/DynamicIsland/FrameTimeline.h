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
class FrameTimeline : public QObject {
    Q_OBJECT

public:
    FrameTimeline(QQuickItem *item, std::function<void()> onFrame);

    void setWanted(bool wanted);
    void setIntervalMs(int ms);
    [[nodiscard]] bool isRunning() const { return m_timer.isActive(); }
    [[nodiscard]] int intervalMs() const { return m_timer.interval(); }

Q_SIGNALS:
    void runningChanged();

private:
    void attachWindow();
    void sync();

    QQuickItem *m_item;
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_windowVisible;
    QTimer m_timer;
    bool m_wanted = false;
};
