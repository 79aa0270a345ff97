#include "Stores/TodoStore.h"
#include "Views/PageTestFixture.h"
#include "support/CapturedSystemLog.h"
#include "support/EventLoop.h"
#include "support/ScopedTimeZone.h"

#include <QFont>
#include <QScopeGuard>

#include <algorithm>

namespace {

const QString kPageToday = QStringLiteral("2027-01-15");

struct TodoPage : ::testing::Test {
    ScopedTimeZone utc{"UTC0"};
    PageFixture f{SidebarItem::todo};
    TodoStore &store = *f.appState->todos();

    // The row of the todo in a section; the list keeps rows it no longer shows
    // for reuse, so a title alone may name a stale one too.
    static QQuickItem *rowIn(QQuickItem *item, const QString &name, const QString &section)
    {
        if (item->objectName() == name && item->property("section").toString() == section)
            return item;
        for (QQuickItem *child : item->childItems())
            if (QQuickItem *found = rowIn(child, name, section))
                return found;
        return nullptr;
    }
    QQuickItem *row(const QString &title, const QString &section = QStringLiteral("open"))
    {
        return rowIn(f.host.rootObject(), QStringLiteral("todoRow_") + title, section);
    }
    void key(Qt::Key k)
    {
        QTest::keyClick(f.host.window(), k);
        drainEvents();
    }
    [[nodiscard]] QString storedTitle(const QUuid &id) const { return store.item(id).value().title; }
};

TEST_F(TodoPage, QuickAddThenACheckboxClickStrikesTheTodoThrough)
{
    EXPECT_TRUE(f.find("emptyState")->isVisible());
    f.click("todoQuickAddInput");
    f.type(QStringLiteral("买牛奶"));
    key(Qt::Key_Return);
    ASSERT_EQ(store.items().size(), 1);
    EXPECT_EQ(store.items().front().dayKey, kPageToday);
    EXPECT_EQ(f.find("todoQuickAddInput")->property("text").toString(), QString()) << "the field is emptied";
    EXPECT_EQ(f.find("toastText")->property("text").toString(), QStringLiteral("已添加"));

    // The list makes the new row when it lays out for the next frame.
    ASSERT_TRUE(spinUntil([&] { return row(QStringLiteral("买牛奶")) != nullptr; }, 3000));
    f.click(f.find("todoCheckbox", row(QStringLiteral("买牛奶"))));
    EXPECT_TRUE(store.items().front().isDone);
    // The row moves to the done section and takes its new state there, which a
    // busy machine may show a frame later.
    const auto struckThrough = [&] {
        QQuickItem *doneRow = row(QStringLiteral("买牛奶"), QStringLiteral("done"));
        QQuickItem *title = doneRow ? f.find("todoTitle", doneRow) : nullptr;
        return title && title->property("font").value<QFont>().strikeOut();
    };
    EXPECT_TRUE(spinUntil(struckThrough, 3000));
    EXPECT_EQ(f.find("toastText")->property("text").toString(), QStringLiteral("已完成"));
}

// Due texts mixing Chinese and digits are a fraction of a pixel wide; a wide
// row shows them whole rather than eliding the last characters.
// Reorder mode's arrows are targets a pointer can hit: 24 px each, and a click
// moves the todo.
TEST_F(TodoPage, ReorderArrowsAreFullSizeTargets)
{
    const QUuid first = store.add(QStringLiteral("写提纲"), kPageToday, TodoPriority::normal).id;
    store.add(QStringLiteral("买菜"), kPageToday, TodoPriority::normal);
    // The page lays itself out into and out of reorder mode without looping.
    const CapturedSystemLog log;
    const auto noLoops =
        qScopeGuard([&] { EXPECT_EQ(log.linesContaining(QStringLiteral("Binding loop")), QStringList()); });
    f.click("chipReorder");
    QQuickItem *down = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        QQuickItem *added = row(QStringLiteral("写提纲"));
        down = added ? f.find("moveDown", added) : nullptr;
        return down && down->isVisible();
    }));
    EXPECT_GE(down->width(), 24);
    EXPECT_GE(down->height(), 24);
    f.click(down);
    EXPECT_EQ(store.item(first).value().sortOrder, 1);
    f.click("chipReorder");
    drainEvents();
}

TEST_F(TodoPage, AWideRowShowsTheWholeDueText)
{
    store.add(QStringLiteral("开会"), kPageToday, TodoPriority::normal, TodoScheduleKind::timed, 15 * 60);
    // The list makes the new row with the window's next frame, which a busy
    // machine may not have drawn yet.
    QQuickItem *due = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        QQuickItem *added = row(QStringLiteral("开会"));
        due = added ? f.find("todoDueLabel", added) : nullptr;
        return due != nullptr;
    }));
    EXPECT_EQ(due->property("text").toString(), QStringLiteral("今天 15:00"));
    EXPECT_FALSE(due->property("truncated").toBool()) << due->width() << " < " << due->implicitWidth();
}

// With more todos than the list shows, its scroll bar stands in the list's
// margin beside the rows: the hover buttons at a row's end take a click on
// their centre (the bar over them took it), on a row scrolled to as well.
TEST_F(TodoPage, TheHoverButtonsTakeClicksBesideTheScrollBar)
{
    for (int i = 0; i < 30; ++i)
        store.add(QStringLiteral("任务%1").arg(i, 2, 10, QLatin1Char('0')), kPageToday, TodoPriority::normal);
    QQuickItem *view = f.find("taskListView");
    QQuickItem *bar = f.find("taskListScrollBar");
    ASSERT_TRUE(view && bar);
    ASSERT_TRUE(spinUntil([&] { return view->property("contentHeight").toDouble() > view->height(); }));
    struct Case {
        const char *title;
        const char *button;
        bool deleted;
    };
    const Case cases[] = {{"任务02", "todoDeleteButton", true},
                          {"任务28", "todoDeleteButton", true},
                          {"任务27", "todoCompleteButton", false}};
    for (const Case &c : cases) {
        const QString title = QString::fromUtf8(c.title);
        SCOPED_TRACE(c.title);
        const QUuid id = [&] {
            for (const TodoItem &t : store.items())
                if (t.title == title)
                    return t.id;
            return QUuid();
        }();
        // Scrolled so the row shows whole, then the pointer rests on it.
        QQuickItem *r = nullptr;
        ASSERT_TRUE(spinUntil([&] {
            r = row(title);
            const double maxY = view->property("contentHeight").toDouble() - view->height();
            const double y = view->property("contentY").toDouble();
            if (r) {
                const double top = r->mapToItem(view, QPointF(0, 0)).y();
                if (top >= 0 && top + r->height() <= view->height())
                    return true;
                view->setProperty("contentY", std::clamp(y + top - view->height() / 2, 0.0, maxY));
                return false;
            }
            // Down the list half a view at a time, from the top again after the end.
            view->setProperty("contentY", y >= maxY ? 0.0 : std::min(maxY, y + view->height() / 2));
            return false;
        }));
        QQuickTest::qWaitForPolish(f.host.window());
        QTest::mouseMove(f.host.window(), r->mapToScene(QPointF(r->width() / 2, r->height() / 2)).toPoint());
        QQuickItem *button = f.find(QString::fromLatin1(c.button), r);
        ASSERT_TRUE(button);
        ASSERT_TRUE(spinUntil([&] { return button->opacity() == 1.0; }));
        const QRectF at = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
        const QRectF barAt = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()));
        EXPECT_FALSE(at.intersects(barAt)) << "the bar lies over the button";
        QTest::mouseClick(f.host.window(), Qt::LeftButton, {}, at.center().toPoint());
        drainEvents();
        if (c.deleted)
            EXPECT_FALSE(store.item(id).has_value()) << "the click on the × deleted nothing";
        else
            EXPECT_TRUE(store.item(id).value().isDone) << "the click on the ✓ completed nothing";
    }
}

// Edits typed for one todo never reach another: switching the panel reloads
// it, and 保存 writes the second todo only.
TEST_F(TodoPage, TheDetailPanelSavesOnlyTheTodoItShows)
{
    const TodoItem a = store.add(QStringLiteral("写提纲"), kPageToday);
    const TodoItem b = store.add(QStringLiteral("买菜"), kPageToday);
    // The list makes the new rows with the window's next frame.
    ASSERT_TRUE(spinUntil([&] { return row(QStringLiteral("写提纲")) && row(QStringLiteral("买菜")); }));

    f.click(f.find("todoTitleBlock", row(QStringLiteral("写提纲"))));
    QQuickItem *panel = f.find("detailPanel");
    ASSERT_TRUE(panel->isVisible());
    QQuickItem *field = f.find("detailTitle", panel);
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("写提纲"));
    f.click(field);
    key(Qt::Key_End);
    f.type(QStringLiteral("（草稿）"));
    f.click(f.find("detailImportant", panel));

    f.click(f.find("todoTitleBlock", row(QStringLiteral("买菜"))));
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("买菜"));
    f.click(field);
    key(Qt::Key_End);
    f.type(QStringLiteral("和水果"));
    f.click(f.find("detailSave", panel));

    EXPECT_EQ(storedTitle(b.id), QStringLiteral("买菜和水果"));
    EXPECT_EQ(store.item(b.id)->priority, TodoPriority::normal);
    EXPECT_EQ(storedTitle(a.id), QStringLiteral("写提纲"));
    EXPECT_EQ(store.item(a.id)->priority, TodoPriority::normal);
    ASSERT_NE(row(QStringLiteral("买菜和水果")), nullptr);

    f.click(f.find("detailClose", panel));
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(TodoPage, TheAddSheetAndScopeSwitchesFollowTheScope)
{
    store.setSelectedDayKey(QStringLiteral("2027-01-20"));
    f.click("newTodoButton");
    QQuickItem *sheet = f.find("addSheet");
    ASSERT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->property("dayKey").toString(), kPageToday) << "the today scope adds on today";
    f.click(f.find("addTitleField", sheet));
    f.type(QStringLiteral("交房租"));
    f.click(f.find("addSchedule_timed", sheet));
    f.click(f.find("addConfirm", sheet));
    EXPECT_FALSE(sheet->isVisible());
    ASSERT_EQ(store.items().size(), 1);
    EXPECT_EQ(store.items().front().dayKey, kPageToday);
    EXPECT_EQ(store.items().front().dueMinuteOfDay, 540);

    f.click("scope_scheduled");
    EXPECT_EQ(f.find("scopeTitle")->property("text").toString(), QStringLiteral("计划"));
    f.click("dayChip_2027-01-16");
    EXPECT_EQ(store.selectedDayKey(), QStringLiteral("2027-01-16"));
    EXPECT_EQ(f.find("emptyTitle")->property("text").toString(), QStringLiteral("这一天还没有安排"));
    f.click("scope_today");
    EXPECT_EQ(store.selectedDayKey(), kPageToday);
}

// The sync sheet closes on Escape and on a click outside it, as on 完成, but
// not on a click inside; after a pass its status line counts the seconds on.
TEST_F(TodoPage, TheSyncSheetClosesOnEscapeOrOutsideAndItsAgeMovesOn)
{
    QQuickItem *page = f.find("todoPage");
    QQuickItem *sheet = f.find("syncSheet");
    ASSERT_TRUE(page && sheet);
    const auto open = [&] {
        page->setProperty("showSyncSheet", true);
        drainEvents();
        ASSERT_TRUE(sheet->isVisible());
    };
    open();
    key(Qt::Key_Escape);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_FALSE(page->property("showSyncSheet").toBool());

    open();
    f.click(f.find("syncStatusLine", sheet));
    EXPECT_TRUE(sheet->isVisible()) << "a click inside the sheet keeps it";
    f.click(f.find("sheetOutside", sheet), QPointF(8, 8));
    EXPECT_FALSE(sheet->isVisible());

    open();
    QQuickItem *status = f.find("syncStatusLine", sheet);
    EXPECT_EQ(status->property("text").toString(), QStringLiteral("最近同步：尚未同步"));
    f.click(f.find("syncNow", sheet));
    ASSERT_TRUE(spinUntil([&] { return status->property("text").toString().startsWith(u"最近同步：0秒前 · "); }));
    EXPECT_EQ(status->property("text").toString().count(QStringLiteral("最近同步")), 1);
    f.clock.advance(std::chrono::seconds(3));
    EXPECT_TRUE(status->property("text").toString().startsWith(u"最近同步：3秒前 · "))
        << status->property("text").toString().toStdString();
    key(Qt::Key_Escape);
    f.clock.advance(std::chrono::seconds(3));
    EXPECT_TRUE(status->property("text").toString().startsWith(u"最近同步：3秒前 · ")) << "closed, it stands still";
}

// A sheet takes the pointer over its whole area: the row behind it never shows
// its hover buttons, under the dimmed page or under the sheet itself.
TEST_F(TodoPage, AnOpenSheetKeepsThePointerFromTheRowsBehind)
{
    store.add(QStringLiteral("写提纲"), kPageToday);
    QQuickItem *added = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (added = row(QStringLiteral("写提纲"))) != nullptr; }));
    QQuickWindow *window = f.host.window();
    QQuickTest::qWaitForPolish(window);
    QQuickItem *complete = f.find("todoCompleteButton", added);
    ASSERT_NE(complete, nullptr);
    const auto buttonsShown = [&] { return complete->property("shown").toBool(); };
    const auto pointAt = [&](const QPoint &at) {
        QTest::mouseMove(window, at);
        drainEvents();
    };
    const QPoint away(window->width() - 4, window->height() - 4);
    const QPoint left = added->mapToScene(QPointF(40, added->height() / 2)).toPoint();
    const QPoint centre = added->mapToScene(QPointF(added->width() / 2, added->height() / 2)).toPoint();
    pointAt(away);
    pointAt(centre);
    ASSERT_TRUE(buttonsShown()) << "without a sheet the row answers the pointer";

    QQuickItem *page = f.find("todoPage");
    for (const char *flag : {"showAddSheet", "showSyncSheet"}) {
        SCOPED_TRACE(flag);
        pointAt(away);
        page->setProperty(flag, true);
        drainEvents();
        for (const QPoint &at : {left, centre}) {
            pointAt(at);
            EXPECT_FALSE(buttonsShown()) << at.x() << "," << at.y();
        }
        page->setProperty(flag, false);
        drainEvents();
    }
}

// The sidebar's ring on the light page: its whole track shows, not only the
// short arc of one done todo of several.
TEST_F(TodoPage, TheProgressRingsTrackShowsOnThePage)
{
    const TodoItem done = store.add(QStringLiteral("写提纲"), kPageToday);
    for (const QString &title : {QStringLiteral("买菜"), QStringLiteral("跑步"), QStringLiteral("读书")})
        store.add(title, kPageToday);
    store.toggleDone(done.id);
    drainEvents();
    QQuickItem *ring = f.find("todoPageRing");
    ASSERT_NE(ring, nullptr);
    ASSERT_EQ(ring->width(), 36);
    QQuickWindow *window = f.host.window();
    QImage shot;
    // The ring paints its canvas with a frame of its own after the counts change.
    ASSERT_TRUE(spinUntil([&] {
        shot = window->grabWindow();
        return !shot.isNull();
    }));
    const auto grey = [&](QPointF local) {
        const QPointF at = ring->mapToScene(local) * shot.devicePixelRatio();
        return qGray(shot.pixel(at.toPoint()));
    };
    // Done is a quarter, from the top clockwise: the bottom and the left of
    // the track carry no arc. Inside the ring, below the count, is the page.
    const int page = grey({18, 29});
    for (const QPointF track : {QPointF(18, 34.5), QPointF(1.5, 18)})
        EXPECT_GE(page - grey(track), 12) << "the track at " << track.x() << "," << track.y() << " against the page";
}

} // namespace
