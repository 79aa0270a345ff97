/*
 * Pins the sizing and paging arithmetic of the island with plain values: how wide home becomes for
 * a set of modules, how a list is cut into pages, and what an index past either end gives. The
 * tests share no state and need no event loop. The set of all ids drives the width calculation
 * into its ceiling.
 */
#include "Services/IslandModules/IslandModuleLayout.h"
#include "Services/IslandModules/PhotoPager.h"

#include <gtest/gtest.h>

namespace {

using M = IslandModuleID;

QSet<M> allModules()
{
    QSet<M> all;
    for (M id : allCases<M>())
        all.insert(id);
    return all;
}

// Width of the home island by enabled set and screen cap; the height never moves.
TEST(IslandModuleLayout, HomeSizeSumsTheCardsThenFloorsAndCaps)
{
    struct Row {
        const char *what;
        QSet<M> modules;
        double maxWidth;
        double width;
    };
    // The width is floored at 420 and capped at 1100, and the screen cap is applied last, so 300
    // wins even over the floor. Adding music to the calendar takes 440 to 776, which a 700 cap
    // then cuts.
    const Row rows[] = {
        {"nothing enabled", {}, 2000, 420},
        {"nothing enabled, narrow screen", {}, 300, 300},
        {"default set", {M::calendarWeather}, 1416, 440},
        {"music and calendar", {M::musicStream, M::calendarWeather}, 1416, 776},
        {"one narrow card is floored", {M::shortcuts}, 1416, 420},
        {"four wide cards hit the ceiling",
         {M::musicStream, M::calendarWeather, M::systemMonitor, M::appLauncher},
         1416,
         1100},
        {"all twelve", allModules(), 2000, 1100},
        {"screen cap below the floor", {M::calendarWeather}, 300, 300},
        {"screen cap below the raw width", {M::musicStream, M::calendarWeather}, 700, 700},
    };
    for (const Row &r : rows) {
        const QSizeF size = IslandModuleLayout::homeExpandedSize(r.modules, r.maxWidth);
        EXPECT_EQ(size.width(), r.width) << r.what;
        EXPECT_EQ(size.height(), 256) << r.what;
    }
    // Wide sets all end at 1100, which hides a changed card width, so the widths are also summed
    // without floor or cap.
    double reserved = 0;
    for (M id : allCases<M>())
        reserved += IslandModuleLayout::cardWidth(id);
    EXPECT_EQ(reserved, 2468);
}

TEST(IslandLauncherGrid, PagesCountAtMostSixtyFourApps)
{
    // A page holds 12 apps: 13 need a second page, and 100 are cut to 64, which fill five pages
    // and part of a sixth.
    const std::pair<int, int> counts[] = {{-3, 0}, {0, 0}, {1, 1}, {12, 1}, {13, 2}, {64, 6}, {100, 6}};
    for (const auto &[apps, pages] : counts)
        EXPECT_EQ(IslandLauncherGrid::pageCount(apps), pages) << apps;

    QStringList seventy;
    for (int i = 0; i < 70; ++i)
        seventy.append(QString::number(i));
    EXPECT_EQ(IslandLauncherGrid::paths(0, seventy), seventy.mid(0, 12));
    // Page 5 starts at index 60, leaving 64 - 60 = 4 entries.
    EXPECT_EQ(IslandLauncherGrid::paths(5, seventy), seventy.mid(60, 4)) << "the list is cut to 64 first";
    EXPECT_TRUE(IslandLauncherGrid::paths(6, seventy).isEmpty());
    EXPECT_TRUE(IslandLauncherGrid::paths(-1, seventy).isEmpty());
}

TEST(PhotoPager, WrapsAndClamps)
{
    EXPECT_EQ(PhotoPager::next(2, 3), 0);
    EXPECT_EQ(PhotoPager::next(0, 3), 1);
    EXPECT_EQ(PhotoPager::prev(0, 3), 2);
    EXPECT_EQ(PhotoPager::prev(2, 3), 1);
    EXPECT_EQ(PhotoPager::clamp(7, 3), 2);
    EXPECT_EQ(PhotoPager::clamp(-1, 3), 0);
    // (4 + 1) % 3 = 2, so a stale index still lands in range.
    EXPECT_EQ(PhotoPager::next(4, 3), 2) << "remainder of the index past the end";
    // A count of 0 must not reach a remainder, which would divide by zero.
    for (int i : {-1, 0, 5})
        EXPECT_EQ(PhotoPager::next(i, 0) + PhotoPager::prev(i, 0) + PhotoPager::clamp(i, 0), 0) << i;
}

TEST(MirrorZoom, TogglesBetweenTheTwoLevels)
{
    EXPECT_EQ(MirrorZoom::next(1.0), 2.0);
    EXPECT_EQ(MirrorZoom::next(2.0), 1.0);
    // A level between the two goes back to 1.0, not up to 2.0.
    EXPECT_EQ(MirrorZoom::next(1.5), 1.0);
}

TEST(SafeAt, YieldsNothingOutsideTheList)
{
    const QList<int> list{4, 5, 6};
    EXPECT_EQ(safeAt(list, 0), 4);
    EXPECT_EQ(safeAt(list, 2), 6);
    // Index 3 equals the size, the first position past the end.
    EXPECT_FALSE(safeAt(list, 3));
    EXPECT_FALSE(safeAt(list, -1));
    EXPECT_FALSE(safeAt(QList<int>{}, 0));
}

} // namespace
