#include "DynamicIsland/IslandExpandedViewModel.h"
#include "DynamicIsland/IslandFocusCard.h"
#include "Stores/PomodoroEngine.h"

#include "support/EventLoop.h"
#include "support/TestAppSettings.h"

#include <gtest/gtest.h>

namespace {

TEST(IslandFocusCard, RingProgressIsAFractionWithinZeroAndOne)
{
    struct Case {
        qint64 remaining, duration;
        double expected;
    };
    const Case cases[] = {
        {1500, 1500, 0.0}, {750, 1500, 0.5}, {1, 3, 2.0 / 3.0}, // whole-number division would give 1
        {0, 1500, 1.0},    {10, 0, 0.0},     {10, -5, 0.0},
        {2000, 1500, 0.0}, {-30, 1500, 1.0}, // out-of-range values clamp
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(IslandFocusCard::ringProgress(c.remaining, c.duration), c.expected)
            << c.remaining << "/" << c.duration;
}

TEST(IslandFocusCard, NextTaskWrapsAndIgnoresUnknownOrSingleTasks)
{
    const QList<PomodoroTask> three{{QUuid::createUuid(), "a", 25, true},
                                    {QUuid::createUuid(), "b", 50, true},
                                    {QUuid::createUuid(), "c", 15, true}};
    EXPECT_EQ(IslandFocusCard::nextTaskId(three, three[0].id), three[1].id);
    EXPECT_EQ(IslandFocusCard::nextTaskId(three, three[2].id), three[0].id);
    EXPECT_EQ(IslandFocusCard::nextTaskId(three, QUuid::createUuid()), std::nullopt);
    EXPECT_EQ(IslandFocusCard::nextTaskId(three, std::nullopt), std::nullopt);
    EXPECT_EQ(IslandFocusCard::nextTaskId(three.mid(0, 1), three[0].id), std::nullopt);
}

class ExpandedShell : public ::testing::Test {
protected:
    TestAppSettings store;
    AppSettings &settings = store.settings;
    AppState app{settings};
    PomodoroEngine pomodoro{*store.prefs, store.clock};
    IslandExpandedViewModel model{app, &pomodoro};
    QList<SidebarItem> shownPages;

    void SetUp() override
    {
        model.showMainWindowPage = [this](SidebarItem page) { shownPages.append(page); };
    }
};

TEST_F(ExpandedShell, ModulesInDeclarationOrderAndAtMostFourLauncherIcons)
{
    settings.setEnabledModules({IslandModuleID::aiChat, IslandModuleID::pomodoro, IslandModuleID::musicStream});
    EXPECT_EQ(model.orderedModules(), (QStringList{"musicStream", "pomodoro", "aiChat"}));
    settings.setLaunchedAppPaths({"/a", "/b", "/c", "/d", "/e", "/f"});
    EXPECT_EQ(model.launcherPaths(), (QStringList{"/a", "/b", "/c", "/d"}));
}

TEST_F(ExpandedShell, GearShowsTheSettingsPageAndClosesOnlyAnUnpinnedHoverIsland)
{
    settings.setExpandMode(QStringLiteral("hover"));
    app.performIslandEvent(IslandExpandEvent::hoverEnter());
    drainEvents();
    ASSERT_TRUE(settings.islandExpanded());

    settings.setIslandPinned(true);
    model.openSettings();
    EXPECT_TRUE(settings.islandExpanded());
    EXPECT_EQ(shownPages, (QList<SidebarItem>{SidebarItem::settings}));

    settings.setIslandPinned(false);
    model.openSettings();
    drainEvents();
    EXPECT_FALSE(settings.islandExpanded());
    EXPECT_EQ(shownPages.size(), 2);
}

TEST_F(ExpandedShell, PinOpensAndPinsUnpinLeavesTheIslandAsItIs)
{
    ASSERT_FALSE(settings.islandExpanded());
    model.togglePin();
    EXPECT_TRUE(settings.islandExpanded());
    EXPECT_TRUE(settings.islandPinned());
    model.togglePin();
    EXPECT_TRUE(settings.islandExpanded());
    EXPECT_FALSE(settings.islandPinned());
}

TEST_F(ExpandedShell, TaskChipCyclesOnlyWhileNotRunning)
{
    ASSERT_GE(pomodoro.tasks().size(), 2);
    const QUuid first = pomodoro.tasks()[0].id;
    const QUuid second = pomodoro.tasks()[1].id;
    ASSERT_EQ(pomodoro.activeTaskId(), first);
    model.cyclePomodoroTask();
    EXPECT_EQ(pomodoro.activeTaskId(), second);
    pomodoro.start();
    model.cyclePomodoroTask();
    EXPECT_EQ(pomodoro.activeTaskId(), second);
}

} // namespace
