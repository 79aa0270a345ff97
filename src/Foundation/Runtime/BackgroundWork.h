#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <functional>
#include <type_traits>

// Runs blocking work on the background pool and hands the result to a
// completion on the GUI thread. There is no cancellation and no ordering between
// calls: callers that must drop outdated results carry a generation number.
namespace BackgroundWork {

// The fewest threads the pool runs. Qt sizes a pool by the CPUs the process may
// use, which is one under `taskset` or in a one-CPU container; but this work
// mostly waits (on files, child processes, the bus, the network) rather than
// computes, and there every job (a music poll, a todo write, a sync pass) would
// queue behind the one running.
inline constexpr int minimumThreads = 4;

// The pool of blocking work. Not Qt's global pool: the raster paint engine
// splits large fills over that one and waits for them on the GUI thread, so a
// slow job there would hold up painting (and the island keeps that pool small).
inline QThreadPool &pool()
{
    static QThreadPool *const instance = [] {
        auto *p = new QThreadPool;
        p->setObjectName(QStringLiteral("BackgroundWork"));
        p->setMaxThreadCount(std::max(p->maxThreadCount(), minimumThreads));
        return p;
    }();
    return *instance;
}

enum class QoS { background, utility, userInitiated, userInteractive };

inline int threadPriority(QoS qos)
{
    switch (qos) {
    case QoS::background:
        return -1;
    case QoS::utility:
        return 0;
    case QoS::userInitiated:
        return 1;
    case QoS::userInteractive:
        return 2;
    }
    return 0;
}

// The completion runs on the thread of `context` (the GUI thread for GUI objects)
// and is dropped when `context` is gone by then.
template <typename Work, typename Completion> void run(QObject *context, QoS qos, Work &&work, Completion &&completion)
{
    using Result = std::invoke_result_t<Work>;
    QPointer<QObject> guard(context);
    // The guard is only read on the context's thread: a pool thread that checked it
    // could post to an object the GUI thread deletes in between. A GUI-thread
    // context is reached through the application object, which outlives the work.
    QCoreApplication *app = QCoreApplication::instance();
    QObject *receiver = context && app && context->thread() == app->thread() ? app : context;
    pool().start(
        [guard, receiver, work = std::forward<Work>(work),
         completion = std::forward<Completion>(completion)]() mutable {
            Result result = work();
            if (receiver != QCoreApplication::instance() && !guard)
                return;
            QMetaObject::invokeMethod(
                receiver,
                [guard, completion = std::move(completion), result = std::move(result)]() mutable {
                    if (guard)
                        completion(std::move(result));
                },
                Qt::QueuedConnection);
        },
        threadPriority(qos));
}

// The completion runs on the GUI thread.
template <typename Work, typename Completion> void run(QoS qos, Work &&work, Completion &&completion)
{
    run(QCoreApplication::instance(), qos, std::forward<Work>(work), std::forward<Completion>(completion));
}

template <typename Work, typename Completion> void run(Work &&work, Completion &&completion)
{
    run(QoS::utility, std::forward<Work>(work), std::forward<Completion>(completion));
}

} // namespace BackgroundWork
