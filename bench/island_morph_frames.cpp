// Achieved frame interval of the island's expand morph on a real window.
// Needs an X display (bench/island-bench.sh starts a private one).
#include "DynamicIsland/IslandFrameAnimator.h"
#include "DynamicIsland/IslandPanel.h"
#include "Theme/IslandTheme.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QRegion>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

// Plays the pill-to-island morph ten times per speed and records the time between animator steps.
// The results are in the counters; the benchmark's own time is that of a whole morph.
void BM_IslandExpandMorphFrameInterval(benchmark::State &state)
{
    IslandPanel panel(nullptr, nullptr, Clock::system());
    panel.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Corvane/DynamicIsland/IslandExpandedSurface.qml")));
    const QRect pill(676, 0, 160, 50), island(546, 0, 420, 256);
    panel.setGeometry(pill);
    panel.show();
    // Runs the event loop for 300 ms so that showing the window and loading its content do not
    // disturb the first morph.
    QEventLoop settle;
    QTimer::singleShot(300, &settle, &QEventLoop::quit);
    settle.exec();

    std::vector<double> intervals;
    QElapsedTimer clock;
    qint64 last = 0;
    // As the island does: the window holds the morph's box and each step reshapes it.
    IslandFrameAnimator animator([&](const QRectF &frame) {
        // Frames are in screen coordinates but a mask is relative to the window, so the island's
        // origin is subtracted: the pill at x = 676 lands at 676 - 546 = 130.
        panel.setMask(QRegion(frame.toRect().translated(-island.topLeft())));
        const qint64 now = clock.nsecsElapsed();
        intervals.push_back(double(now - last) / 1e6);
        last = now;
    });
    const auto speed = state.range(0) == 0   ? IslandExpand::Speed::fast
                       : state.range(0) == 1 ? IslandExpand::Speed::medium
                                             : IslandExpand::Speed::slow;
    for (auto _ : state) {
        // The window takes its final box before the clock starts, and the mask keeps only the pill
        // visible until the first step.
        panel.setGeometry(island);
        panel.setMask(QRegion(pill.translated(-island.topLeft())));
        QEventLoop loop;
        clock.restart();
        // Reset along with the clock; a value left from the previous morph would make the first
        // interval negative. That first interval therefore runs from the restart to the first
        // step.
        last = 0;
        animator.start({QRectF(pill), QRectF(island), 0, false, IslandTheme::expandDuration(speed), {}},
                       [&] { loop.quit(); });
        loop.exec();
    }
    // Sorting lets the percentile and the maximum be read by index, over the steps of all
    // iterations together. With 200 intervals the 95th percentile is at index 189.
    std::sort(intervals.begin(), intervals.end());
    double sum = 0;
    for (double v : intervals)
        sum += v;
    state.counters["steps"] = double(animator.stepCount());
    state.counters["mean_interval_ms"] = intervals.empty() ? 0 : sum / double(intervals.size());
    state.counters["p95_interval_ms"] = intervals.empty() ? 0 : intervals[size_t(0.95 * double(intervals.size() - 1))];
    state.counters["max_interval_ms"] = intervals.empty() ? 0 : intervals.back();
}
BENCHMARK(BM_IslandExpandMorphFrameInterval)->Arg(0)->Arg(1)->Arg(2)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
