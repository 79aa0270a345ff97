#pragma once

#include "Services/Runtime/Clock.h"

#include <QPointer>

#include <vector>

// A clock that moves only when the test says so. Work scheduled on it runs from
// advance(), in order of its due time, on the calling thread.
class ManualClock final : public Clock {
public:
    explicit ManualClock(QDateTime start = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC))
        : m_now(std::move(start))
    {
    }

    QDateTime now() const override { return m_now; }

    std::shared_ptr<ScheduledWork> schedule(std::chrono::milliseconds delay, QObject *context,
                                            std::function<void()> work) override
    {
        auto item = std::make_shared<ScheduledWork>(std::move(work));
        m_queue.push_back({m_now.addMSecs(delay.count()), m_sequence++, QPointer<QObject>(context), item});
        return item;
    }

    void advance(std::chrono::milliseconds step)
    {
        const QDateTime target = m_now.addMSecs(step.count());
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
            m_now = entry.due;
            if (entry.context)
                entry.item->run();
        }
        m_now = target;
    }

private:
    struct Entry {
        QDateTime due;
        quint64 sequence;
        QPointer<QObject> context;
        std::shared_ptr<ScheduledWork> item;
    };
    QDateTime m_now;
    quint64 m_sequence = 0;
    std::vector<Entry> m_queue;
};
