#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QQuickWindow>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

// CPU seconds this process has used so far (user and system).
inline double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs the event loop for `ms` per iteration and reports the frames `window`
// swapped per second and the process's CPU as per cent of one core.
inline void measureWindowFrames(benchmark::State &state, QQuickWindow &window, int ms)
{
    int swaps = 0;
    const QMetaObject::Connection counting = QObject::connect(&window, &QQuickWindow::frameSwapped, [&] { ++swaps; });
    for (auto _ : state) {
        const double cpuBefore = cpuSeconds();
        swaps = 0;
        QElapsedTimer wall;
        wall.start();
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
        const double seconds = double(wall.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        state.counters["cpu_percent_of_core"] = 100 * (cpuSeconds() - cpuBefore) / seconds;
        state.counters["frames_drawn_per_s"] = swaps / seconds;
    }
    QObject::disconnect(counting);
}
