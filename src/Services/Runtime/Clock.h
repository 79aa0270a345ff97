#pragma once

#include <QDateTime>

// The time sources of everything that counts time. Engines take a Clock so tests
// drive time by hand instead of waiting for timers.
class Clock {
public:
    virtual ~Clock() = default;

    // Wall-clock time: what the user's calendar says. May jump when the clock is set.
    [[nodiscard]] virtual QDateTime now() const = 0;
    // Milliseconds on a clock that never jumps and keeps counting while the
    // machine sleeps, for deadlines and elapsed time.
    [[nodiscard]] virtual qint64 monotonicMs() const = 0;

    // The system's clocks; lives until exit.
    static Clock &system();
};
