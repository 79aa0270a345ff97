/*
 * Tests how the AppDelegate launches, builds its status menu and reacts to shortcuts and settings
 * notices. A fixture gives it an AppState on temporary preferences and a manual clock, and
 * replaces the outer actions with hooks that count calls. Work meant to follow the island's first
 * frame is queued in the fixture, so a test decides when that frame has been shown. Tests that
 * expect a tray icon after launching must therefore call firstFrameShown() first.
 */
#include "App/AppDelegate.h"

#include "App/TulnHotKeys.h"
#include "Services/Settings/IslandSettingsNotice.h"
#include "Stores/AppState.h"
#include "Theme/BrandFontRegistrar.h"
#include "support/EventLoop.h"
#include "support/ManualClock.h"
#include "support/TempPreferences.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

// Member order matters: the delegate is declared last and so destroyed first, while the state, hot
// keys and clock it was built on still exist. The hooks capture `this`, so a fixture must stay at
// its address.
struct DelegateFixture {
    TempPreferences preferences;
    ManualClock clock;
    std::unique_ptr<AppState> state;
    HotKeyRegistry hotKeys{*preferences, nullptr};
    int islandShown = 0;
    int mainWindowOpened = 0;
    int quitRequested = 0;
    // Read by the hook on each call, so a test can change it after the delegate is built, as long
    // as it does so before launching.
    bool trayHost = true;
    // Held back until the test says the island's first frame is shown.
    std::vector<std::function<void()>> afterIslandShown;
    std::unique_ptr<AppDelegate> delegate;

    DelegateFixture()
    {
        // Monitors and the sit tracker are off, which leaves the delegate's own behaviour to be
        // tested.
        AppStateEnvironment env;
        env.preferences = &*preferences;
        env.clock = &clock;
        env.startMonitors = false;
        env.enableSitTracker = false;
        state = std::make_unique<AppState>(std::move(env));
        delegate = std::make_unique<AppDelegate>(
            *state,
            AppDelegate::Hooks{[this] { ++islandShown; }, [this] { ++mainWindowOpened; }, [this] { ++quitRequested; },
                               [this] { return trayHost; },
                               [this](std::function<void()> work) { afterIslandShown.push_back(std::move(work)); }},
            &hotKeys);
    }

    void firstFrameShown()
    {
        // The list is emptied before the work runs, so anything queued by that work waits for the
        // next call instead of changing the vector being walked.
        for (const std::function<void()> &work : std::exchange(afterIslandShown, {}))
            work();
    }

    QAction *entry(QMenu &menu, const QString &title)
    {
        // The text may carry a tab and the spelled-out shortcut, so just the part before the tab
        // is compared. Separators have no such title and are passed over.
        for (QAction *action : menu.actions())
            if (action->text().section(u'\t', 0, 0) == title)
                return action;
        return nullptr;
    }
};

TEST(AppDelegate, StatusMenuHasItsEntriesInOrder)
{
    DelegateFixture f;
    const auto menu = f.delegate->buildStatusMenu();
    QStringList titles;
    for (const QAction *action : menu->actions())
        titles << (action->isSeparator() ? QStringLiteral("-") : action->text().section(u'\t', 0, 0));
    EXPECT_EQ(titles, (QStringList{"打开主窗口", "展开/收起灵动岛", "-", "访问官网", "下载最新版", "检查更新…",
                                   "帮助与支持", "-", "退出 Corvane"}));
    // Positions count the separators: the two fall at 2 and 7, which puts the quit entry at 8.
    EXPECT_EQ(menu->actions().at(0)->shortcut(), QKeySequence(Qt::ControlModifier | Qt::Key_O));
    EXPECT_EQ(menu->actions().at(1)->shortcut(), QKeySequence(Qt::ShiftModifier | Qt::MetaModifier | Qt::Key_I));
    EXPECT_EQ(menu->actions().at(8)->shortcut(), QKeySequence(Qt::ControlModifier | Qt::Key_Q));
    // The island entry spells its keys as the settings page does, not as Qt's "Meta+Shift+I".
    EXPECT_EQ(menu->actions().at(1)->text(), QStringLiteral("展开/收起灵动岛\tShift+Super+I"));
}

TEST(AppDelegate, IslandEntryFollowsTheRecordedShortcut)
{
    DelegateFixture f;
    auto menu = f.delegate->buildStatusMenu();
    QAction *toggle = f.entry(*menu, "展开/收起灵动岛");
    const QKeySequence ctrlAltK(Qt::ControlModifier | Qt::AltModifier | Qt::Key_K);
    // The menu was built before this change, so the expectations below show that an existing entry
    // is updated. `[0]` takes the sequence's single key combination.
    f.hotKeys.setShortcut(TulnHotKeys::toggleIsland, ctrlAltK[0]);
    EXPECT_EQ(toggle->shortcut(), ctrlAltK);
    EXPECT_EQ(toggle->text(), QStringLiteral("展开/收起灵动岛\tCtrl+Alt+K"));
    f.hotKeys.clearShortcut(TulnHotKeys::toggleIsland);
    // Clearing has to remove both the shortcut and its spelling, tab included.
    EXPECT_TRUE(toggle->shortcut().isEmpty());
    EXPECT_EQ(toggle->text(), QStringLiteral("展开/收起灵动岛"));

    // A menu built while no shortcut is recorded shows none, and a dropped menu is let go.
    menu = f.delegate->buildStatusMenu();
    // `toggle` belongs to the earlier menu, so the entry is looked up again in the new one.
    EXPECT_TRUE(f.entry(*menu, "展开/收起灵动岛")->shortcut().isEmpty());
    menu.reset();
    // Nothing is expected after this call: the test passes when the change does not touch the menu
    // just destroyed.
    f.hotKeys.setShortcut(TulnHotKeys::toggleIsland, ctrlAltK[0]);
}

TEST(AppDelegate, MenuEntriesActOnTheIslandWindowAndProcess)
{
    DelegateFixture f;
    const auto menu = f.delegate->buildStatusMenu();
    // The entry is a toggle: the first trigger expands the island and the second collapses it
    // again.
    f.entry(*menu, "展开/收起灵动岛")->trigger();
    EXPECT_TRUE(f.state->settings().islandExpanded());
    f.entry(*menu, "展开/收起灵动岛")->trigger();
    EXPECT_FALSE(f.state->settings().islandExpanded());
    f.entry(*menu, "打开主窗口")->trigger();
    EXPECT_EQ(f.mainWindowOpened, 1);
    f.entry(*menu, "退出 Corvane")->trigger();
    EXPECT_EQ(f.quitRequested, 1);
}

TEST(AppDelegate, OpenMenuTakesItsEntriesShortcuts)
{
    DelegateFixture f;
    const auto menu = f.delegate->buildStatusMenu();
    menu->popup(QPoint(0, 0));
    const auto press = [&](QKeyCombination keys) {
        // The key goes straight to the menu, so the test does not depend on keyboard focus.
        // sendEvent() returns after handling, and the results can be checked at once.
        QKeyEvent event(QEvent::KeyPress, keys.key(), keys.keyboardModifiers());
        QCoreApplication::sendEvent(menu.get(), &event);
    };
    press(Qt::ControlModifier | Qt::Key_O);
    EXPECT_EQ(f.mainWindowOpened, 1);
    // A matching key also closes the menu, which is why it is popped up again before the next
    // press.
    EXPECT_FALSE(menu->isVisible());
    menu->popup(QPoint(0, 0));
    press(Qt::ControlModifier | Qt::Key_Q);
    EXPECT_EQ(f.quitRequested, 1);
    // A key no entry carries leaves the menu open and does nothing.
    menu->popup(QPoint(0, 0));
    press(Qt::ControlModifier | Qt::Key_K);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(f.mainWindowOpened, 1);
    EXPECT_EQ(f.quitRequested, 1);
    // The unmatched key left the menu open, so it is closed by hand.
    menu->hide();
}

TEST(AppDelegate, HiddenMenuBarIconBuildsNoMenu)
{
    DelegateFixture f;
    f.state->settings().setHideMenuBarIcon(true);
    // Called without launching, so no first frame has to be reported before the check.
    f.delegate->refreshStatusItem();
    EXPECT_FALSE(f.delegate->statusMenu());
    EXPECT_FALSE(f.delegate->statusItem());
}

TEST(AppDelegate, IslandSettingsNoticeIsFollowedOnceLaunchingHasFinished)
{
    DelegateFixture f;
    // Posted before launching, this must have no effect, then or later: the count is 0 here and 1,
    // not 2, once launching has finished.
    IslandSettingsNotice::post();
    EXPECT_EQ(f.islandShown, 0);
    EXPECT_FALSE(f.delegate->statusItem());

    f.delegate->applicationDidFinishLaunching(nullptr);
    EXPECT_EQ(f.islandShown, 1);
    f.firstFrameShown();
    // An assertion, because the rest of the test needs the icon to exist before it can be seen to
    // go away.
    ASSERT_TRUE(f.delegate->statusItem());

    f.state->settings().setHideMenuBarIcon(true);
    // One notice does two things: it shows the island again and brings the tray icon in line with
    // the setting.
    IslandSettingsNotice::post();
    EXPECT_EQ(f.islandShown, 2);
    EXPECT_FALSE(f.delegate->statusItem());
    EXPECT_FALSE(f.delegate->statusMenu());

    f.state->settings().setHideMenuBarIcon(false);
    IslandSettingsNotice::post();
    EXPECT_TRUE(f.delegate->statusItem());
    ASSERT_TRUE(f.delegate->statusMenu());
    // Seven entries and two separators, as in the order test above.
    EXPECT_EQ(f.delegate->statusMenu()->actions().size(), 9);

    // Launching reported again still leaves one observer.
    f.delegate->applicationDidFinishLaunching(nullptr);
    // The count is taken after the second launch report, which may show the island itself. A
    // second observer would then make the notice add 2 instead of 1.
    const int shown = f.islandShown;
    IslandSettingsNotice::post();
    EXPECT_EQ(f.islandShown, shown + 1);
}

// The island comes first: the tray icon, and without a tray host the main
// window, wait for its first frame.
TEST(AppDelegate, ShellWaitsForTheIslandsFirstFrame)
{
    // Each case gets a fresh fixture, since the wait for the first frame belongs to the first
    // launch.
    for (const bool trayHost : {true, false}) {
        DelegateFixture f;
        f.trayHost = trayHost;
        f.delegate->applicationDidFinishLaunching(nullptr);
        EXPECT_EQ(f.islandShown, 1);
        EXPECT_FALSE(f.delegate->statusItem());
        EXPECT_EQ(f.mainWindowOpened, 0);

        f.firstFrameShown();
        EXPECT_TRUE(f.delegate->statusItem());
        // Without a tray host the main window opens once; with one it stays closed.
        EXPECT_EQ(f.mainWindowOpened, trayHost ? 0 : 1) << "tray host " << trayHost;

        // A later launching report waits for nothing.
        f.delegate->applicationDidFinishLaunching(nullptr);
        // The second report queues no work, and the window count below shows that it does not open
        // the main window again.
        EXPECT_TRUE(f.afterIslandShown.empty());
        EXPECT_EQ(f.mainWindowOpened, trayHost ? 0 : 1);
    }
}

// The collapsed island draws nothing in the brand fonts, and with the default
// modules nothing of the launcher is shown: launching loads neither.
TEST(AppDelegate, LaunchingLoadsNoFontsTheIslandDoesNotDraw)
{
    DelegateFixture f;
    f.delegate->applicationDidFinishLaunching(nullptr);
    drainEvents();
    // Work due within five seconds on the manual clock gets its chance to run, and the second
    // drain handles the events it leaves. The first frame is never reported here, so the work
    // queued for it stays out of this test.
    f.clock.advanceSeconds(5);
    drainEvents();
    // The registrar is reached through shared() and is not part of the fixture, so a test that
    // registers the fonts earlier in the same process could affect this check.
    EXPECT_FALSE(BrandFontRegistrar::shared().didRegister());
}

} // namespace
