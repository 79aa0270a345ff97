#include "App/TulnHotKeys.h"
#include "App/AppState.h"
#include "Platform/HotKey/XcbGlobalHotKey.h"
#include "support/EventLoop.h"
#include "support/TestAppSettings.h"
#include "support/XvfbSession.h"

#include <gtest/gtest.h>

namespace {

TEST(TulnHotKeys, ShiftSuperIReleaseTogglesTheIsland)
{
    const auto x = XvfbSession::start({.windowManager = false});
    if (!x)
        GTEST_SKIP() << "no Xvfb";
    TestAppSettings test;
    AppState appState(test.settings);
    XcbGlobalHotKey hotKey(x->display());
    ASSERT_TRUE(TulnHotKeys::registerHotKeys(appState, hotKey));
    ASSERT_FALSE(test.settings.islandExpanded());

    ASSERT_EQ(x->run("xdotool", {"keydown", "shift+super+i"}), 0);
    hotKey.sync();
    drainEvents();
    EXPECT_FALSE(test.settings.islandExpanded()); // pressed: nothing yet

    ASSERT_EQ(x->run("xdotool", {"keyup", "i"}), 0);
    hotKey.sync();
    EXPECT_FALSE(test.settings.islandExpanded()); // the toggle runs on a later turn
    EXPECT_TRUE(spinUntil([&] { return test.settings.islandExpanded(); }));
    ASSERT_EQ(x->run("xdotool", {"keyup", "shift+super"}), 0);

    test.settings.setHapticMode("continuous");
    ASSERT_EQ(x->run("xdotool", {"key", "shift+super+i"}), 0);
    hotKey.sync();
    EXPECT_TRUE(spinUntil([&] { return !test.settings.islandExpanded(); }));
}

} // namespace
