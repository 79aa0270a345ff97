/*
 * Checks that the idle time read from an Xvfb server grows without input, falls after it, and is
 * unknown without a display.
 */
#include "Platform/Idle/XScreenSaverIdleTime.h"
#include "support/EventLoop.h"
#include "support/XvfbSession.h"

#include <gtest/gtest.h>

namespace {

TEST(XScreenSaverIdleTime, ReadsTheServersIdleCounterWhichInputResets)
{
    const auto x = XvfbSession::start({.windowManager = false});
    if (!x)
        GTEST_SKIP() << "no Xvfb";
    XScreenSaverIdleTime idle(x->display());

    // Let the counter pass a mark that input then brings it back under.
    ASSERT_TRUE(spinUntil([&] { return idle.millisecondsSinceInput().value_or(0) >= 300; }));
    ASSERT_EQ(x->run(QStringLiteral("xdotool"), {"mousemove", "40", "40"}), 0);
    const std::optional<qint64> afterInput = idle.millisecondsSinceInput();
    ASSERT_TRUE(afterInput);
    EXPECT_LT(*afterInput, 300);
}

TEST(XScreenSaverIdleTime, WithoutADisplayTheIdleTimeIsUnknown)
{
    XScreenSaverIdleTime idle(":9999");
    EXPECT_EQ(idle.millisecondsSinceInput(), std::nullopt);
}

} // namespace
