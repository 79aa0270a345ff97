/*
 * Checks the island's frame animation, its outline and the area that takes clicks, all by plain
 * numbers and without a window. The animation tests switch the animator's timer off and call
 * tick() themselves, so step counts and frames do not depend on real time. The outline and hit
 * tests compare corner points worked out by hand, including sizes too small for the full corner
 * radius.
 */
#include "DynamicIsland/IslandFrameAnimator.h"
#include "DynamicIsland/IslandTopFusedShape.h"

#include <gtest/gtest.h>

#include <QList>

namespace {

// The animator's callback captures this object and appends to its list, so a Recorder has to stay
// where it was built, and the list is declared before the animator that writes to it.
struct Recorder {
    QList<QRectF> frames;
    IslandFrameAnimator animator{[this](const QRectF &f) { frames.append(f); }};
    Recorder() { animator.setTimerEnabled(false); }

    // Ticks until the animator reports that it has stopped and returns the number of ticks that
    // took.
    int runToEnd()
    {
        int ticks = 0;
        while (animator.isRunning()) {
            animator.tick();
            ++ticks;
        }
        return ticks;
    }
};

TEST(IslandFrameAnimatorSteps, StepCountsPerSpeedWithTheTopEdgeFixed)
{
    // Both frames are centred on x = 756 (676 + 80 and 546 + 210) and start at y = 0, so every
    // frame between them must be too.
    const QRectF pill(676, 0, 160, 50), island(546, 0, 420, 256);
    struct Row {
        double duration;
        bool collapsing;
        int steps;
    };
    // The step counts are the duration times 60, rounded up: 0.34 s gives 20.4, so 21 steps.
    // Collapsing takes 0.82 of the time: 0.2788 s gives 16.7, so 17.
    for (const Row &r : {Row{0.22, false, 14}, Row{0.34, false, 21}, Row{0.48, false, 29}, Row{0.22 * 0.82, true, 11},
                         Row{0.34 * 0.82, true, 17}, Row{0.48 * 0.82, true, 24}}) {
        SCOPED_TRACE(r.duration);
        Recorder rec;
        bool done = false;
        rec.animator.start({r.collapsing ? island : pill, r.collapsing ? pill : island, 0, r.collapsing, r.duration,
                            IslandExpand::Bounce::bouncy},
                           [&] { done = true; });
        // The steps share the duration evenly: 340 ms over 21 steps is about 16.2 ms each.
        EXPECT_NEAR(rec.animator.stepIntervalMs(), r.duration * 1000 / r.steps, 0.5);
        EXPECT_EQ(rec.runToEnd(), r.steps);
        EXPECT_TRUE(done);
        // One frame for each tick: start() itself reports none.
        ASSERT_EQ(rec.frames.size(), r.steps);
        EXPECT_EQ(rec.frames.last(), r.collapsing ? pill : island);
        for (const QRectF &f : rec.frames) {
            EXPECT_EQ(f.top(), 0);
            EXPECT_NEAR(f.center().x(), 756, 1e-9);
        }
    }
}

TEST(IslandFrameAnimatorSteps, CollapseStartsSlowAndExpandStartsFast)
{
    const QRectF pill(676, 0, 160, 50), island(546, 0, 420, 256);
    Recorder expand;
    expand.animator.start({pill, island, 0, false, 0.34, IslandExpand::Bounce::normal});
    expand.runToEnd();
    Recorder collapse;
    collapse.animator.start({island, pill, 0, true, 0.2788, IslandExpand::Bounce::normal});
    collapse.runToEnd();
    // After the first step the expand has covered most of the way; the collapse almost none.
    EXPECT_GT(expand.frames.first().width(), 160 + 0.2 * 260);
    // The widths differ by 260, so the first expand frame must be wider than 212 and the first
    // collapse frame still wider than 417.4.
    EXPECT_GT(collapse.frames.first().width(), 420 - 0.01 * 260);
}

TEST(IslandFrameAnimatorSteps, RestartingStopsTheOldAnimationWhereItIs)
{
    const QRectF pill(676, 0, 160, 50), island(546, 0, 420, 256);
    Recorder rec;
    int completions = 0;
    rec.animator.start({pill, island, 0, false, 0.34, {}}, [&] { ++completions; });
    const quint64 first = rec.animator.generation();
    rec.animator.tick();
    rec.animator.tick();
    const QRectF midway = rec.frames.last();
    // A second collapse starts from the current frame with the full duration.
    rec.animator.start({midway, pill, 0, true, 0.2788, {}}, [&] { completions += 10; });
    EXPECT_GT(rec.animator.generation(), first);
    // 17 steps are the full 0.2788 s, although the way back from midway is shorter.
    EXPECT_EQ(rec.runToEnd(), 17);
    EXPECT_EQ(completions, 10);
    rec.animator.start({pill, island, 0, false, 0.34, {}}, [&] { ++completions; });
    rec.animator.cancel();
    EXPECT_FALSE(rec.animator.isRunning());
    // After cancel() a tick does nothing, and the cancelled animation's callback is not run.
    rec.animator.tick();
    EXPECT_EQ(completions, 10);
}

TEST(IslandTopFusedShapeOutline, FlatTopAndClampedQuadraticCorners)
{
    // The path's vertices: move and line targets and the end of each curve (Qt stores
    // a quadratic curve as a cubic one).
    auto vertices = [](const QPainterPath &p) {
        QList<QPointF> pts;
        for (int i = 0; i < p.elementCount(); ++i) {
            const auto e = p.elementAt(i);
            // A cubic curve is stored as one curve element and two data elements; only the last
            // data element is the end point, the others are control points.
            const bool curveEnd =
                e.type == QPainterPath::CurveToDataElement &&
                (i + 1 == p.elementCount() || p.elementAt(i + 1).type != QPainterPath::CurveToDataElement);
            if (e.isMoveTo() || e.isLineTo() || curveEnd)
                pts.append(QPointF(e));
        }
        return pts;
    };
    const QPainterPath big = IslandTopFusedShape{30}.path(QRectF(0, 0, 920, 480));
    const QList<QPointF> expected{{0, 0}, {920, 0}, {920, 450}, {890, 480}, {30, 480}, {0, 450}, {0, 0}};
    EXPECT_EQ(vertices(big), expected);
    // The curves bulge towards the corner that controls them.
    EXPECT_TRUE(big.contains(QPointF(911, 471)));
    // The middle of the curve from (920, 450) to (890, 480) is (912.5, 472.5). The point just
    // inside it would be cut off by a straight edge, whose middle is (905, 465); this one lies
    // beyond the curve.
    EXPECT_FALSE(big.contains(QPointF(916, 476)));
    // The radius is held to half the height, 20 instead of 30, so the sides end at y = 20.
    const auto shallow = vertices(IslandTopFusedShape{30}.path(QRectF(0, 0, 200, 40)));
    EXPECT_EQ(shallow[2], QPointF(200, 20));
    EXPECT_EQ(shallow[4], QPointF(20, 40));
    // Here half the width is the limit: radius 15, so the sides end at y = 85.
    const auto thin = vertices(IslandTopFusedShape{30}.path(QRectF(0, 0, 30, 100)));
    // The two curves meet at the bottom centre.
    EXPECT_EQ(thin[3], QPointF(15, 100));
    EXPECT_EQ(thin.last(), QPointF(0, 0));
    EXPECT_EQ(thin[thin.size() - 2], QPointF(0, 85));
    const auto square = IslandTopFusedShape{0}.path(QRectF(0, 0, 100, 50));
    EXPECT_EQ(square.boundingRect(), QRectF(0, 0, 100, 50));
    EXPECT_TRUE(square.contains(QPointF(99.5, 49.5)));
    EXPECT_EQ(IslandTopFusedShape{}.path(QRectF()).boundingRect(), QRectF());
}

TEST(IslandHitRegionInput, CornersAndCompactStripLetClicksThrough)
{
    // Expanded 400 x 256: r = 30, a click 2 px from the bottom-left corner passes through.
    const QSize expanded(400, 256);
    EXPECT_FALSE(IslandHitRegion::accepts(true, expanded, 52, {2, 254}));
    EXPECT_FALSE(IslandHitRegion::accepts(true, expanded, 52, {398, 254}));
    EXPECT_TRUE(IslandHitRegion::accepts(true, expanded, 52, {200, 255}));
    EXPECT_TRUE(IslandHitRegion::accepts(true, expanded, 52, {1, 1}));
    // The region has to agree with accepts() on the same points.
    const QRegion region = IslandHitRegion::inputRegion(true, expanded, 52);
    EXPECT_FALSE(region.contains(QPoint(2, 254)));
    EXPECT_TRUE(region.contains(QPoint(200, 255)));
    EXPECT_TRUE(region.contains(QPoint(0, 0)));
    // A 40-high expanded panel: r = 20.
    EXPECT_FALSE(IslandHitRegion::accepts(true, {400, 40}, 52, {1, 39}));
    EXPECT_TRUE(IslandHitRegion::accepts(true, {400, 40}, 52, {20, 39}));
    // Collapsed: only the strip of the compact height answers, even while the panel is still tall.
    EXPECT_EQ(IslandHitRegion::inputRegion(false, {160, 52}, 52), QRegion(0, 0, 160, 52));
    // The strip takes the panel's current width of 420 but only the compact height of 50, so a
    // click at y = 60 goes through.
    EXPECT_EQ(IslandHitRegion::inputRegion(false, {420, 256}, 50), QRegion(0, 0, 420, 50));
    EXPECT_FALSE(IslandHitRegion::accepts(false, {420, 256}, 50, {10, 60}));
}

} // namespace
