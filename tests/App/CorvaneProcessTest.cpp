#include "Platform/WindowSystem/EwmhConnection.h"

#include "support/EventLoop.h"
#include "support/XvfbSession.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>

namespace {

// The whole program on a private X server with a real window manager: the
// collapsed pill at the top centre, hover to expand, leave to collapse, and a
// clean exit on SIGTERM.
TEST(CorvaneProcess, HoverExpandsAndLeavingCollapsesTheIsland)
{
    if (!XvfbSession::xvfbInstalled())
        GTEST_SKIP() << "Xvfb is not installed";
    auto session = XvfbSession::start();
    ASSERT_TRUE(session);
    auto ewmh = EwmhConnection::open(session->display());
    ASSERT_TRUE(ewmh);
    QTemporaryDir home;
    const pid_t corvane =
        session->spawn(QStringLiteral(CORVANE_BINARY_DIR "/src/corvane"), {},
                       {QStringLiteral("XDG_CONFIG_HOME=") + home.path(), QStringLiteral("CORVANE_REDUCE_MOTION=0"),
                        QStringLiteral("QT_QPA_PLATFORM=xcb")});
    ASSERT_GT(corvane, 0);

    auto island = [&]() -> std::optional<QRect> {
        for (const WindowInfo &w : ewmh->clientWindows(false))
            if (w.pid == corvane)
                return w.bounds;
        return std::nullopt;
    };
    ASSERT_TRUE(spinUntil([&] { return island() == QRect(676, 0, 160, 50); }, 10000))
        << (island() ? island()->width() : -1);

    auto movePointer = [&](int x, int y) {
        return session->run(QStringLiteral("xdotool"),
                            {QStringLiteral("mousemove"), QString::number(x), QString::number(y)});
    };
    ASSERT_EQ(movePointer(756, 10), 0);
    ASSERT_TRUE(spinUntil([&] { return island() && island()->height() == 256 && island()->top() == 0; }, 5000));
    ASSERT_EQ(movePointer(756, 700), 0);
    ASSERT_TRUE(spinUntil([&] { return island() == QRect(676, 0, 160, 50); }, 5000));

    ::kill(corvane, SIGTERM);
    int status = 0;
    ASSERT_TRUE(spinUntil([&] { return waitpid(corvane, &status, WNOHANG) == corvane; }, 5000));
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
