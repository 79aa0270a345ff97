/*
 * Checks where the island panel goes and how large it is, how it moves between two frames, and
 * which screen it belongs on. Compact and expanded sizes are worked out first, and targetFrame()
 * then centres such a size at the top of a screen and applies the user's offsets. The display
 * policy tests pick a screen from a strategy, the pointer and the main screen, and decide whether
 * the front application covers a screen. Screens and windows are plain values made here, so no
 * window system is needed.
 */
#include "Services/Island/IslandPlacement.h"
#include "Services/IslandModules/IslandModuleLayout.h"
#include "Services/Policies/IslandDisplayPolicy.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// The third field is the geometry with topStrip taken off its top, and the name alone decides
// whether the output counts as built in.
ScreenInfo screen(int w, int h, int topStrip = 0, QPoint origin = {0, 0}, QString name = QStringLiteral("DP-1"))
{
    const QRect geometry(origin, QSize(w, h));
    return {name, geometry, geometry.adjusted(0, topStrip, 0, 0), isBuiltInOutputName(name)};
}

TEST(IslandPlacementFrames, CollapsedIslandSitsTopCentreWithOffsets)
{
    const ScreenInfo mac = screen(1512, 982);
    const double width = IslandPlacement::compactWidth({});
    const double height = IslandCompactMetrics::compactPanelHitHeight(mac);
    // The island is centred: (1512 - 160) / 2 = 676.
    EXPECT_EQ(IslandPlacement::targetFrame({width, height}, mac, 0, 0), QRectF(676, 0, 160, 50));
    EXPECT_EQ(IslandPlacement::targetFrame({width, height}, mac, 10, 0).x(), 686);
    // A negative height offset moves the island down by that much.
    EXPECT_EQ(IslandPlacement::targetFrame({width, height}, mac, 0, -5).y(), 5);
    // Screens are placed by their own geometry, not the primary's.
    EXPECT_EQ(IslandPlacement::targetFrame({160, 50}, screen(1920, 1080, 0, {1512, 0}), 0, 0).x(), 1512 + 880);
}

// Offsets come from the preferences file as any double: the island stays within
// the sliders' reach of its place, and what is not a number does not move it.
TEST(IslandPlacementFrames, OffsetsFromThePreferencesFileAreHeldToTheSlidersRange)
{
    const ScreenInfo s = screen(1512, 982);
    const double inf = std::numeric_limits<double>::infinity();
    struct Row {
        double offset, used;
    };
    // Finite offsets are held to the range -40 to 40. NaN and both infinities give 0, so infinity
    // is not treated as a very large number.
    for (const Row &r : {Row{0, 0}, Row{40, 40}, Row{5000, 40}, Row{1e12, 40}, Row{-1e12, -40},
                         Row{std::numeric_limits<double>::quiet_NaN(), 0}, Row{-inf, 0}, Row{inf, 0}}) {
        SCOPED_TRACE(r.offset);
        EXPECT_EQ(IslandPlacement::usableOffset(r.offset), r.used);
        // The panel keeps its size and moves by the usable offset alone, both ways.
        EXPECT_EQ(IslandPlacement::targetFrame({160, 50}, s, r.offset, 0), QRectF(676 + r.used, 0, 160, 50));
        // The height offset counts upwards, so 40 puts the top at -40. The x is (1512 - 420) / 2 =
        // 546.
        EXPECT_EQ(IslandPlacement::targetFrame({420, 256}, s, 0, r.offset), QRectF(546, -r.used, 420, 256));
        EXPECT_EQ(IslandPlacement::panelOriginY(QRectF(s.geometry), r.offset), -r.used);
    }
}

TEST(IslandPlacementFrames, CompactHeightFollowsTheTopStrip)
{
    struct Row {
        int strip;
        double pill, panel;
    };
    // The pill is as tall as the strip up to 32, and 22 if there is no strip. The panel is 28
    // taller in each row, for example 24 + 28 = 52.
    for (const Row &r : {Row{37, 32, 60}, Row{24, 24, 52}, Row{0, 22, 50}, Row{40, 32, 60}}) {
        const ScreenInfo s = screen(1440, 900, r.strip);
        EXPECT_EQ(IslandCompactMetrics::pillHeight(s), r.pill) << r.strip;
        EXPECT_EQ(IslandCompactMetrics::compactPanelHitHeight(s), r.panel) << r.strip;
    }
}

TEST(IslandPlacementFrames, CompactWidthRules)
{
    auto icons = [](bool on, bool left, bool right) {
        IslandCompactWidthInputs in;
        in.customIconsEnabled = on;
        in.hasLeftIcon = left;
        in.hasRightIcon = right;
        return in;
    };
    // The title's width as the pill's font draws it.
    auto notice = [](double width) {
        IslandCompactWidthInputs in;
        in.pendingNoticeTitleWidth = width;
        return in;
    };
    IslandCompactWidthInputs timer;
    timer.pomodoroRunning = true;
    IslandCompactWidthInputs everything = icons(true, true, true);
    everything.pomodoroRunning = true;
    everything.pendingNoticeTitleWidth = 400;
    everything.musicLive = true;
    struct Row {
        const char *what;
        IslandCompactWidthInputs in;
        double width;
    };
    // The base is 160, and each shown icon adds 44. A notice needs its title plus 80: 280 gives
    // 360, 280.2 rounds up to 361, 70 stays at the base of 160, and 400 is held to 420. With
    // everything set at once the width still does not exceed 420.
    const Row rows[] = {
        {"plain", {}, 160},
        {"left icon", icons(true, true, false), 204},
        {"both icons", icons(true, true, true), 248},
        {"right icon", icons(true, false, true), 204},
        {"icons off ignores icons", icons(false, true, true), 160},
        {"focus timer", timer, 200},
        {"short notice", notice(70), 160},
        {"notice 280", notice(280), 360},
        {"part of a pixel is a pixel", notice(280.2), 361},
        {"notice 400 caps", notice(400), 420},
        {"music", everything, 420},
    };
    for (const Row &r : rows)
        EXPECT_EQ(IslandPlacement::compactWidth(r.in), r.width) << r.what;
}

TEST(IslandPlacementFrames, ExpandedSizesAreCappedByTheScreen)
{
    const ScreenInfo s = screen(1440, 900);
    const QSizeF home = IslandModuleLayout::homeExpandedSize({}, IslandPlacement::maxExpandedWidth(s));
    EXPECT_EQ(IslandPlacement::expandedSize(IslandPanelMode::home, s, home), QSizeF(420, 256));
    EXPECT_EQ(IslandPlacement::expandedSize(IslandPanelMode::launchpad, s, home), QSizeF(980, 495));
    EXPECT_EQ(IslandPlacement::expandedSize(IslandPanelMode::files, s, home), QSizeF(920, 480));
    EXPECT_EQ(IslandPlacement::expandedSize(IslandPanelMode::ai, s, home), QSizeF(960, 495));
    const ScreenInfo narrow = screen(800, 600);
    // 776 is the screen's 800 less 24, just as the 1416 used below is 1440 less 24.
    EXPECT_EQ(IslandPlacement::expandedSize(IslandPanelMode::launchpad, narrow, home).width(), 776);
    // Every module enabled is wider than the cap of 1100, and a small screen caps it further.
    QSet<IslandModuleID> all;
    for (IslandModuleID id : allCases<IslandModuleID>())
        all.insert(id);
    EXPECT_EQ(IslandModuleLayout::homeExpandedSize(all, 1416).width(), 1100);
    EXPECT_EQ(IslandModuleLayout::homeExpandedSize(all, 776).width(), 776);
    // The sum is 552, below the cap passed in, so this width comes from the two modules and not
    // from a limit.
    EXPECT_EQ(IslandModuleLayout::homeExpandedSize({IslandModuleID::musicStream, IslandModuleID::todos}, 1416).width(),
              320 + 176 + 16 + 40);
}

TEST(IslandPlacementMorph, StepCountsAndTopAnchoredInterpolation)
{
    struct Row {
        double duration;
        int steps;
    };
    // The steps are the duration times 60, rounded up: 0.22 * 60 = 13.2 gives 14, and 0.48 * 0.82
    // * 60 = 23.6 gives 24. A duration of zero still takes one step, so the end frame is reached.
    for (const Row &r : {Row{0.22, 14}, Row{0.34, 21}, Row{0.48, 29}, Row{0.22 * 0.82, 11}, Row{0.34 * 0.82, 17},
                         Row{0.48 * 0.82, 24}, Row{0, 1}})
        EXPECT_EQ(IslandPlacement::morphSteps(r.duration), r.steps) << r.duration;

    const QRectF from(676, 0, 160, 50), to(546, 0, 420, 256);
    EXPECT_EQ(IslandPlacement::interpolatedFrame(0, from, to, 0), from);
    // Progress beyond 1 stops at the end frame and does not overshoot.
    EXPECT_EQ(IslandPlacement::interpolatedFrame(1.7, from, to, 0), to);
    const QRectF half = IslandPlacement::interpolatedFrame(0.5, from, to, 0);
    // Each value is halfway: x is (676 + 546) / 2 = 611, the width (160 + 420) / 2 = 290 and the
    // height (50 + 256) / 2 = 153. The middle stays at x = 756 throughout.
    EXPECT_EQ(half, QRectF(611, 0, 290, 153));
    EXPECT_EQ(IslandPlacement::interpolatedFrame(0.5, from, to, std::nullopt).top(), to.top());
}

TEST(IslandDisplayPolicyScreens, PickScreenByStrategy)
{
    const ScreenInfo external = screen(1920, 1080, 0, {0, 0}, QStringLiteral("HDMI-1"));
    // The laptop lies to the right of the external screen, from x = 1920. The pointer at (2000,
    // 10) is therefore on the laptop, and (-50, -50) is on neither.
    const ScreenInfo laptop = screen(1512, 982, 0, {1920, 0}, QStringLiteral("eDP-1"));
    const QList<ScreenInfo> both{external, laptop};
    using IslandDisplayPolicy::pickScreen;
    // With no screens to choose from, the main screen is the answer, if there is one.
    EXPECT_EQ(pickScreen(u"all", {}, {}, std::nullopt), std::nullopt);
    EXPECT_EQ(pickScreen(u"all", {}, {}, laptop), laptop);
    EXPECT_EQ(pickScreen(u"builtIn", both, {}, external), laptop);
    // No listed screen is built in, so the pick falls back to the main one.
    EXPECT_EQ(pickScreen(u"builtIn", {external}, {}, external), external);
    EXPECT_EQ(pickScreen(u"main", both, {}, std::nullopt), external);
    EXPECT_EQ(pickScreen(u"main", both, {2000, 10}, laptop), laptop);
    EXPECT_EQ(pickScreen(u"all", both, {2000, 10}, external), laptop);
    // An empty strategy behaves like "all" and follows the pointer.
    EXPECT_EQ(pickScreen(u"", both, {2000, 10}, external), laptop);
    // The pointer is on no screen, so the main screen is taken.
    EXPECT_EQ(pickScreen(u"all", both, {-50, -50}, external), external);

    // Where the pointer is not asked for, no pointer changes the pick (the main
    // screen is one of the screens, as the window system reports them).
    using IslandDisplayPolicy::pickDependsOnPointer;
    EXPECT_TRUE(pickDependsOnPointer(u"all", both));
    EXPECT_TRUE(pickDependsOnPointer(u"", both));
    for (const QList<ScreenInfo> &screens : {QList<ScreenInfo>{}, QList<ScreenInfo>{laptop}, both}) {
        for (const QStringView strategy : {u"all", u"builtIn", u"main", u""}) {
            // Only combinations said not to depend on the pointer are compared; for them each
            // pointer must give the same pick as the default one at (0, 0).
            if (pickDependsOnPointer(strategy, screens))
                continue;
            for (const std::optional<ScreenInfo> &main :
                 {std::optional<ScreenInfo>{}, std::optional<ScreenInfo>{screens.value(0)}})
                for (const QPoint pointer : {QPoint(), QPoint(2000, 10), QPoint(-50, -50)})
                    EXPECT_EQ(pickScreen(strategy, screens, pointer, main), pickScreen(strategy, screens, {}, main))
                        << strategy.toString().toStdString() << " over " << screens.size() << " screens";
        }
    }
}

TEST(IslandDisplayPolicyScreens, FullScreenCoverage)
{
    const QRect mac(0, 0, 1512, 982);
    auto window = [](qint32 pid, QRect bounds, int layer = 0) { return WindowInfo{1, pid, layer, bounds, false}; };
    using IslandDisplayPolicy::frontAppCoversScreen;
    // A window may fall 2 pixels short in each direction and still cover the screen; the next one
    // is 3 short in width and does not.
    EXPECT_TRUE(frontAppCoversScreen(42, mac, {window(42, {0, 0, 1510, 980})}));
    EXPECT_FALSE(frontAppCoversScreen(42, mac, {window(42, {0, 0, 1509, 982})}));
    // Only the layer differs from a covering window here: at layer 3 it does not count, whatever
    // its size.
    EXPECT_FALSE(frontAppCoversScreen(42, mac, {window(42, {0, 0, 1512, 982}, 3)}));
    EXPECT_FALSE(frontAppCoversScreen(7, mac, {window(42, {0, 0, 1512, 982})}));
    EXPECT_FALSE(frontAppCoversScreen(std::nullopt, mac, {window(42, {0, 0, 1512, 982})}));
    EXPECT_FALSE(frontAppCoversScreen(42, mac, {}));
    // An empty screen rectangle is never covered, although the window would contain it.
    EXPECT_FALSE(frontAppCoversScreen(42, QRect(), {window(42, {0, 0, 1512, 982})}));
    // A window without bounds is skipped and later windows still count.
    EXPECT_TRUE(frontAppCoversScreen(42, mac, {WindowInfo{1, 42, 0, std::nullopt, false}, window(42, mac)}));
    // A full-screen window on the other monitor does not cover the island's screen.
    EXPECT_FALSE(frontAppCoversScreen(42, mac, {window(42, {1512, 0, 1920, 1080})}));
}

} // namespace
