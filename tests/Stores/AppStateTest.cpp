#include "Stores/AppState.h"

#include "Models/DayKey.h"
#include "Platform/Calendars/VdirCalendarBackend.h"
#include "Platform/LaunchAtLogin/LaunchAtLogin.h"
#include "Platform/WindowSystem/X11WindowSystem.h"
#include "Stores/AppMonitors.h"
#include "Stores/AppSettings.h"
#include "Stores/NotificationCoordinator.h"
#include "Stores/TodoStore.h"
#include "Stores/TodoSyncService.h"
#include "support/ChildProcess.h"
#include "support/EventLoop.h"
#include "support/ManualClock.h"
#include "support/MemoryWindowSystem.h"
#include "support/OnePlayer.h"
#include "support/QuietAppState.h"
#include "support/TempPreferences.h"
#include "support/XvfbSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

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
    EXPECT_EQ(state->monitors()->resolveCompactContent(f.clock.now()), IslandCompactContent::idle());

    state->monitors()->fireTestNotice();
    const auto notice = IslandCompactContent::highPriorityNotice(QStringLiteral("试验通知 · 灵动岛通知链路正常"));
    EXPECT_EQ(state->monitors()->resolveCompactContent(f.clock.now()), notice);
    f.clock.advanceSeconds(9.9);
    EXPECT_EQ(state->monitors()->resolveCompactContent(f.clock.now()), notice);
    f.clock.advanceSeconds(0.1);
    EXPECT_EQ(state->monitors()->resolveCompactContent(f.clock.now()), IslandCompactContent::idle());

    // The weather preview is a high notice, shown over everything but a focus run.
    state->monitors()->previewWeatherNotice();
    EXPECT_EQ(state->monitors()->resolveCompactContent(f.clock.now()),
              IslandCompactContent::highPriorityNotice(QStringLiteral("【预览】本地 可能出现强降雨，请提前备伞")));
}

// Settings that cannot be stored (a full disk; here a file size limit) show one
// notice that says so and what to do; it goes once a write works again, and one
// the user put away stays away while the writes keep failing.
TEST(AppState, SettingsThatCannotBeStoredShowOneNoticeUntilStoredAgain)
{
    TempPreferences preferences;
    ManualClock clock;
    auto state = makeQuietAppState(*preferences, clock);
    ASSERT_TRUE(preferences->flush());
    const auto titles = [&] {
        QStringList found;
        for (const PendingIslandNotice &notice : state->notifications()->pendingNotices())
            if (notice.id == AppState::kPreferencesNotStoredNotice)
                found << notice.title;
        return found;
    };
    const QStringList diskFull{QStringLiteral("设置未能保存：磁盘已满，请清理磁盘空间")};
    int dwell = 1;
    const auto change = [&] { state->settings().setDwellSeconds(++dwell); };
    struct FileSizeLimit {                     // this process's, lifted at the end whatever happens
        FileSizeLimit() { limitFileSize(16); } // less than any preferences file
        ~FileSizeLimit() { limitFileSize(RLIM_INFINITY); }
    };

    {
        FileSizeLimit limit;
        change();
        EXPECT_TRUE(spinUntil([&] { return titles() == diskFull; })) << titles().join(u'|').toStdString();
    }
    change();
    EXPECT_TRUE(spinUntil([&] { return titles().isEmpty(); }));
    {
        FileSizeLimit limit;
        change();
        EXPECT_TRUE(spinUntil([&] { return titles() == diskFull; }));
        state->notifications()->dismiss(AppState::kPreferencesNotStoredNotice);
        change();
        EXPECT_FALSE(preferences->flush());
        drainEvents();
        EXPECT_TRUE(titles().isEmpty());
    }
}

// Launch at login that the autostart folder refuses (a full disk; here a file
// size limit) is told like every other refused write, and the switch reads the
// state it has; a later change that works takes the notice away.
TEST(AppState, ALaunchAtLoginChangeTheDiskRefusedIsTold)
{
    TempPreferences preferences;
    ManualClock clock;
    QTemporaryDir config;
    LaunchAtLogin launch(config.filePath(QStringLiteral("autostart")));
    AppStateEnvironment env;
    env.preferences = &*preferences;
    env.clock = &clock;
    env.launchAtLogin = &launch;
    env.startMonitors = false;
    env.enableSitTracker = false;
    AppState state(std::move(env));
    const auto titles = [&] {
        QStringList found;
        for (const PendingIslandNotice &notice : state.notifications()->pendingNotices())
            if (notice.id == AppState::kLaunchAtLoginNotStoredNotice)
                found << notice.title;
        return found;
    };
    QSignalSpy changed(&state.settings(), &AppSettings::launchAtLoginChanged);
    {
        struct FileSizeLimit {
            FileSizeLimit() { limitFileSize(16); } // less than the autostart entry
            ~FileSizeLimit() { limitFileSize(RLIM_INFINITY); }
        } limit;
        state.settings().setLaunchAtLogin(true);
    }
    EXPECT_FALSE(state.settings().launchAtLogin());
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(titles(), QStringList{QStringLiteral("开机启动未能开启：磁盘已满，请清理磁盘空间后再试")});

    state.settings().setLaunchAtLogin(true);
    EXPECT_TRUE(state.settings().launchAtLogin());
    EXPECT_TRUE(titles().isEmpty());
}

// A preferences file that could not be read whole, or a todo list in it that
// does not read, is told in the pill and, naming where what was not read is
// kept, in the main window, until the user puts it away; what could be read is
// there.
TEST(AppState, PreferencesSetAsideAtTheStartAreTold)
{
    struct Case {
        const char *what;
        QByteArray file;
        QString pill;
        QString window; // %1: where the file as it was lies, or (keptInFile) the file itself
        qint64 dwell;
        bool keptInFile = false;
    };
    const QString oneValue = QStringLiteral("设置文件中有 1 项无法读取，已改用默认值；其余各项都已照常读入。原文件已原样另存为 "
                                            "%1，如需找回，可以从中查看。");
    const Case cases[] = {
        {"one value that does not read",
         R"({"version":1,"values":{"tulnar.dwellSeconds":{"double":4},"tulnar.quickNote":{"int":"notanumber"}}})",
         QStringLiteral("有 1 项设置无法读取，已另存原文件，详见主窗口"), oneValue, 4},
        {"one value whose bytes are not UTF-8",
         "{\"version\":1,\"values\":{\"tulnar.dwellSeconds\":{\"double\":4},"
         "\"tulnar.bounceLevel\":{\"string\":\"bad \xff\xfe\"}}}",
         QStringLiteral("有 1 项设置无法读取，已另存原文件，详见主窗口"), oneValue, 4},
        {"a file that does not read", "{ torn", QStringLiteral("设置文件无法读取，已另存并改用默认设置，详见主窗口"),
         QStringLiteral(
             "设置文件无法读取，已改用默认设置。原文件已原样移到 %1，如需找回设置、待办或对话，可以从中查看。"),
         1},
        {"a todo list that does not read",
         R"({"version":1,"values":{"tulnar.dwellSeconds":{"double":4},"tulnar.todos":{"string":"not a list"}}})",
         QStringLiteral("待办列表无法读取，已原样另存，详见主窗口"),
         QStringLiteral("待办列表无法读取，所以现在是空的。原样的内容已另存在设置文件 %1 的“tulnar.todos.unreadable”项中，"
                        "如需找回，可以从中查看；之后的改动照常保存，不会覆盖它。"),
         4, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        {
            QFile file(QDir(dir.path()).filePath(QStringLiteral("preferences.json")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.file);
        }
        PreferencesDomain preferences(dir.path());
        ManualClock clock;
        auto state = makeQuietAppState(preferences, clock);
        // The todos are read after the first frame.
        ASSERT_TRUE(spinUntil([&] { return state->todos()->isLoaded(); }));
        EXPECT_EQ(state->settings().dwellSeconds(), c.dwell);
        EXPECT_EQ(state->settings().bounceLevel(), QStringLiteral("normal"));
        EXPECT_EQ(state->monitors()->resolveCompactContent(clock.now()),
                  IslandCompactContent::highPriorityNotice(c.pill));
        ASSERT_NE(preferences.quarantinedFile().isEmpty(), !c.keptInFile);
        EXPECT_EQ(state->preferencesSetAsideNotice(),
                  c.window.arg(c.keptInFile ? preferences.filePath() : preferences.quarantinedFile()));

        QSignalSpy changed(state.get(), &AppState::preferencesSetAsideNoticeChanged);
        state->dismissPreferencesSetAsideNotice();
        EXPECT_EQ(changed.size(), 1);
        EXPECT_TRUE(state->preferencesSetAsideNotice().isEmpty());
        EXPECT_EQ(state->monitors()->resolveCompactContent(clock.now()), IslandCompactContent::idle());
    }
}

// A todo change that its reminder cannot take (a full disk; here a file size
// limit) shows one notice that says so and what to do, again at the next start
// while the change is still unsent; it goes once a sync pass has written it.
TEST(AppState, ATodoChangeItsReminderRefusedShowsANoticeUntilWritten)
{
    TempPreferences preferences;
    ManualClock clock;
    QTemporaryDir folder;
    auto calendars = std::make_shared<VdirCalendarBackend>(folder.filePath(QStringLiteral("calendars")));
    ASSERT_TRUE(calendars->requestAccess());
    std::unique_ptr<AppState> app = makeQuietAppState(*preferences, clock, nullptr, {}, calendars);
    const auto pass = [&] {
        bool done = false;
        app->todoSync()->syncOnce(*app->todos(), [&](const SyncResult &) { done = true; });
        EXPECT_TRUE(spinUntil([&] { return done; }));
    };
    const auto titles = [&] {
        QStringList found;
        for (const PendingIslandNotice &notice : app->notifications()->pendingNotices())
            if (notice.id == AppState::kRemindersNotWrittenNotice)
                found << notice.title;
        return found;
    };
    TodoStore *todos = app->todos();
    const TodoItem todo = todos->add(QStringLiteral("交水电费"), todos->todayKey(), TodoPriority::normal,
                                     TodoScheduleKind::none, std::nullopt);
    pass();
    ASSERT_TRUE(todos->item(todo.id)->reminderIdentifier);

    limitFileSize(16); // less than any item file
    todos->setDone(todo.id, true);
    app->todoSync()->pushReminderMirror(*todos->item(todo.id));
    EXPECT_TRUE(spinUntil([&] {
        return titles() == QStringList{QStringLiteral("待办未能写入提醒事项：磁盘已满，请清理磁盘空间后再同步")};
    })) << titles().join(u'|').toStdString();
    limitFileSize(RLIM_INFINITY);

    app.reset();
    preferences.reopen();
    app = makeQuietAppState(*preferences, clock, nullptr, {}, calendars);
    EXPECT_EQ(titles(), QStringList{QStringLiteral("待办未能写入提醒事项：请检查提醒与日历文件夹能否写入，再同步")});
    pass();
    EXPECT_TRUE(titles().isEmpty());
    EXPECT_TRUE(app->todos()->item(todo.id)->isDone);
    EXPECT_TRUE(calendars->reminder(*app->todos()->item(todo.id)->reminderIdentifier)->isCompleted);
}

// The test notice is asked for to be seen: a player, playing or paused, does not
// keep it from the pill, as it does an ordinary notice.
TEST(AppState, TestNoticeShowsOverAPlayer)
{
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "playing");
        TempPreferences preferences;
        ManualClock clock;
        OnePlayerAppState player(*preferences, clock, true, paused);
        AppState &state = *player.app;
        state.settings().setModule(IslandModuleID::musicStream, true);
        ASSERT_TRUE(spinUntil([&] { return !state.music()->isRefreshing() && !state.music()->isIdle(); }));
        EXPECT_EQ(state.monitors()->resolveCompactContent(clock.now()),
                  IslandCompactContent::music(QStringLiteral("Song")));

        state.fireTestNotice();
        EXPECT_EQ(state.monitors()->resolveCompactContent(clock.now()),
                  IslandCompactContent::highPriorityNotice(QStringLiteral("试验通知 · 灵动岛通知链路正常")));
    }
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
    EXPECT_EQ(state->monitors()->frontAppPath(), program);

    state->notifications()->enqueue(QStringLiteral("n"), QStringLiteral("Water"), NotificationPriority::normal,
                                    f.clock.now());
    const QString name = state->notifications()->frontAppName();
    // Not settled yet: the normal notice shows.
    EXPECT_TRUE(state->monitors()->resolveCompactContent(f.clock.now()).is<IslandCompactContent::HighPriorityNotice>());
    f.clock.advanceSeconds(2);
    EXPECT_EQ(state->monitors()->resolveCompactContent(f.clock.now()), IslandCompactContent::frontApp(name, name));

    state->settings().setFrontAppInfoMode(QStringLiteral("memory"));
    const auto content = state->monitors()->resolveCompactContent(f.clock.now());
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
    EXPECT_TRUE(state.monitors()->frontAppPath().endsWith(QStringLiteral("xterm.desktop")))
        << state.monitors()->frontAppPath().toStdString();
    EXPECT_EQ(state.monitors()->resolveCompactContent(clock.now()), IslandCompactContent::idle());

    clock.advanceSeconds(1);
    EXPECT_EQ(state.monitors()->resolveCompactContent(clock.now()),
              IslandCompactContent::frontApp(QStringLiteral("XTerm"), QStringLiteral("XTerm")));
    state.settings().setFrontAppInfoMode(QStringLiteral("memory"));
    const auto content = state.monitors()->resolveCompactContent(clock.now());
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
    state->monitors()->pollNotifications(); // device alerts are off by default
    EXPECT_FALSE(state->notifications()->highestPending());

    state->settings().setWaterTodayCount(5);
    Q_EMIT state->notifications()->waterCountOutdated(QStringLiteral("2027-01-15"));
    EXPECT_EQ(state->settings().waterTodayCount(), 0);
}

// The count is today's: a restart on a later day finds it stale and starts again.
TEST(AppState, WaterCountAcrossARestart)
{
    const qint64 minute = 60;
    const qint64 day = 24 * 3600;
    struct Case {
        const char *what;
        bool storedWithoutDay; // written by a build that kept no day with the count
        qint64 restartAfter;
        qint64 countAfterRestart;
    };
    const Case cases[] = {
        {"same day", false, minute, 5},       {"next day", false, day, 0},
        {"a week later", false, 7 * day, 0},  {"old file, same day", true, minute, 5},
        {"old file, next day", true, day, 0},
    };
    for (const Case &c : cases) {
        AppStateFixture f;
        if (c.storedWithoutDay) {
            f.preferences->set(QStringLiteral("tulnar.waterTodayCount"), qint64(5));
            // The first start cannot tell the count's day: it keeps the count as today's.
            EXPECT_EQ(f.build()->settings().waterTodayCount(), 5) << c.what;
        } else {
            f.build()->settings().setWaterTodayCount(5);
        }
        f.preferences.reopen();
        f.clock.advanceSeconds(double(c.restartAfter));
        EXPECT_EQ(f.build()->settings().waterTodayCount(), c.countAfterRestart) << c.what;
        f.preferences.reopen();
        // The count keeps its type in the file; the day sits beside it.
        EXPECT_EQ(f.preferences->storedObject(QStringLiteral("tulnar.waterTodayCount")), QVariant(c.countAfterRestart))
            << c.what;
        EXPECT_EQ(f.preferences->storedObject(QStringLiteral("tulnar.waterTodayCountDay")),
                  QVariant(DayKey::of(f.clock.now())))
            << c.what;
    }
}

// Animates every change it is offered; a collapse stays in flight until the
// test says the frame has arrived.
struct AnimatingDriver : IslandMorphDriver {
    int offered = 0;
    int collapsesStarted = 0;
    bool animate = true;
    bool animatesMorph(const IslandExpandEvent &, bool) override
    {
        ++offered;
        return animate;
    }
    void startCollapseMorph() override { ++collapsesStarted; }
};

TEST(AppState, IslandEventsGoThroughTheReducerAndTheMorphDriver)
{
    AppStateFixture f;
    auto state = f.build();
    AnimatingDriver driver;
    state->setMorphDriver(&driver);

    // An animated expansion is written at once; the frame follows the flag.
    EXPECT_TRUE(state->performIslandEvent(IslandExpandEvent::clickToggle()));
    EXPECT_TRUE(state->settings().islandExpanded());
    EXPECT_TRUE(state->islandFrameAnimating());
    EXPECT_TRUE(state->islandContentGated()) << "the first expansion gates its content";
    state->frameMorphEnded(true);
    EXPECT_FALSE(state->islandFrameAnimating());
    EXPECT_FALSE(state->islandContentGated());
    EXPECT_TRUE(state->islandExpandPrewarmed());

    // An animated collapse keeps the island expanded until its frame arrives.
    EXPECT_TRUE(state->performIslandEvent(IslandExpandEvent::clickToggle()));
    EXPECT_EQ(driver.collapsesStarted, 1);
    EXPECT_TRUE(state->settings().islandExpanded());
    EXPECT_TRUE(state->islandCollapseMorphing());
    state->frameMorphEnded(false); // a frame step of the collapse: not its end
    EXPECT_TRUE(state->islandFrameAnimating());
    state->finishCollapseMorph();
    EXPECT_FALSE(state->settings().islandExpanded());
    EXPECT_FALSE(state->islandCollapseMorphing());
    drainEvents();
    EXPECT_FALSE(state->islandFrameAnimating());
    EXPECT_EQ(driver.offered, 2);

    // Without animation (reduce motion) every change applies at once.
    driver.animate = false;
    state->setIslandPanel(IslandPanelMode::files);
    EXPECT_EQ(state->islandPanelMode(), IslandPanelMode::files);
    EXPECT_TRUE(state->settings().islandExpanded());
    EXPECT_TRUE(state->islandFrameAnimating());
    drainEvents();
    EXPECT_FALSE(state->islandFrameAnimating());
}

// Only an event that opens the island flags the frame as moving, for one turn;
// the morph driver is asked whenever the expanded flag would change. An event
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
        AnimatingDriver driver; // answers "not animated", as under reduce motion
        driver.animate = false;
        state->setMorphDriver(&driver);
        int flagChanges = 0;
        const auto connection =
            QObject::connect(state.get(), &AppState::islandFrameAnimatingChanged, [&] { ++flagChanges; });

        EXPECT_FALSE(state->performIslandEvent(c.event));
        EXPECT_EQ(settings.islandExpanded(), c.expandedAfter);
        EXPECT_EQ(state->islandFrameAnimating(), c.flagged);
        EXPECT_EQ(driver.offered, c.expandedAfter != c.expanded ? 1 : 0);
        drainEvents();
        EXPECT_FALSE(state->islandFrameAnimating());
        EXPECT_EQ(flagChanges, c.flagged ? 2 : 0);
        QObject::disconnect(connection);
        state->setMorphDriver(nullptr);
    }
}

TEST(AppStateSidebar, StartsOnHomeAndChangesOnlyOnARealChange)
{
    TempPreferences preferences;
    ManualClock clock;
    auto state = makeQuietAppState(*preferences, clock);
    EXPECT_EQ(state->selectedSidebar(), SidebarItem::home);
    QSignalSpy changed(state.get(), &AppState::selectedSidebarChanged);

    state->navigate(SidebarItem::settings);
    state->navigate(SidebarItem::settings);
    EXPECT_EQ(state->selectedSidebar(), SidebarItem::settings);
    EXPECT_EQ(state->selectedSidebarName(), QStringLiteral("settings"));
    EXPECT_EQ(changed.count(), 1);

    // QML writes the raw name; a name of no page changes nothing.
    state->setSelectedSidebarName(QStringLiteral("about"));
    state->setSelectedSidebarName(QStringLiteral("nowhere"));
    EXPECT_EQ(state->selectedSidebar(), SidebarItem::about);
    EXPECT_EQ(changed.count(), 2);

    // Never stored: a new state over the same preferences starts on home again.
    EXPECT_EQ(makeQuietAppState(*preferences, clock)->selectedSidebar(), SidebarItem::home);
}

} // namespace
