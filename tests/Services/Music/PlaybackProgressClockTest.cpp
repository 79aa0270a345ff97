#include "Services/Music/PlaybackProgressClock.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace PlaybackProgressClock;

const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);

QDateTime at(double seconds)
{
    return t0.addMSecs(qint64(seconds * 1000));
}

State anchored(double elapsed, double atSeconds = 0)
{
    return State{at(atSeconds), elapsed};
}

TEST(PlaybackProgressClock, NewTrackOrNoAnchorTakesTheReport)
{
    EXPECT_EQ(reconcile(State{}, 120, true, true, false, 200, at(5)), anchored(120, 5));
    EXPECT_EQ(reconcile(anchored(30), 4, true, true, true, 200, at(1)), anchored(4, 1));
    EXPECT_EQ(reconcile(State{}, -5, false, false, true, 200, at(0)), anchored(0));
    EXPECT_EQ(reconcile(State{}, std::numeric_limits<double>::quiet_NaN(), false, false, true, 200, at(0)),
              anchored(0));
}

TEST(PlaybackProgressClock, WhilePlayingFollowsReportsASecondAheadOrASeekBehind)
{
    // Anchored at 30 s now: the clock says 30.0.
    const State clock = anchored(30);
    struct Case {
        double report;
        State expected;
    };
    // Less than 2 s behind is jitter and keeps the clock; a seek back is followed.
    for (const Case &c : {Case{30.5, clock}, Case{31.0, anchored(31)}, Case{33.0, anchored(33)}, Case{29.0, clock},
                          Case{28.1, clock}, Case{28.0, anchored(28)}, Case{10.0, anchored(10)}})
        EXPECT_EQ(reconcile(clock, c.report, true, true, false, 200, at(0)), c.expected) << c.report;
}

TEST(PlaybackProgressClock, PauseAndResumeTrustOnlyNearbyReports)
{
    // Played from 40.0 for 2.5 s: a pause reported near the clock is where the
    // player stopped; one far from it is stale, and the clock freezes where it got.
    EXPECT_EQ(reconcile(anchored(40), 42.1, false, true, false, 200, at(2.5)), anchored(42.1, 2.5));
    EXPECT_EQ(reconcile(anchored(40), 40.0, false, true, false, 200, at(2.5)), anchored(42.5, 2.5));
    EXPECT_EQ(reconcile(anchored(199), 100, false, true, false, 200, at(5)), anchored(200, 5));
    // Resuming from a frozen 42.0.
    EXPECT_EQ(reconcile(anchored(42), 43.0, true, false, false, 200, at(10)), anchored(43, 10));
    EXPECT_EQ(reconcile(anchored(42), 44.5, true, false, false, 200, at(10)), anchored(42, 10));
}

TEST(PlaybackProgressClock, WhilePausedASeekOfTwoSecondsOrMoreMovesTheAnchor)
{
    EXPECT_EQ(reconcile(anchored(42), 44.0, false, false, false, 200, at(3)), anchored(44, 3));
    EXPECT_EQ(reconcile(anchored(42), 43.0, false, false, false, 200, at(3)), anchored(42));
}

TEST(PlaybackProgressClock, DisplayedPositionIsBoundedAndGrowsOnlyWhilePlaying)
{
    EXPECT_DOUBLE_EQ(displayElapsed(anchored(10), false, 200, at(5)), 10);
    EXPECT_DOUBLE_EQ(displayElapsed(anchored(10), true, 200, at(5)), 15);
    EXPECT_DOUBLE_EQ(displayElapsed(anchored(198), true, 200, at(5)), 200);
    EXPECT_DOUBLE_EQ(displayElapsed(anchored(198), true, 0, at(5)), 203);
    EXPECT_DOUBLE_EQ(displayElapsed(anchored(-4), false, 200, at(5)), 0);
}

} // namespace
