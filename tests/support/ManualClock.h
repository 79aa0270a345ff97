#pragma once

#include "Foundation/Runtime/Clock.h"

#include <QPointer>
#include <QTimeZone>

#include <vector>

// A clock that moves only when the test says so. Both time sources advance
// together, as they do on a machine whose clock is not being set. Work scheduled
// on it runs from advance(), in order of its due time, on the calling thread.
class ManualClock final : public Clock {
public:
    explicit ManualClock(QDateTime start = QDateTime::fromSecsSinceEpoch(1'800'000'000, QTimeZone::utc()))
        : m_now(std::move(start))
    {
    }

    QDateTime now() const override { return m_now; }
    qint64 monotonicMs() const override { return m_monotonicMs; }

    std::shared_ptr<ScheduledWork> schedule(std::chrono::milliseconds delay, QObject *context,
                                            std::function<void()> work) override
    {
        auto item = std::make_shared<ScheduledWork>(std::move(work));
        m_queue.push_back({m_monotonicMs + delay.count(), m_sequence++, QPointer<QObject>(context), item});
        return item;
    }

    void advance(std::chrono::milliseconds step) { advanceMs(step.count()); }
    void advanceSeconds(double s) { advanceMs(qint64(s * 1000)); }

    void advanceMs(qint64 ms)
    {
        const qint64 target = m_monotonicMs + ms;
        for (;;) {
            auto next = m_queue.end();
            for (auto it = m_queue.begin(); it != m_queue.end(); ++it)
                if (it->due <= target && (next == m_queue.end() || it->due < next->due ||
                                          (it->due == next->due && it->sequence < next->sequence)))
                    next = it;
            if (next == m_queue.end())
                break;
            Entry entry = *next;
            m_queue.erase(next);
            moveTo(entry.due);
            if (entry.context)
                entry.item->run();
        }
        moveTo(target);
    }

    // Sets the wall clock only (the user changed the time).
    void setWallClock(const QDateTime &t) { m_now = t; }

private:
    void moveTo(qint64 monotonic)
    {
        m_now = m_now.addMSecs(monotonic - m_monotonicMs);
        m_monotonicMs = monotonic;
    }

    struct Entry {
        qint64 due;
        quint64 sequence;
        QPointer<QObject> context;
        std::shared_ptr<ScheduledWork> item;
    };
    QDateTime m_now;
    qint64 m_monotonicMs = 1'000'000;
    quint64 m_sequence = 0;
    std::vector<Entry> m_queue;
};
