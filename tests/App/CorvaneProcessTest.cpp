#include "Platform/Preferences/PreferencesDomain.h"
#include "Platform/WindowSystem/EwmhConnection.h"

#include "support/EventLoop.h"
#include "support/XvfbSession.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>

namespace {

// corvane on a private X server with a real window manager, its preferences in a
// temporary folder, and its island window found by the process id.
class CorvaneProcess : public ::testing::Test {
protected:
    std::unique_ptr<XvfbSession> session;
    std::unique_ptr<EwmhConnection> ewmh;
    QTemporaryDir home;
    pid_t corvane = 0;

    void SetUp() override
    {
        if (!XvfbSession::xvfbInstalled())
            GTEST_SKIP() << "Xvfb is not installed";
        session = XvfbSession::start();
        ASSERT_TRUE(session);
        ewmh = EwmhConnection::open(session->display());
        ASSERT_TRUE(ewmh);
    }

    void launch(const char *reduceMotion)
    {
        corvane = session->spawn(QStringLiteral(CORVANE_BINARY_DIR "/src/corvane"), {},
                                 {QStringLiteral("XDG_CONFIG_HOME=") + home.path(),
                                  // Its own runtime folder, so parallel tests are separate instances.
                                  QStringLiteral("XDG_RUNTIME_DIR=") + home.path(),
                                  QStringLiteral("CORVANE_REDUCE_MOTION=") + QLatin1String(reduceMotion),
                                  QStringLiteral("QT_QPA_PLATFORM=xcb")});
        ASSERT_GT(corvane, 0);
    }

    std::optional<QRect> island() const
    {
        for (const WindowInfo &w : ewmh->clientWindows(false))
            if (w.pid == corvane)
                return w.bounds;
        return std::nullopt;
    }

    int xdotool(const QStringList &args) { return session->run(QStringLiteral("xdotool"), args); }
    int movePointer(int x, int y)
    {
        return xdotool({QStringLiteral("mousemove"), QString::number(x), QString::number(y)});
    }

    void terminateAndExpectCleanExit()
    {
        ::kill(corvane, SIGTERM);
        int status = 0;
        ASSERT_TRUE(spinUntil([&] { return waitpid(corvane, &status, WNOHANG) == corvane; }, 5000));
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
};

// The collapsed pill at the top centre, hover to expand, leave to collapse, and a
// clean exit on SIGTERM.
TEST_F(CorvaneProcess, HoverExpandsAndLeavingCollapsesTheIsland)
{
    launch("0");
    ASSERT_TRUE(spinUntil([&] { return island() == QRect(676, 0, 160, 50); }, 10000))
        << (island() ? island()->width() : -1);
    ASSERT_EQ(movePointer(756, 10), 0);
    ASSERT_TRUE(spinUntil([&] { return island() && island()->height() == 256 && island()->top() == 0; }, 5000));
    ASSERT_EQ(movePointer(756, 700), 0);
    ASSERT_TRUE(spinUntil([&] { return island() == QRect(676, 0, 160, 50); }, 5000));
    terminateAndExpectCleanExit();
}

// With only the focus card enabled: hover opens the 420-wide island, the card's
// start button starts a run, and the collapsed island is then 40 wider than the
// plain pill.
TEST_F(CorvaneProcess, StartingTheFocusTimerFromTheCardWidensThePill)
{
    {
        PreferencesDomain prefs(home.path() + QStringLiteral("/corvane"));
        prefs.set(QStringLiteral("tulnar.enabledModules"), QStringList{QStringLiteral("pomodoro")});
        prefs.set(QStringLiteral("tulnar.guideMode"), QStringLiteral("off"));
        ASSERT_TRUE(prefs.flush());
    }
    launch("1");
    ASSERT_TRUE(spinUntil([&] { return island() == QRect(676, 0, 160, 50); }, 10000));
    ASSERT_EQ(movePointer(756, 10), 0);
    ASSERT_TRUE(spinUntil([&] { return island() == QRect(546, 0, 420, 256); }, 5000));

    // The card sits at the strip's leading edge (20 in); its start button is the
    // first of the centred control row.
    spinUntil([] { return false; }, 600); // let the first bloom finish
    ASSERT_EQ(xdotool({QStringLiteral("mousemove"), QStringLiteral("590"), QStringLiteral("181"),
                       QStringLiteral("click"), QStringLiteral("1")}),
              0);
    ASSERT_EQ(movePointer(756, 700), 0);
    EXPECT_TRUE(spinUntil([&] { return island() == QRect(656, 0, 200, 50); }, 5000))
        << (island() ? island()->width() : -1);
    terminateAndExpectCleanExit();
}

} // namespace

// A second start hands over to the running process and ends; the first one stays.
TEST_F(CorvaneProcess, SecondStartEndsAndLeavesTheFirstRunning)
{
    launch("1");
    ASSERT_TRUE(spinUntil([&] { return island().has_value(); }, 10000));
    const pid_t first = corvane;
    launch("1");
    const pid_t second = corvane;
    int status = 0;
    ASSERT_TRUE(spinUntil([&] { return waitpid(second, &status, WNOHANG) == second; }, 5000));
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(waitpid(first, &status, WNOHANG), 0);
    corvane = first;
    terminateAndExpectCleanExit();
}
