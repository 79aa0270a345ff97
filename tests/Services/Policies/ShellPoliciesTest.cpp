#include "Platform/Idle/IdleTimeSource.h"
#include "Services/Policies/FrontAppDwellTracker.h"
#include "Services/Policies/SitActivityTracker.h"

#include <gtest/gtest.h>

namespace {

const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);

QDateTime at(double seconds)
{
    return t0.addMSecs(qint64(seconds * 1000));
}

TEST(FrontAppDwellTracker, APathCountsOnlyAfterItsDwellTime)
{
    FrontAppDwellTracker dwell;
    EXPECT_EQ(dwell.settledPath(1, t0), std::nullopt);

    dwell.noteFrontApp("A", at(0));
    EXPECT_EQ(dwell.settledPath(1, at(0.5)), std::nullopt);
    dwell.noteFrontApp("A", at(0.9)); // the same path keeps its clock
    EXPECT_EQ(dwell.settledPath(1, at(1.0)), "A");
    EXPECT_EQ(dwell.currentPath(), "A");
}

TEST(FrontAppDwellTracker, TheSettledPathCoversForANewcomer)
{
    FrontAppDwellTracker dwell;
    dwell.noteFrontApp("A", at(0));
    ASSERT_EQ(dwell.settledPath(1, at(2)), "A");

    dwell.noteFrontApp("B", at(10));
    EXPECT_EQ(dwell.settledPath(1, at(10.5)), "A");
    EXPECT_EQ(dwell.settledPath(1, at(11)), "B");

    // Nothing in front: none at once, but the settled path survives.
    dwell.noteFrontApp("", at(20));
    EXPECT_EQ(dwell.settledPath(1, at(30)), std::nullopt);
    dwell.noteFrontApp("C", at(40));
    EXPECT_EQ(dwell.settledPath(1, at(40.1)), "B");

    dwell.reset();
    EXPECT_EQ(dwell.currentPath(), "");
    EXPECT_EQ(dwell.settledPath(0, at(50)), std::nullopt);
}

TEST(FrontAppDwellTracker, ZeroOrNegativeDwellSettlesAtOnce)
{
    for (double dwellSeconds : {0.0, -5.0}) {
        FrontAppDwellTracker dwell;
        dwell.noteFrontApp("A", at(0));
        EXPECT_EQ(dwell.settledPath(dwellSeconds, at(0)), "A");
    }
}

// Idle time as the session would report it, set by the test.
struct ScriptedIdleTime : IdleTimeSource {
    std::optional<qint64> idleMs;
    int reads = 0;
    std::optional<qint64> millisecondsSinceInput() override
    {
        ++reads;
        return idleMs;
    }
};

TEST(SitActivityTracker, CountsWholeMinutesSinceTheLastActivity)
{
    SitActivityTracker tracker(nullptr, t0);
    struct Case {
        double seconds;
        int minutes;
    };
    for (Case c : {Case{0, 0}, Case{59.9, 0}, Case{60, 1}, Case{179, 2}, Case{-120, 0}})
        EXPECT_EQ(tracker.idleMinutes(at(c.seconds)), c.minutes) << c.seconds;

    tracker.markActive(at(1000));
    EXPECT_EQ(tracker.idleMinutes(at(1600)), 10);
}

TEST(SitActivityTracker, FollowsTheSessionIdleTimeOnlyWhileStarted)
{
    ScriptedIdleTime session;
    SitActivityTracker tracker(&session, t0);

    session.idleMs = 30'000; // input 30 s before the question
    EXPECT_EQ(tracker.idleMinutes(at(600)), 10);
    EXPECT_EQ(session.reads, 0); // stopped: the session is not asked

    tracker.start();
    tracker.start(); // safe to repeat
    EXPECT_EQ(tracker.idleMinutes(at(600)), 0);
    session.idleMs = 90'000;
    EXPECT_EQ(tracker.idleMinutes(at(720)), 1); // input at 630 s

    // The session forgetting (none) or reporting older input never moves activity back.
    session.idleMs.reset();
    EXPECT_EQ(tracker.idleMinutes(at(810)), 3);
    session.idleMs = 3'600'000;
    EXPECT_EQ(tracker.idleMinutes(at(810)), 3);

    // Activity seen while started is kept after stopping.
    tracker.stop();
    tracker.stop();
    session.idleMs = 0;
    EXPECT_EQ(tracker.idleMinutes(at(900)), 4);
}

} // namespace
