#include "DynamicIsland/IslandCompactFeed.h"
#include "DynamicIsland/IslandPanel.h"
#include "DynamicIsland/IslandWindowController.h"
#include "Stores/NotificationCoordinator.h"
#include "Stores/PomodoroEngine.h"

#include "support/EventLoop.h"
#include "support/MemoryWindowSystem.h"
#include "support/QuietAppState.h"
#include "support/TestAppSettings.h"

#include <QQuickItem>

#include <gtest/gtest.h>

namespace {

QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = findItem(child, name))
            return found;
    return nullptr;
}

// The pill and the shell in the real island window (offscreen), fed by a real
// focus timer and notice queue.
class IslandViews : public ::testing::Test {
protected:
    TestAppSettings store;
    std::unique_ptr<AppState> state = makeQuietAppState(*store.prefs, store.clock);
    AppState &app = *state;
    AppSettings &settings = app.settings();
    PomodoroEngine &pomodoro = *app.pomodoro();
    NotificationCoordinator &notices = *app.notifications();
    MemoryWindowSystem ws;
    std::unique_ptr<IslandWindowController> controller;
    std::unique_ptr<IslandCompactFeed> feed;

    void SetUp() override
    {
        ws.useScreen(1512, 982);
        settings.setEnabledModules({IslandModuleID::pomodoro, IslandModuleID::calendarWeather});
        controller = std::make_unique<IslandWindowController>(
            app, IslandWindowController::Environment{&ws, nullptr, &store.clock, nullptr, 1000, &pomodoro});
        controller->frameAnimator().setTimerEnabled(false);
        feed = std::make_unique<IslandCompactFeed>(app, *controller->compactModel());
        controller->compactWidthInputs = [this] { return feed->widthInputs(); };
        QObject::connect(feed.get(), &IslandCompactFeed::resolved, controller.get(),
                         &IslandWindowController::compactInputsChanged);
        controller->show();
        drainEvents();
        ASSERT_TRUE(controller->panel()->errors().isEmpty());
    }

    QQuickItem *item(const QString &name) { return findItem(controller->panel()->rootObject(), name); }

    // Opens the island and waits for the focus card to bloom in; null when it never does.
    QQuickItem *openFocusCard()
    {
        app.performIslandEvent(IslandExpandEvent::clickToggle());
        drainEvents();
        if (!settings.islandExpanded())
            return nullptr;
        QQuickItem *focus = nullptr;
        const bool shown = spinUntil(
            [&] {
                focus = item(QStringLiteral("moduleCard_pomodoro"));
                return focus && focus->property("active").toBool();
            },
            3000);
        return shown ? focus : nullptr;
    }
};

TEST_F(IslandViews, RunningFocusTimerShowsItsTimeAndWidensThePillBy40)
{
    EXPECT_EQ(controller->panel()->geometry(), QRect(676, 0, 160, 50));
    pomodoro.start();
    drainEvents();
    EXPECT_EQ(controller->panel()->geometry(), QRect(656, 0, 200, 50));
    QQuickItem *time = item(QStringLiteral("compactPomodoroTime"));
    ASSERT_TRUE(time);
    EXPECT_TRUE(time->isVisible());
    EXPECT_EQ(time->property("text").toString(), QStringLiteral("25:00"));
    QQuickItem *capsule = item(QStringLiteral("compactCapsule"));
    ASSERT_TRUE(capsule);
    EXPECT_LE(capsule->width(), 200 - 12);

    pomodoro.pause();
    drainEvents();
    EXPECT_EQ(controller->panel()->geometry(), QRect(676, 0, 160, 50));
}

TEST_F(IslandViews, ExpandedShellShowsTheEnabledModulesInOrderWithTheFocusCard)
{
    QQuickItem *focus = openFocusCard();
    ASSERT_TRUE(focus);
    QQuickItem *weather = item(QStringLiteral("moduleCard_calendarWeather"));
    ASSERT_TRUE(weather);
    // The strip lays out on the next frame.
    EXPECT_TRUE(spinUntil([&] { return weather->x() == 0 && focus->x() == weather->width() + 16; }, 3000))
        << weather->x() << " " << focus->x();
    QQuickItem *time = item(QStringLiteral("focusTime"));
    ASSERT_TRUE(time);
    EXPECT_EQ(time->property("text").toString(), pomodoro.timeDisplay());
    EXPECT_TRUE(item(QStringLiteral("islandTopBar")));
    EXPECT_TRUE(item(QStringLiteral("islandSettingsGear")));
}

// The card compares the engine's phase as an enumeration: the button shows and
// does pause only while the timer runs.
TEST_F(IslandViews, FocusCardStartPauseButtonFollowsThePhase)
{
    ASSERT_TRUE(openFocusCard());
    QQuickItem *button = item(QStringLiteral("focusStartPause"));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->property("symbol").toString(), QStringLiteral("play.fill"));

    pomodoro.start();
    drainEvents();
    EXPECT_EQ(button->property("symbol").toString(), QStringLiteral("pause.fill"));
    QMetaObject::invokeMethod(button, "clicked");
    EXPECT_EQ(pomodoro.phase(), PomodoroPhase::paused);
    EXPECT_EQ(button->property("symbol").toString(), QStringLiteral("play.fill"));
    QMetaObject::invokeMethod(button, "clicked");
    EXPECT_EQ(pomodoro.phase(), PomodoroPhase::running);
}

TEST_F(IslandViews, GuideHintFollowsItsMode)
{
    QQuickItem *hint = item(QStringLiteral("guideHint"));
    ASSERT_TRUE(hint);
    settings.setGuideMode(QStringLiteral("always"));
    drainEvents();
    EXPECT_TRUE(hint->property("shown").toBool());
    settings.setGuideMode(QStringLiteral("off"));
    drainEvents();
    EXPECT_FALSE(hint->property("shown").toBool());
    settings.setIslandGuideShownOnce(false);
    settings.setGuideMode(QStringLiteral("once"));
    drainEvents();
    EXPECT_TRUE(hint->property("shown").toBool());
}

} // namespace
