#pragma once

#include "Services/Runtime/Clock.h"

#include <QTimeZone>

// A clock that moves only when the test says so. Both time sources advance
// together, as they do on a machine whose clock is not being set.
class ManualClock final : public Clock {
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 3, 9), QTime(9, 0), QTimeZone::utc()))
        : m_now(std::move(start))
    {
    }

    QDateTime now() const override { return m_now; }
    qint64 monotonicMs() const override { return m_monotonicMs; }

    void advanceMs(qint64 ms)
    {
        m_now = m_now.addMSecs(ms);
        m_monotonicMs += ms;
    }
    void advanceSeconds(double s) { advanceMs(qint64(s * 1000)); }
    // Sets the wall clock only (the user changed the time).
    void setWallClock(const QDateTime &t) { m_now = t; }

private:
    QDateTime m_now;
    qint64 m_monotonicMs = 1'000'000;
};
