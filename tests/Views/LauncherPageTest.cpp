#include "Views/Launcher/LaunchpadListModel.h"
#include "Views/PageKeyboard.h"
#include "Views/PageTestFixture.h"
#include "support/QuickItems.h"
#include "support/UrlCatcher.h"

#include <QDesktopServices>
#include <QTemporaryDir>

namespace {

QString appPath(int i)
{
    return QStringLiteral("/apps/app%1.desktop").arg(i, 4, 10, QLatin1Char('0'));
}

// The launcher page with `pinned` paths on the island and a picker of `entries`
// applications, App 0000 to App nnnn, in name order.
struct LauncherPage : PageFixture {
    QQuickWindow &window = *host.window();
    QQuickItem *grid = nullptr;
    LaunchpadListModel *picker = nullptr;
    PageKeyboard keys{window, find(QStringLiteral("page"))->property("item").value<QQuickItem *>()};
    AppSettings &settings = appState->settings();

    LauncherPage(const QStringList &pinned, int entries)
        : PageFixture(SidebarItem::launcher)
    {
        settings.setLaunchedAppPaths(pinned);
        grid = find(QStringLiteral("launcherPickerGrid"));
        EXPECT_NE(grid, nullptr);
        picker = qobject_cast<LaunchpadListModel *>(grid->property("model").value<QObject *>());
        EXPECT_NE(picker, nullptr);
        // The scan of this program's XDG tree (the desktop entries LauncherOnXTest
        // writes for every test here) answers first, so it cannot replace the list.
        EXPECT_TRUE(spinUntil([&] { return picker->scanned(); })) << "the scan answered";
        QList<LaunchableApp> apps;
        for (int i = 0; i < entries; ++i)
            apps << LaunchableApp{.name = QStringLiteral("App %1").arg(i, 4, 10, QLatin1Char('0')),
                                  .bundlePath = appPath(i)};
        picker->setApps(apps);
        window.requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        drainEvents();
    }

    int current() const { return grid->property("current").toInt(); }
    QQuickItem *currentEntry() const
    {
        for (QQuickItem *row : findItems(grid, QStringLiteral("launcherPickerRow")))
            if (row->isVisible() && row->property("path").toString() == picker->shown().value(current()).bundlePath)
                return row;
        return nullptr;
    }
    QQuickItem *tileAt(int position) const
    {
        for (QQuickItem *tile : findItems(host.rootObject(), QStringLiteral("launcherPinnedTile")))
            if (tile->isVisible() && tile->property("position").toInt() == position)
                return tile;
        return nullptr;
    }
    // The focus rings drawn for `owner`, and how many of them show.
    int ringsShownFor(const QQuickItem *owner) const
    {
        int shown = 0;
        for (QQuickItem *ring : findItems(host.rootObject(), QStringLiteral("focusRing")))
            if (ring->property("owner").value<QQuickItem *>() == owner && ring->isVisible())
                ++shown;
        return shown;
    }
};

// Tab stops at each button and pinned tile in the order they show, the search
// field, the two menus and once at the grid of 2,000 entries, never at an
// entry of it; each stop shows its ring. A page button turned off is skipped.
TEST(LauncherPage, TabReachesEachButtonAndTileInOrderAndTheBigGridOnce)
{
    QStringList pinned;
    for (int i = 0; i < 13; ++i)
        pinned << appPath(i);
    LauncherPage f(pinned, 2000);
    QStringList names;
    const QList<QQuickItem *> reached = f.keys.tabRound([&](QQuickItem *item) {
        names << namedAbove(item);
        if (item->objectName() != QLatin1String("launcherSearchField") &&
            !item->objectName().endsWith(QLatin1String("Menu"))) {
            EXPECT_EQ(f.ringsShownFor(item), 1) << namedAbove(item).toStdString();
        }
    });
    QStringList expected{"launcherCleanButton", "launcherNextPage"};
    for (int i = 0; i < 12; ++i)
        expected << "launcherPinnedTile";
    expected << "launcherSearchField" << "launcherKindMenu" << "launcherSortMenu" << "launcherPickerGrid";
    EXPECT_EQ(names.join(' ').toStdString(), expected.join(' ').toStdString());
    for (int i = 0; i < 12; ++i)
        EXPECT_TRUE(within(reached.value(2 + i), f.tileAt(i))) << "tile " << i;
}

// The grid's arrows move the current entry (staying inside the list, and down
// onto a short last row), the view follows it, and Return, Enter and Space
// pin or unpin it as the entry's button does. The ring shows around the
// current entry alone, and only while the grid has the keyboard.
TEST(LauncherPage, TheGridsArrowsMoveTheCurrentEntryWhichReturnPins)
{
    LauncherPage f({}, 2000);
    ASSERT_EQ(f.keys.tabTo([&](QQuickItem *item) { return item == f.grid; }), f.grid);
    EXPECT_EQ(f.current(), 0);
    EXPECT_EQ(f.ringsShownFor(f.grid), 1);

    const struct {
        Qt::Key key;
        int current;
    } steps[] = {{Qt::Key_Up, 0},       {Qt::Key_Left, 0},   {Qt::Key_Right, 1},  {Qt::Key_Down, 4},
                 {Qt::Key_Left, 3},     {Qt::Key_Up, 0},     {Qt::Key_End, 1999}, {Qt::Key_Right, 1999},
                 {Qt::Key_Down, 1999},  {Qt::Key_Up, 1996},  {Qt::Key_Right, 1997}, {Qt::Key_Down, 1999},
                 {Qt::Key_Home, 0},     {Qt::Key_Down, 3}};
    for (const auto &step : steps) {
        f.keys.press(step.key);
        ASSERT_EQ(f.current(), step.current) << "after key " << step.key;
        ASSERT_EQ(f.keys.focus(), f.grid) << "the grid keeps the keyboard itself";
        // The current entry is made and lies inside the grid's window.
        QQuickItem *item = f.currentEntry();
        ASSERT_NE(item, nullptr);
        const QRectF box = item->mapRectToItem(f.grid, QRectF(0, 0, item->width(), item->height()));
        EXPECT_TRUE(QRectF(0, 0, f.grid->width(), f.grid->height()).contains(box)) << step.current;
        EXPECT_EQ(f.ringsShownFor(f.grid), 1);
    }

    f.keys.press(Qt::Key_Return);
    EXPECT_EQ(f.settings.launchedAppPaths(), QStringList{appPath(3)});
    f.keys.press(Qt::Key_Right);
    f.keys.press(Qt::Key_Enter);
    EXPECT_EQ(f.settings.launchedAppPaths(), (QStringList{appPath(3), appPath(4)}));
    f.keys.press(Qt::Key_Space);
    EXPECT_EQ(f.settings.launchedAppPaths(), QStringList{appPath(3)}) << "pressed again, it comes off";

    // A search that leaves fewer entries keeps the current one inside them.
    f.keys.press(Qt::Key_End);
    f.picker->setQuery(QStringLiteral("App 000"));
    ASSERT_EQ(f.picker->count(), 10);
    EXPECT_LT(f.current(), 10);
    EXPECT_GE(f.current(), 0);
    EXPECT_EQ(f.keys.focus(), f.grid);
    EXPECT_EQ(f.ringsShownFor(f.grid), 1);

    // Leaving the grid hides its ring.
    f.keys.press(Qt::Key_Tab);
    EXPECT_EQ(f.ringsShownFor(f.grid), 0);
}

// A tile opens with Return; the menu key or Shift+F10 opens its menu, whose
// entries the arrows choose; after a move the keyboard is on the moved tile,
// and Escape gives it back to the tile. The page buttons hand the keyboard to
// each other when the one pressed turns off.
TEST(LauncherPage, TilesOpenAndShowTheirMenuFromTheKeyboardAndKeepIt)
{
    QTemporaryDir folder;
    QStringList pinned{folder.path()};
    for (int i = 1; i < 12; ++i)
        pinned << appPath(i);
    LauncherPage f(pinned, 3);
    const auto onTile = [&](int position) { return within(f.keys.focus(), f.tileAt(position)); };

    ASSERT_TRUE(f.keys.tabTo([&](QQuickItem *) { return onTile(0); }));
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    f.keys.press(Qt::Key_Return);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    EXPECT_EQ(catcher.opened, QList<QUrl>{QUrl::fromLocalFile(folder.path())});

    // The second tile's menu: 打开, 前移, 后移, 移除; ↓↓ and Return move it first.
    f.keys.press(Qt::Key_Tab);
    ASSERT_TRUE(onTile(1));
    for (const auto &[key, modifiers] : {std::pair{Qt::Key_Menu, Qt::NoModifier}, {Qt::Key_F10, Qt::ShiftModifier}}) {
        SCOPED_TRACE(key);
        f.keys.press(key, modifiers);
        QQuickItem *menu = nullptr;
        ASSERT_TRUE(spinUntil([&] { return (menu = shownPopup(f.window)) && menu->hasActiveFocus(); }));
        f.keys.press(Qt::Key_Escape);
        ASSERT_TRUE(spinUntil([&] { return !shownPopup(f.window); }));
        EXPECT_TRUE(onTile(1)) << "the keyboard is back on the tile";
    }
    f.keys.press(Qt::Key_Menu);
    ASSERT_TRUE(spinUntil([&] { return shownPopup(f.window) != nullptr; }));
    f.keys.press(Qt::Key_Down);
    f.keys.press(Qt::Key_Down);
    f.keys.press(Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return !shownPopup(f.window); }));
    EXPECT_EQ(f.settings.launchedAppPaths().first(), appPath(1));
    EXPECT_TRUE(spinUntil([&] { return onTile(0); })) << namedAbove(f.keys.focus()).toStdString();

    // 移除 from the menu: the keyboard stays at that place, on the tile now there.
    f.keys.press(Qt::Key_Menu);
    ASSERT_TRUE(spinUntil([&] { return shownPopup(f.window) != nullptr; }));
    f.keys.press(Qt::Key_Up);
    f.keys.press(Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return !shownPopup(f.window); }));
    EXPECT_EQ(f.settings.launchedAppPaths().first(), folder.path());
    EXPECT_TRUE(spinUntil([&] { return onTile(0); })) << namedAbove(f.keys.focus()).toStdString();

    // Twelve left: one page, no page buttons on. With thirteen, the next page's
    // button is the one on; pressed, it turns off and the previous one has the keyboard.
    f.settings.addLauncherApp(appPath(20));
    f.settings.addLauncherApp(appPath(21));
    QQuickItem *next = f.find(QStringLiteral("launcherNextPage"));
    QQuickItem *previous = f.find(QStringLiteral("launcherPreviousPage"));
    ASSERT_TRUE(f.keys.tabTo([&](QQuickItem *item) { return within(item, next); }));
    f.keys.press(Qt::Key_Space);
    EXPECT_FALSE(next->isEnabled());
    EXPECT_TRUE(within(f.keys.focus(), previous));
    f.keys.press(Qt::Key_Return);
    EXPECT_FALSE(previous->isEnabled());
    EXPECT_TRUE(within(f.keys.focus(), next));
}

} // namespace
