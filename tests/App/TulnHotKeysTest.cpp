#include "App/TulnHotKeys.h"
#include "Stores/AppState.h"
#include "Platform/HotKey/XcbGlobalHotKey.h"
#include "support/EventLoop.h"
#include "support/TestAppSettings.h"
#include "support/XvfbSession.h"

#include <gtest/gtest.h>

namespace {

TEST(TulnHotKeys, ReleaseTogglesTheIslandOnTheRecordedShortcut)
{
    const auto x = XvfbSession::start({.windowManager = false});
    if (!x)
        GTEST_SKIP() << "no Xvfb";
    TestAppSettings test;
    AppState appState(test.settings);
    XcbGlobalHotKey *grab = nullptr;
    HotKeyRegistry hotKeys(*test.prefs, [&] {
        auto hotKey = std::make_unique<XcbGlobalHotKey>(x->display());
        grab = hotKey.get();
        return hotKey;
    });
    TulnHotKeys::registerHotKeys(appState, hotKeys);
    ASSERT_TRUE(grab);
    ASSERT_FALSE(test.settings.islandExpanded());
    const auto xdotool = [&](QStringList args) {
        ASSERT_EQ(x->run("xdotool", args), 0);
        grab->sync();
    };

    xdotool({"keydown", "shift+super+i"});
    drainEvents();
    EXPECT_FALSE(test.settings.islandExpanded()); // pressed: nothing yet

    xdotool({"keyup", "i"});
    EXPECT_FALSE(test.settings.islandExpanded()); // the toggle runs on a later turn
    EXPECT_TRUE(spinUntil([&] { return test.settings.islandExpanded(); }));
    xdotool({"keyup", "shift+super"});

    test.settings.setHapticMode("continuous");
    xdotool({"key", "shift+super+i"});
    EXPECT_TRUE(spinUntil([&] { return !test.settings.islandExpanded(); }));

    // After the user records another shortcut, only that one toggles.
    hotKeys.setShortcut(TulnHotKeys::toggleIsland, QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_K));
    xdotool({"key", "shift+super+i"});
    drainEvents();
    EXPECT_FALSE(test.settings.islandExpanded());
    xdotool({"key", "ctrl+alt+k"});
    EXPECT_TRUE(spinUntil([&] { return test.settings.islandExpanded(); }));
}

} // namespace
