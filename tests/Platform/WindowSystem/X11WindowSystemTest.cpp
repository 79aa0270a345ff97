/*
 * Moves the activation between two windows of different pids on a private X server and checks that
 * the reported pid and class go with it. A window manager command does the switching, so the
 * change reaches the window system only as news from the server.
 */
#include "Platform/WindowSystem/X11WindowSystem.h"

#include "support/EventLoop.h"
#include "support/ForeignWindow.h"
#include "support/XvfbSession.h"

#include <gtest/gtest.h>

namespace {

// The active window's facts are kept between polls; switching windows must
// still be seen, and the answer must be the new owner's.
TEST(X11WindowSystem, ActiveWindowFactsFollowEverySwitch)
{
    const auto session = XvfbSession::start();
    if (!session)
        GTEST_SKIP() << "no Xvfb with openbox";
    const auto windows = X11WindowSystem::open(session->display());
    ASSERT_TRUE(windows);
    ForeignWindow first(session->display(), 4242, {100, 100, 300, 200});
    ForeignWindow second(session->display(), 5151, {600, 300, 300, 200});
    const auto activate = [&](const ForeignWindow &w) {
        return session->run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-a"), w.hexId()});
    };

    // Back to the first window at the end: facts still held from 5151 would show there too.
    for (const auto &[window, pid] : {std::pair{&first, 4242}, std::pair{&second, 5151}, std::pair{&first, 4242}}) {
        ASSERT_EQ(activate(*window), 0);
        ASSERT_TRUE(spinUntil([&] { return windows->activeWindow() == window->id(); }));
        EXPECT_EQ(windows->activeWindowPid(), pid);
        EXPECT_EQ(windows->activeWindowClass(), QStringLiteral("Texteditor"));
    }
}

} // namespace
