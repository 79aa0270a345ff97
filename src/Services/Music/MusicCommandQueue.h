#pragma once

#include <QThreadPool>

#include <functional>

// Player commands block on D-Bus for up to their time-out, so they run here,
// one at a time and in order, never on the GUI thread.
namespace MusicCommandQueue {

inline QThreadPool &pool()
{
    static QThreadPool *queue = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(1);
        p->setObjectName(QStringLiteral("music.commands"));
        return p;
    }();
    return *queue;
}

inline void run(std::function<void()> command)
{
    pool().start(std::move(command));
}

} // namespace MusicCommandQueue
