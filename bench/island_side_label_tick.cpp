// The GUI-thread cost of the metrics' one-second tick while the collapsed pill
// shows two side labels (a clock and the processor share): the tick itself and
// the pill's resolution it triggers, with a heavy sample on every third tick as
// the application runs it.
#include "DynamicIsland/IslandCompactFeed.h"
#include "Foundation/Runtime/Clock.h"
#include "Platform/Preferences/PreferencesDomain.h"
#include "Services/Metrics/SystemMetrics.h"
#include "Stores/AppState.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void BM_SideLabelTick(benchmark::State &state)
{
    QTemporaryDir dir;
    PreferencesDomain preferences(dir.path());
    AppStateEnvironment env;
    env.preferences = &preferences;
    env.clock = &Clock::system();
    env.startMonitors = false;
    env.enableSitTracker = false;
    AppState app(std::move(env));
    app.settings().setEnabledModules({});
    app.settings().setCustomIconsEnabled(true);
    app.settings().setLeftIcon(CompactIconKind::clock);
    app.settings().setRightIcon(CompactIconKind::cpu);
    IslandCompactModel model;
    IslandCompactFeed feed(app, model);
    QCoreApplication::processEvents();
    SystemMetrics &metrics = *app.metrics();
    for (auto _ : state) {
        metrics.refresh(false); // every third one samples in full
        QCoreApplication::processEvents();
    }
    state.SetLabel(model.leadingText().toStdString() + " / " + model.trailingText().toStdString());
}
BENCHMARK(BM_SideLabelTick)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
