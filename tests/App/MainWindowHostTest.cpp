#include "App/MainWindowHost.h"
#include "DynamicIsland/IslandPanel.h"
#include "DynamicIsland/IslandWindowController.h"
#include "Stores/AppState.h"
#include "support/EventLoop.h"
#include "support/ManualClock.h"
#include "support/QuietAppState.h"
#include "support/TempPreferences.h"
#include "Views/QmlModules.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickView>

#include <memory>

#include <gtest/gtest.h>

namespace {

// At the end of a session the host goes with its window still open or minimised.
// Taken apart, the window reports that it hides when it is no longer a view: the
// host must not answer that (the sanitized build stops on a view's call there).
TEST(MainWindowHost, GoesWithItsWindowOpenOrMinimised)
{
    for (const bool minimised : {false, true}) {
        SCOPED_TRACE(minimised ? "minimised" : "open");
        TempPreferences preferences;
        ManualClock clock;
        const std::unique_ptr<AppState> appState = makeQuietAppState(*preferences, clock);
        QQmlEngine engine;
        auto host = std::make_unique<MainWindowHost>(engine, *appState);
        host->show();
        const QPointer<QQuickWindow> window = host->window();
        ASSERT_TRUE(window && window->isVisible());
        if (minimised)
            window->showMinimized();
        host.reset();
        EXPECT_TRUE(window.isNull());
        // Nothing the host left behind runs on the clock afterwards.
        clock.advanceSeconds(60);
    }
}

// The start loads the island's view on the engine's loader thread while the
// island's and the main window's views are made. That thread reads the import
// paths as it resolves the view's imports; making the views must leave them
// alone (a change to them under that read crashed about one start in 300).
TEST(MainWindowHost, ViewsMadeWhileTheEngineLoadsLeaveItsImportPathsAlone)
{
    TempPreferences preferences;
    ManualClock clock;
    const std::unique_ptr<AppState> appState = makeQuietAppState(*preferences, clock);
    QQmlEngine engine;
    const std::unique_ptr<QQmlComponent> preload = IslandWindowController::preloadRootView(engine);
    const QStringList paths = engine.importPathList();
    IslandPanel panel(&engine, nullptr, clock);
    MainWindowHost host(engine, *appState);
    EXPECT_EQ(engine.importPathList(), paths);
    QmlModules::addTo(engine);
    EXPECT_EQ(engine.importPathList(), paths);
    // The view loaded all the same.
    spinUntil([&] { return !preload->isLoading(); }, 20000);
    EXPECT_TRUE(preload->isReady()) << qPrintable(preload->errorString());
}

} // namespace
