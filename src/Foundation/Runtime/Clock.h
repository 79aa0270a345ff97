#pragma once

#include <QDateTime>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

// One piece of delayed work. Cancelling before it runs means it never runs.
class ScheduledWork {
public:
    explicit ScheduledWork(std::function<void()> work) : m_work(std::move(work)) {}

    void cancel() { m_cancelled = true; }
    [[nodiscard]] bool isCancelled() const { return m_cancelled; }
    [[nodiscard]] bool hasRun() const { return m_ran; }
    [[nodiscard]] bool isPending() const { return !m_cancelled && !m_ran; }

    // Runs the work once, unless cancelled or already run.
    void run()
    {
        if (!isPending())
            return;
        m_ran = true;
        m_work();
    }

private:
    std::function<void()> m_work;
    bool m_cancelled = false;
    bool m_ran = false;
};

// The time sources of everything that counts time, and delayed work on the GUI
// thread. Time-dependent code takes a Clock so tests move time forward by hand
// instead of waiting for timers.
class Clock {
public:
    virtual ~Clock() = default;

    // Wall-clock time: what the user's calendar says. May jump when the clock is set.
    [[nodiscard]] virtual QDateTime now() const = 0;
    // Milliseconds on a clock that never jumps and keeps counting while the
    // machine sleeps, for deadlines and elapsed time.
    [[nodiscard]] virtual qint64 monotonicMs() const = 0;

    // Runs `work` on `context`'s thread once `delay` has passed; dropped when
    // `context` is gone by then (the context is held weakly).
    virtual std::shared_ptr<ScheduledWork> schedule(std::chrono::milliseconds delay, QObject *context,
                                                    std::function<void()> work) = 0;

    // The system's clocks (QDateTime, CLOCK_BOOTTIME, QTimer); lives until exit.
    static Clock &system();
};
