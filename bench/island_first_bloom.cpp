// Time from the expanded flag to the last module card of the first bloom on
// screen, with every module enabled: the staggered steps plus the cost of
// building each card. Needs a display (bench/island-bench.sh starts a private one).
#include "Stores/AppState.h"
#include "DynamicIsland/IslandExpandedViewModel.h"
#include "Platform/LaunchAtLogin/LaunchAtLogin.h"
#include "Platform/Preferences/PreferencesDomain.h"
#include "Stores/AppSettings.h"
#include "Stores/PomodoroEngine.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

// Each iteration builds a new collapsed window, waits for its first frame, then sets the expanded
// flag and times until a frame is swapped after the shell's bloomStage has reached fullStage. Only
// that span is reported.
void BM_IslandFirstBloom(benchmark::State &state)
{
    // Declared first so that it is destroyed last, after the domains and settings whose paths lie
    // in it.
    QTemporaryDir dir;
    PreferencesDomain prefs(dir.filePath(QStringLiteral("prefs")));
    PreferencesDomain standard(dir.filePath(QStringLiteral("standard")));
    LaunchAtLogin launchAtLogin(dir.filePath(QStringLiteral("autostart")));
    AppSettings settings(prefs, AppSettings::defaultPrefix, AppSettingsEnvironment{&standard, nullptr, &launchAtLogin});
    QSet<IslandModuleID> all;
    for (IslandModuleID id : allCases<IslandModuleID>())
        all.insert(id);
    settings.setEnabledModules(all);
    AppState app(settings);
    PomodoroEngine pomodoro(prefs, Clock::system());
    IslandExpandedViewModel model(app, &pomodoro);
    // The wait ends two stages beyond the number of modules: with 10 modules, at bloomStage 12.
    const int fullStage = int(all.size()) + 2;

    for (auto _ : state) {
        // From the second iteration on the flag is still true from the last bloom; without this
        // reset, setting it below would change nothing.
        settings.setIslandExpanded(false);
        QQuickView view;
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.setInitialProperties({{QStringLiteral("appState"), QVariant::fromValue(&app)},
                                   {QStringLiteral("settings"), QVariant::fromValue(&settings)},
                                   {QStringLiteral("model"), QVariant::fromValue(&model)},
                                   {QStringLiteral("pomodoro"), QVariant::fromValue(&pomodoro)}});
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Corvane/DynamicIsland/IslandExpandedView.qml")));
        view.setGeometry(0, 0, 1100, 256);
        view.show();
        QQuickItem *shell = view.rootObject();
        if (!shell) {
            state.SkipWithError("the shell did not load");
            return;
        }
        // Waiting for one swapped frame keeps window creation and the first render out of the
        // measured time.
        QEventLoop shown;
        QObject::connect(&view, &QQuickWindow::frameSwapped, &shown, &QEventLoop::quit);
        shown.exec();

        QElapsedTimer clock;
        QEventLoop bloomed;
        bool full = false;
        // Reaching the stage is not enough: the loop quits on a frame swapped after that, so
        // drawing the last card counts. With bloomed as context the lambda runs on this thread,
        // even if a render thread emits the signal.
        QObject::connect(&view, &QQuickWindow::frameSwapped, &bloomed, [&] {
            if (full)
                bloomed.quit();
        });
        QTimer guard;
        // The stage is polled every millisecond, so it is noticed about that much late at worst.
        guard.setInterval(1);
        QObject::connect(&guard, &QTimer::timeout, &bloomed,
                         [&] { full = shell->property("bloomStage").toInt() >= fullStage; });
        guard.start();
        clock.start();
        // The clock already runs here, so work done synchronously inside the setter is included.
        settings.setIslandExpanded(true);
        bloomed.exec();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
    settings.setIslandExpanded(false);
}
BENCHMARK(BM_IslandFirstBloom)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
