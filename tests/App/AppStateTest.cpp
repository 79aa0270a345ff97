#include "App/AppState.h"

#include "Platform/WindowSystem/X11WindowSystem.h"
#include "Stores/NotificationCoordinator.h"
#include "support/EventLoop.h"
#include "support/ManualClock.h"
#include "support/MemoryWindowSystem.h"
#include "support/TempPreferences.h"
#include "support/XvfbSession.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

struct AppStateFixture {
    TempPreferences preferences;
    ManualClock clock;
    MemoryWindowSystem windows;

    std::unique_ptr<AppState> build()
    {
        AppStateEnvironment env;
        env.preferences = &*preferences;
        env.clock = &clock;
        env.windows = &windows;
        env.enableSitTracker = false;
        return std::make_unique<AppState>(std::move(env));
    }
};

// The monitor's first sample is under way at construction; this waits for it.
void settleFrontAppSample(AppState &state, const QString &expectedName)
{
    ASSERT_TRUE(spinUntil([&] { return state.notifications()->frontAppName() == expectedName; }));
}

TEST(AppState, BuildsItsServicesUnderTheTulnarPrefix)
{
    AppStateFixture f;
    auto state = f.build();
    ASSERT_TRUE(state->pomodoro());
    ASSERT_TRUE(state->notifications());
    state->settings().setDwellSeconds(4);
    EXPECT_TRUE(f.preferences->contains(QStringLiteral("tulnar.dwellSeconds")));
}

TEST(AppState, TestNoticeShowsInThePillAndLeavesAfterTenSeconds)
{
    AppStateFixture f;
    auto state = f.build();
    EXPECT_EQ(state->resolveCompactContent(f.clock.now()), IslandCompactContent::idle());

    state->fireTestNotice();
    const auto notice = IslandCompactContent::highPriorityNotice(QStringLiteral("试验通知 · 灵动岛通知链路正常"));
    EXPECT_EQ(state->resolveCompactContent(f.clock.now()), notice);
    f.clock.advanceSeconds(9.9);
    EXPECT_EQ(state->resolveCompactContent(f.clock.now()), notice);
    f.clock.advanceSeconds(0.1);
    EXPECT_EQ(state->resolveCompactContent(f.clock.now()), IslandCompactContent::idle());

    // The weather preview is a high notice, shown over everything but a focus run.
    state->previewWeatherNotice();
    EXPECT_EQ(state->resolveCompactContent(f.clock.now()),
              IslandCompactContent::highPriorityNotice(QStringLiteral("【预览】本地 可能出现强降雨，请提前备伞")));
}

TEST(AppState, FrontAppTakesThePillOnceSettledAndOutranksNormalNotices)
{
    AppStateFixture f;
    f.windows.active = 7;
    f.windows.activePid = qint32(::getpid());
    auto state = f.build();
    state->settings().setFrontAppLink(true);
    state->settings().setDwellSeconds(2);
    const QString program = QCoreApplication::applicationFilePath();
    settleFrontAppSample(*state, QFileInfo(program).fileName().left(15));
    EXPECT_EQ(state->frontAppPath(), program);

    state->fireTestNotice();
    const QString name = state->notifications()->frontAppName();
    // Not settled yet: the normal notice shows.
    EXPECT_TRUE(state->resolveCompactContent(f.clock.now()).is<IslandCompactContent::HighPriorityNotice>());
    f.clock.advanceSeconds(2);
    EXPECT_EQ(state->resolveCompactContent(f.clock.now()), IslandCompactContent::frontApp(name, name));

    state->settings().setFrontAppInfoMode(QStringLiteral("memory"));
    const auto content = state->resolveCompactContent(f.clock.now());
    ASSERT_TRUE(content.is<IslandCompactContent::FrontApp>());
    EXPECT_TRUE(content.as<IslandCompactContent::FrontApp>()->detail.endsWith(QStringLiteral(" MB")));
}

// A real X client comes to the front after start: the 2 s monitor picks it up,
// names it after its desktop entry, and the pill shows it once it has settled,
// by name or by its resident memory.
TEST(AppState, PillShowsTheFrontXClientOnceItHasSettled)
{
    if (!XvfbSession::xvfbInstalled() || QStandardPaths::findExecutable(QStringLiteral("xterm")).isEmpty())
        GTEST_SKIP() << "needs Xvfb and xterm";
    auto session = XvfbSession::start();
    ASSERT_TRUE(session);
    auto windows = X11WindowSystem::open(session->display());
    ASSERT_TRUE(windows);

    TempPreferences preferences;
    ManualClock clock;
    AppStateEnvironment env;
    env.preferences = &*preferences;
    env.clock = &clock;
    env.windows = windows.get();
    env.enableSitTracker = false;
    AppState state(std::move(env));
    state.settings().setFrontAppLink(true);
    state.settings().setDwellSeconds(0.5);

    // The window manager makes the new window the active one.
    ASSERT_GT(session->spawn(QStringLiteral("xterm"), {}), 0);
    ASSERT_TRUE(spinUntil([&] { return state.notifications()->frontAppName() == QStringLiteral("XTerm"); }, 10000))
        << state.notifications()->frontAppName().toStdString();
    EXPECT_TRUE(state.frontAppPath().endsWith(QStringLiteral("xterm.desktop"))) << state.frontAppPath().toStdString();
    EXPECT_EQ(state.resolveCompactContent(clock.now()), IslandCompactContent::idle());

    clock.advanceSeconds(1);
    EXPECT_EQ(state.resolveCompactContent(clock.now()),
              IslandCompactContent::frontApp(QStringLiteral("XTerm"), QStringLiteral("XTerm")));
    state.settings().setFrontAppInfoMode(QStringLiteral("memory"));
    const auto content = state.resolveCompactContent(clock.now());
    ASSERT_TRUE(content.is<IslandCompactContent::FrontApp>());
    const QString detail = content.as<IslandCompactContent::FrontApp>()->detail;
    const QRegularExpressionMatch figure = QRegularExpression(QStringLiteral("^(\\d+) MB$")).match(detail);
    ASSERT_TRUE(figure.hasMatch()) << detail.toStdString();
    EXPECT_GT(figure.captured(1).toInt(), 0);
}

TEST(AppState, DeviceNoticeLeavesWhenItsSwitchIsOffAndWaterCountFollowsTheDay)
{
    AppStateFixture f;
    auto state = f.build();
    state->notifications()->enqueue(QStringLiteral("battery"), QStringLiteral("电量低 12%"), NotificationPriority::high,
                                    f.clock.now());
    state->pollNotifications(); // device alerts are off by default
    EXPECT_FALSE(state->notifications()->highestPending());

    state->settings().setWaterTodayCount(5);
    Q_EMIT state->notifications()->waterCountOutdated(QStringLiteral("2027-01-15"));
    EXPECT_EQ(state->settings().waterTodayCount(), 0);
}

TEST(AppState, IslandEventsGoThroughTheReducerAndTheMorphHandler)
{
    AppStateFixture f;
    auto state = f.build();
    int offered = 0;
    state->islandMorphHandler = [&](const IslandExpandEvent &) {
        ++offered;
        return true;
    };
    EXPECT_TRUE(state->performIslandEvent(IslandExpandEvent::clickToggle()));
    EXPECT_FALSE(state->settings().islandExpanded());
    EXPECT_EQ(offered, 1);

    state->islandMorphHandler = nullptr;
    state->setIslandPanel(IslandPanelMode::files);
    EXPECT_EQ(state->islandPanelMode(), IslandPanelMode::files);
    EXPECT_TRUE(state->settings().islandExpanded());
    EXPECT_TRUE(state->islandFrameAnimating());
    drainEvents();
    EXPECT_FALSE(state->islandFrameAnimating());
}

// Only an event that opens the island flags the frame as moving, for one turn;
// the morph handler is asked whenever the expanded flag would change. An event
// that leaves a collapsed island collapsed must not hold placements back.
TEST(AppState, OnlyAnOpeningEventFlagsTheFrameAsAnimating)
{
    using E = IslandExpandEvent;
    struct Case {
        const char *name;
        bool expanded;
        bool pinned;
        const char *mode;
        E event;
        bool flagged;
        bool expandedAfter;
    };
    const Case cases[] = {
        {"collapsed, click", false, false, "hover", E::clickToggle(), true, true},
        {"collapsed, hover enter", false, false, "hover", E::hoverEnter(), true, true},
        {"collapsed, force expand", false, false, "click", E::forceExpand(), true, true},
        {"collapsed, pin", false, false, "hover", E::setPinned(true), true, true},
        {"collapsed, hover leave", false, false, "hover", E::hoverLeave(), false, false},
        {"collapsed, force collapse", false, false, "hover", E::forceCollapse(), false, false},
        {"collapsed, unpin", false, false, "hover", E::setPinned(false), false, false},
        {"collapsed, hover enter in click mode", false, false, "click", E::hoverEnter(), false, false},
        {"collapsed pinned, hover leave", false, true, "hover", E::hoverLeave(), false, false},
        {"expanded, click", true, false, "hover", E::clickToggle(), false, false},
        {"expanded, hover leave", true, false, "hover", E::hoverLeave(), false, false},
        {"expanded, force expand", true, false, "hover", E::forceExpand(), false, true},
        {"expanded, hover enter", true, false, "hover", E::hoverEnter(), false, true},
        {"expanded pinned, hover leave", true, true, "hover", E::hoverLeave(), false, true},
        {"expanded, pin", true, false, "click", E::setPinned(true), false, true},
    };
    AppStateFixture f;
    auto state = f.build();
    AppSettings &settings = state->settings();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        settings.setExpandMode(QString::fromLatin1(c.mode));
        settings.setIslandExpanded(c.expanded);
        settings.setIslandPinned(c.pinned);
        int offered = 0;
        state->islandMorphHandler = [&](const IslandExpandEvent &) {
            ++offered;
            return false;
        };
        int flagChanges = 0;
        const auto connection =
            QObject::connect(state.get(), &AppState::islandFrameAnimatingChanged, [&] { ++flagChanges; });

        EXPECT_FALSE(state->performIslandEvent(c.event));
        EXPECT_EQ(settings.islandExpanded(), c.expandedAfter);
        EXPECT_EQ(state->islandFrameAnimating(), c.flagged);
        EXPECT_EQ(offered, c.expandedAfter != c.expanded ? 1 : 0);
        drainEvents();
        EXPECT_FALSE(state->islandFrameAnimating());
        EXPECT_EQ(flagChanges, c.flagged ? 2 : 0);
        QObject::disconnect(connection);
    }
}

} // namespace
