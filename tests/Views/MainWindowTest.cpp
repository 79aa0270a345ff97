#include "App/MainWindowHost.h"
#include "DynamicIsland/IslandExpandedViewModel.h"
#include "Stores/AppState.h"
#include "Theme/TLControls.h"
#include "support/EventLoop.h"
#include "support/ManualClock.h"
#include "support/QuietAppState.h"
#include "support/TempPreferences.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct MainWindowFixture {
    TempPreferences preferences;
    ManualClock clock;
    std::unique_ptr<AppState> appState = makeQuietAppState(*preferences, clock);
    QQmlEngine engine;
    MainWindowHost host{engine, *appState};

    // By the item tree: the sidebar's entries are made by a repeater.
    static QQuickItem *findIn(QQuickItem *item, const QString &name)
    {
        if (item->objectName() == name)
            return item;
        for (QQuickItem *child : item->childItems())
            if (QQuickItem *found = findIn(child, name))
                return found;
        return nullptr;
    }
    QQuickItem *find(const QString &name) const { return findIn(host.window()->rootObject(), name); }
    QQuickItem *pageItem() const { return find(QStringLiteral("page"))->property("item").value<QQuickItem *>(); }
    // The title the shown page draws, empty when no page is loaded.
    QString pageTitle() const
    {
        QQuickItem *page = pageItem();
        const QQuickItem *title = page ? findIn(page, QStringLiteral("pageTitle")) : nullptr;
        return title ? title->property("text").toString() : QString();
    }
};

TEST(MainWindowHost, OpensAsTheDecoratedCorvaneWindowAndReopensAfterClose)
{
    MainWindowFixture f;
    f.host.showPage(SidebarItem::settings);
    QQuickView *window = f.host.window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->errors().isEmpty());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->size(), QSize(1100, 760));
    EXPECT_EQ(window->minimumSize(), QSize(1000, 700));
    EXPECT_EQ(window->title(), QStringLiteral("Corvane"));
    EXPECT_FALSE(window->flags().testFlag(Qt::FramelessWindowHint));
    // The brand mark at every size a window manager asks for: a dark square
    // with the accent pill across its middle.
    const QIcon icon = window->icon();
    ASSERT_FALSE(icon.isNull());
    for (int side : BrandAppIcon::windowIconSizes) {
        SCOPED_TRACE(side);
        EXPECT_TRUE(icon.availableSizes().contains(QSize(side, side)));
        const QImage image = icon.pixmap(QSize(side, side)).toImage();
        ASSERT_EQ(image.size(), QSize(side, side));
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << "rounded corner";
        const QColor edge = image.pixelColor(side / 2, side / 8);
        const QColor middle = image.pixelColor(side / 2, side / 2);
        EXPECT_EQ(edge.alpha(), 255);
        EXPECT_LT(edge.lightness(), 40) << "dark square";
        EXPECT_GT(middle.saturation(), 128) << "accent pill";
    }
    EXPECT_EQ(f.pageTitle(), QStringLiteral("通用设置"));

    window->close();
    drainEvents();
    ASSERT_FALSE(window->isVisible());
    f.host.show();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(f.pageTitle(), QStringLiteral("通用设置"));
}

// Each of the nine entries shows its own page, built afresh; clicking the
// entry already selected keeps the page it shows.
TEST(MainWindowHost, ClickingEachSidebarEntryShowsItsPage)
{
    MainWindowFixture f;
    f.host.show();
    QQuickView &window = *f.host.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(f.pageTitle(), QStringLiteral("主页"));
    const QQuickItem *sidebar = f.find(QStringLiteral("sidebar-home"));
    ASSERT_NE(sidebar, nullptr);

    const QQuickItem *previous = f.pageItem();
    // From the bottom up, so every click is a change (home is selected at start).
    const QList<SidebarItem> items = allCases<SidebarItem>();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const SidebarItem item = *it;
        SCOPED_TRACE(rawValue(item).toStdString());
        QQuickItem *entry = f.find(QStringLiteral("sidebar-") + rawValue(item));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->width(), 44);
        const QPointF centre = entry->mapToScene(QPointF(entry->width() / 2, entry->height() / 2));
        ASSERT_LT(centre.x(), 78) << "inside the sidebar";
        QTest::mouseClick(&window, Qt::LeftButton, {}, centre.toPoint());
        // Off the entry, and its tooltip gone: a page that takes longer than the
        // tooltip delay to build leaves the tooltip over the entry above.
        QTest::mouseMove(&window, QPoint(600, 400));
        ASSERT_TRUE(spinUntil([&] {
            for (QQuickItem *child : window.contentItem()->childItems())
                if (child->inherits("QQuickOverlay"))
                    for (const QQuickItem *popup : child->childItems())
                        if (popup->isVisible())
                            return false;
            return true;
        }));
        drainEvents();
        EXPECT_EQ(f.appState->selectedSidebar(), item);
        EXPECT_EQ(f.pageTitle(), title(item));
        EXPECT_NE(f.pageItem(), previous) << "a new page on every switch";
        previous = f.pageItem();
    }

    QQuickItem *home = f.find(QStringLiteral("sidebar-home"));
    QTest::mouseClick(&window, Qt::LeftButton, {},
                      home->mapToScene(QPointF(home->width() / 2, home->height() / 2)).toPoint());
    drainEvents();
    EXPECT_EQ(f.pageItem(), previous);
}

// The island's gear, the tray's first entry and a second start (both of which
// only show the window) all land on AppState's page, open or closed.
TEST(MainWindowHost, IslandGearAndReopeningLandOnTheSelectedPage)
{
    MainWindowFixture f;
    IslandExpandedViewModel gear(*f.appState, f.appState->pomodoro());
    gear.showMainWindowPage = [&f](SidebarItem page) { f.host.showPage(page); };
    gear.openSettings();
    ASSERT_NE(f.host.window(), nullptr);
    EXPECT_TRUE(f.host.window()->isVisible());
    EXPECT_EQ(f.pageTitle(), QStringLiteral("通用设置"));

    // Changed from outside the window: the page follows without a click.
    f.appState->navigate(SidebarItem::todo);
    drainEvents();
    EXPECT_EQ(f.pageTitle(), QStringLiteral("待办事项"));

    f.host.window()->close();
    drainEvents();
    f.appState->navigate(SidebarItem::about);
    f.host.show();
    EXPECT_TRUE(f.host.window()->isVisible());
    EXPECT_EQ(f.pageTitle(), QStringLiteral("关于"));
}

} // namespace
