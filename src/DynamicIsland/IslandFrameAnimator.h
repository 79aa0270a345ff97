#pragma once

#include "Models/IslandExpand.h"

#include <QObject>
#include <QRectF>
#include <QTimer>

#include <functional>

// Steps a panel frame from one rectangle to another about 60 times a second along
// the island's progress curves, keeping the top edge fixed. Only one animation runs
// at a time: starting or cancelling bumps the generation and stops the previous one
// where it is.
class IslandFrameAnimator : public QObject {
    Q_OBJECT
public:
    struct Request {
        QRectF from;
        QRectF to;
        double anchorTop = 0; // y of the top edge in every step
        bool collapsing = false;
        double duration = 0; // seconds
        // The expand curve's bounce.
        IslandExpand::Bounce bounce = IslandExpand::Bounce::normal;
    };
    using ApplyFrame = std::function<void(const QRectF &)>;

    explicit IslandFrameAnimator(ApplyFrame apply, QObject *parent = nullptr);

    // Starts an animation; `completion` runs after the final frame was applied.
    void start(const Request &request, std::function<void()> completion = {});
    void cancel();

    [[nodiscard]] bool isRunning() const { return m_running; }
    [[nodiscard]] quint64 generation() const { return m_generation; }
    [[nodiscard]] int stepCount() const { return m_steps; }
    [[nodiscard]] int stepIntervalMs() const { return m_timer.interval(); }

    // One step of the running animation (the timer's slot; tests call it directly).
    void tick();
    // Tests that step by hand turn the timer off so it cannot step as well.
    void setTimerEnabled(bool enabled) { m_timerEnabled = enabled; }

private:
    ApplyFrame m_apply;
    QTimer m_timer;
    Request m_request;
    std::function<void()> m_completion;
    quint64 m_generation = 0;
    int m_steps = 0;
    int m_step = 0;
    bool m_running = false;
    bool m_timerEnabled = true;
};
