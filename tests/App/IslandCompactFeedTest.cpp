#include "App/IslandCompactFeed.h"
#include "App/MainWindowHost.h"
#include "Stores/NotificationCoordinator.h"
#include "Stores/PomodoroEngine.h"

#include "support/EventLoop.h"
#include "support/TestAppSettings.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>

#include <gtest/gtest.h>

namespace {

class CompactFeed : public ::testing::Test {
protected:
    TestAppSettings store;
    AppSettings &settings = store.settings;
    PomodoroEngine pomodoro{*store.prefs, store.clock};
    NotificationCoordinator notices{store.clock};
    IslandCompactModel model;
    IslandCompactFeed feed{settings, &pomodoro, &notices, model};
};

TEST_F(CompactFeed, RunningFocusTimerWinsAndWidensTheIsland)
{
    notices.enqueue(QStringLiteral("n"), QStringLiteral("Water"), NotificationPriority::high, store.clock.now());
    drainEvents();
    EXPECT_EQ(model.kind(), QStringLiteral("notice"));
    EXPECT_FALSE(feed.widthInputs().pomodoroRunning);

    pomodoro.start();
    drainEvents();
    EXPECT_EQ(model.kind(), QStringLiteral("pomodoro"));
    EXPECT_EQ(model.primaryText(), QStringLiteral("25:00"));
    EXPECT_TRUE(feed.widthInputs().pomodoroRunning);

    pomodoro.pause(); // a paused timer gives way again
    drainEvents();
    EXPECT_EQ(model.kind(), QStringLiteral("notice"));
}

TEST_F(CompactFeed, ChangesWithinOneTurnAreResolvedOnce)
{
    int resolutions = 0;
    QObject::connect(&feed, &IslandCompactFeed::resolved, [&] { ++resolutions; });
    settings.setCustomIconsEnabled(true);
    settings.setLeftIcon(CompactIconKind::clock);
    pomodoro.start();
    notices.enqueue(QStringLiteral("n"), QStringLiteral("Water"), NotificationPriority::normal, store.clock.now());
    EXPECT_EQ(resolutions, 0);
    drainEvents();
    EXPECT_EQ(resolutions, 1);
    EXPECT_EQ(model.kind(), QStringLiteral("pomodoro"));
    EXPECT_EQ(model.leadingKind(), QStringLiteral("label"));
}

TEST(MainWindowHost, ShowsTheRequestedPageAgainAfterTheWindowWasClosed)
{
    QQmlEngine engine;
    MainWindowHost host(engine);
    host.showPage(SidebarItem::settings);
    ASSERT_NE(host.window(), nullptr);
    EXPECT_TRUE(host.window()->isVisible());
    EXPECT_TRUE(host.window()->errors().isEmpty());
    host.window()->close();
    drainEvents();
    ASSERT_FALSE(host.window()->isVisible());

    host.showPage(SidebarItem::settings);
    EXPECT_TRUE(host.window()->isVisible());
    EXPECT_EQ(host.window()->rootObject()->property("page").toString(), QStringLiteral("settings"));
}

} // namespace
