// Page switch latency of the main window: from a click on a sidebar entry to the
// first frame that shows the new page, for each of the nine pages (each switch
// comes from the page before it in sidebar order, from about for home). The
// page's first frame is the first swap after the click: the page is built in the
// click's handler. Needs a display (bench/mainwindow-bench.sh starts a private one).
#include "App/MainWindowHost.h"
#include "Foundation/Runtime/Clock.h"
#include "Platform/Preferences/PreferencesDomain.h"
#include "Stores/AppState.h"
#include "support/QuickItems.h"
#include "support/QuietAppState.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void waitForFrame(QQuickWindow &view)
{
    QEventLoop swapped;
    QObject::connect(&view, &QQuickWindow::frameSwapped, &swapped, &QEventLoop::quit);
    swapped.exec();
}

void BM_PageSwitch(benchmark::State &state)
{
    const QList<SidebarItem> items = allCases<SidebarItem>();
    const SidebarItem target = items.at(state.range(0));
    const SidebarItem from = state.range(0) == 0 ? items.last() : items.at(state.range(0) - 1);
    state.SetLabel(rawValue(target).toStdString());

    QTemporaryDir dir;
    PreferencesDomain prefs(dir.filePath(QStringLiteral("prefs")));
    // With its stores: a page reads the engines it shows.
    const std::unique_ptr<AppState> appState = makeQuietAppState(prefs, Clock::system());
    AppState &app = *appState;
    QQmlEngine engine;
    MainWindowHost host(engine, app);
    host.showPage(from);
    QQuickWindow &view = *host.window();
    waitForFrame(view);
    QQuickItem *entry = findItem(host.rootObject(), QStringLiteral("sidebar-") + rawValue(target));
    if (!entry) {
        state.SkipWithError("no sidebar entry");
        return;
    }

    // The part spent in the click's handler, building the page (and dropping the old one).
    double buildMs = 0;
    for (auto _ : state) {
        app.navigate(from);
        waitForFrame(view);
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(&view, Qt::LeftButton, {},
                          entry->mapToScene(QPointF(entry->width() / 2, entry->height() / 2)).toPoint());
        buildMs += double(clock.nsecsElapsed()) / 1e6;
        waitForFrame(view);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        if (app.selectedSidebar() != target) {
            state.SkipWithError("the click did not switch the page");
            return;
        }
    }
    state.counters["build_ms"] = benchmark::Counter(buildMs / double(state.iterations()));
}
BENCHMARK(BM_PageSwitch)->DenseRange(0, 8)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The tray menu's widgets need a widget application, as in the program.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
