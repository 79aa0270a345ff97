#include "App/AppDelegate.h"
#include "DynamicIsland/IslandPanel.h"
#include "DynamicIsland/IslandWindowController.h"
#include "Stores/AppState.h"
#include "support/EventLoop.h"
#include "support/MemoryWindowSystem.h"
#include "support/QmlPage.h"
#include "support/TestAppSettings.h"

#include <QSystemTrayIcon>

#include <gtest/gtest.h>

namespace {

// The settings page's island and tray-icon switches reach the island window and
// the tray icon only through the island settings notice, which the application
// delegate follows: the real page, controller, panel and delegate, offscreen.
TEST(SettingsPageShell, IslandAndTrayIconSwitchesShowAndHideThem)
{
    TestAppSettings store;
    AppState app(store.settings);
    MemoryWindowSystem windows;
    windows.useScreen(1512, 982);
    IslandWindowController island(app,
                                  IslandWindowController::Environment{&windows, nullptr, &store.clock, nullptr, 1000});
    AppDelegate::Hooks hooks;
    hooks.showIslandIfNeeded = [&] { store.settings.islandEnabled() ? island.show() : island.hide(); };
    hooks.trayHostAvailable = [] { return true; };
    AppDelegate delegate(app, hooks);
    delegate.applicationDidFinishLaunching(nullptr);
    drainEvents();
    ASSERT_TRUE(island.panel()->isVisible());
    ASSERT_TRUE(delegate.statusItem());

    QQmlEngine engine;
    QmlPage page(engine, QStringLiteral("Views/Settings/GeneralSettingsView.qml"),
                 {{QStringLiteral("appState"), QVariant::fromValue(&app)},
                  {QStringLiteral("appSettings"), QVariant::fromValue(&store.settings)}},
                 QSize(1022, 900));
    const auto flip = [&](const char *row) {
        page.click(page.find(QLatin1String(row), QStringLiteral("toggleSwitch")));
        drainEvents();
    };

    flip("islandEnabledRow");
    EXPECT_FALSE(island.panel()->isVisible());
    flip("islandEnabledRow");
    EXPECT_TRUE(island.panel()->isVisible());

    flip("hideMenuBarIconRow");
    EXPECT_FALSE(delegate.statusItem());
    EXPECT_TRUE(island.panel()->isVisible());
    flip("hideMenuBarIconRow");
    ASSERT_TRUE(delegate.statusItem());
    EXPECT_TRUE(delegate.statusItem()->isVisible());
}

} // namespace
