#pragma once

#include "Foundation/Runtime/BackgroundWork.h"

#include <QList>

#include <functional>
#include <mutex>
#include <optional>
#include <utility>

// One result computed at most once at a time and kept until replaced. Requests
// made while the work runs wait for it; every waiter gets the same value, in
// arrival order, on the GUI thread. Completions are always called later (never
// from inside request()), exactly once, and never while the lock is held.
// request() and clear() may be called from any thread.
template <typename T> class SingleFlightCache {
public:
    using Completion = std::function<void(const T &)>;

    SingleFlightCache(std::function<T()> work, BackgroundWork::QoS qos) : m_work(std::move(work)), m_qos(qos) {}

    // Unforced: answered from the cache when it holds a value. Forced, or with
    // nothing cached: waits for the running work, else starts it. A forced
    // request during a run joins that run rather than queueing another.
    void request(bool force, Completion completion)
    {
        std::unique_lock lock(m_lock);
        if (!force && m_cached) {
            T value = *m_cached;
            lock.unlock();
            deliver({std::move(completion)}, std::move(value));
            return;
        }
        m_waiters.append(std::move(completion));
        if (m_inFlight)
            return;
        m_inFlight = true;
        lock.unlock();

        // The value is stored and the waiters taken on the worker, so a request
        // arriving after that point is answered from the cache, not lost.
        BackgroundWork::run(
            m_qos,
            [this] {
                T value = m_work();
                std::lock_guard guard(m_lock);
                m_cached = value;
                m_inFlight = false;
                return std::pair{std::exchange(m_waiters, {}), std::move(value)};
            },
            [](std::pair<QList<Completion>, T> taken) { callAll(taken.first, taken.second); });
    }

    // Drops the cached value; a run in progress still stores its result.
    void clear()
    {
        std::lock_guard guard(m_lock);
        m_cached.reset();
    }

private:
    static void callAll(const QList<Completion> &completions, const T &value)
    {
        for (const Completion &completion : completions) {
            if (completion)
                completion(value);
        }
    }

    static void deliver(QList<Completion> completions, T value)
    {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [completions = std::move(completions), value = std::move(value)] { callAll(completions, value); },
            Qt::QueuedConnection);
    }

    std::function<T()> m_work;
    BackgroundWork::QoS m_qos;
    std::mutex m_lock;
    std::optional<T> m_cached;
    QList<Completion> m_waiters; // empty whenever m_inFlight is false
    bool m_inFlight = false;
};
