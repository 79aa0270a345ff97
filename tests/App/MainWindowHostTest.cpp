#include "App/MainWindowHost.h"
#include "Stores/AppState.h"
#include "support/ManualClock.h"
#include "support/QuietAppState.h"
#include "support/TempPreferences.h"

#include <QPointer>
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
        const QPointer<QQuickView> window = host->window();
        ASSERT_TRUE(window && window->isVisible());
        if (minimised)
            window->showMinimized();
        host.reset();
        EXPECT_TRUE(window.isNull());
        // Nothing the host left behind runs on the clock afterwards.
        clock.advanceSeconds(60);
    }
}

} // namespace
