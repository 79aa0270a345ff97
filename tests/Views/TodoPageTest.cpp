#include "Stores/TodoStore.h"
#include "Views/PageTestFixture.h"
#include "Views/TodoKit/TodoListModel.h"
#include "support/CapturedSystemLog.h"
#include "support/EventLoop.h"
#include "support/QuickItems.h"
#include "support/ScopedTimeZone.h"

#include <QFont>
#include <QScopeGuard>

#include <algorithm>
#include <functional>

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
    [[nodiscard]] QUuid idOf(const QString &title) const
    {
        for (const TodoItem &t : store.items())
            if (t.title == title)
                return t.id;
        return {};
    }

    // The keyboard.
    QQuickWindow &window() const { return *f.host.window(); }
    QQuickItem *focus() const { return window().activeFocusItem(); }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers)
    {
        QTest::keyClick(f.host.window(), k, modifiers);
        drainEvents();
    }
    QQuickItem *pageItem() const { return f.find(QStringLiteral("todoPage")); }
    // Whether the item lies in `within` (the item itself too).
    static bool inside(const QQuickItem *item, const QQuickItem *within)
    {
        return item && within && (item == within || within->isAncestorOf(item));
    }
    // Tabs on until `wanted` has the keyboard (null after a round without it).
    QQuickItem *tabTo(const std::function<bool(QQuickItem *)> &wanted, Qt::KeyboardModifiers modifiers = {})
    {
        for (int i = 0; i < 200; ++i) {
            key(Qt::Key_Tab, modifiers);
            if (QQuickItem *now = focus(); now && wanted(now))
                return now;
        }
        return nullptr;
    }
    QQuickItem *tabTo(const QString &name)
    {
        return tabTo([name](QQuickItem *item) { return item->objectName() == name; });
    }
    // Tabs once round the window: what had the keyboard inside `within`, in order.
    QList<QQuickItem *> tabRound(const QQuickItem *within)
    {
        QList<QQuickItem *> reached;
        QList<QQuickItem *> seen;
        for (int i = 0; i < 200; ++i) {
            key(Qt::Key_Tab);
            QQuickItem *now = focus();
            if (!now || seen.contains(now))
                break;
            seen << now;
            if (!inside(now, within))
                continue;
            reached << now;
            // A control with a ring shows it, and shows whole in the window.
            if (const QQuickItem *ring = ringOf(now)) {
                EXPECT_TRUE(ring->isVisible()) << nameOf(now);
            }
            const QRectF box = now->mapRectToScene(QRectF(0, 0, now->width(), now->height()));
            EXPECT_TRUE(QRectF(0, 0, window().width(), window().height()).contains(box)) << nameOf(now);
        }
        return reached;
    }
    // Every control in `within` that Tab should reach: shown, enabled, a stop of Tab.
    static QList<QQuickItem *> tabStops(QQuickItem *within)
    {
        QList<QQuickItem *> out;
        if (!within->isVisible() || !within->isEnabled())
            return out;
        if (within->activeFocusOnTab())
            out << within;
        for (QQuickItem *child : within->childItems())
            out << tabStops(child);
        return out;
    }
    // Tab reaches every control in `within` (at least `atLeast` of them).
    void everyStopIsReached(QQuickItem *within, qsizetype atLeast)
    {
        const QList<QQuickItem *> stops = tabStops(within);
        EXPECT_GE(stops.size(), atLeast);
        const QList<QQuickItem *> reached = tabRound(within);
        for (QQuickItem *stop : stops)
            EXPECT_TRUE(reached.contains(stop)) << nameOf(stop) << " was never reached";
    }
    static std::string nameOf(const QQuickItem *item)
    {
        QString name = item->objectName();
        for (const QQuickItem *up = item->parentItem(); name.isEmpty() && up; up = up->parentItem())
            name = up->objectName().isEmpty() ? QString() : QStringLiteral("in ") + up->objectName();
        return (name.isEmpty() ? QString::fromLatin1(item->metaObject()->className()) : name).toStdString();
    }

    // The task list's view, the item over it that takes the keys, the view's
    // current row, and the rows the model lists.
    QQuickItem *view() const { return f.find(QStringLiteral("taskListView")); }
    QQuickItem *listKeys() const { return f.find(QStringLiteral("taskListKeys")); }
    // The focus ring of a control: the ring whose owner it is.
    QQuickItem *ringOf(const QQuickItem *control) const
    {
        for (QQuickItem *ring : findItems(pageItem(), QStringLiteral("focusRing")))
            if (ring->property("owner").value<QQuickItem *>() == control)
                return ring;
        return nullptr;
    }
    QQuickItem *listRing() const { return ringOf(listKeys()); }
    [[nodiscard]] int currentIndex() const { return view()->property("currentIndex").toInt(); }
    [[nodiscard]] QQuickItem *currentRow() const { return view()->property("currentItem").value<QQuickItem *>(); }
    [[nodiscard]] QString currentTitle() const
    {
        QQuickItem *cell = currentRow();
        return cell ? cell->property("title").toString() : QString();
    }
    [[nodiscard]] QAbstractItemModel *tasks() const { return view()->property("model").value<QAbstractItemModel *>(); }
    // Each row's title, a header's after "#".
    [[nodiscard]] QStringList listed() const
    {
        QStringList out;
        QAbstractItemModel *m = tasks();
        for (int r = 0; r < m->rowCount(); ++r) {
            const QModelIndex i = m->index(r, 0);
            out << (m->data(i, TodoListModel::IsHeaderRole).toBool() ? QStringLiteral("#") : QString()) +
                       m->data(i, TodoListModel::TitleRole).toString();
        }
        return out;
    }
    // Tabs to the list, which then has the keyboard on a todo and rings it.
    void tabToTheList()
    {
        ASSERT_NE(tabTo([this](QQuickItem *) { return listKeys()->hasActiveFocus(); }), nullptr);
        ASSERT_NE(currentRow(), nullptr);
        EXPECT_FALSE(currentRow()->property("isHeader").toBool());
        EXPECT_TRUE(listRing()->isVisible());
    }
    void addOnToday(const QStringList &titles)
    {
        for (const QString &title : titles)
            store.add(title, kPageToday, TodoPriority::normal);
        // The list makes the rows it shows with the window's next frame.
        ASSERT_TRUE(spinUntil([&] { return row(titles.first()) != nullptr; }));
    }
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

// The keyboard alone: Tab goes from the scopes through the header's actions, the
// search and the quick-add field to the list, which is one stop however many
// rows it has (none of its rows is a stop of its own); Shift+Tab goes back.
TEST_F(TodoPage, TabReachesTheScopesTheHeaderActionsAndTheListAsOneStop)
{
    addOnToday({QStringLiteral("写提纲"), QStringLiteral("买菜"), QStringLiteral("跑步")});
    const QList<QQuickItem *> reached = tabRound(pageItem());
    QStringList names;
    for (const QQuickItem *item : reached)
        names << item->objectName();
    const QStringList wanted{QStringLiteral("scope_today"),      QStringLiteral("chipMultiSelect"),
                             QStringLiteral("todoOverflowMenu"), QStringLiteral("newTodoButton"),
                             QStringLiteral("todoSearchField"),  QStringLiteral("todoQuickAddInput"),
                             QStringLiteral("taskListKeys")};
    qsizetype last = -1;
    for (const QString &name : wanted) {
        const qsizetype at = names.indexOf(name);
        EXPECT_GT(at, last) << name.toStdString() << " in " << names.join(QLatin1Char(' ')).toStdString();
        last = std::max(last, at);
    }
    EXPECT_EQ(names.count(QStringLiteral("taskListKeys")), 1) << "one stop for the list";
    for (const QQuickItem *item : reached)
        EXPECT_FALSE(inside(item, view())) << nameOf(item) << " in the list is a stop of Tab";
    // Only the selected scope is a stop; the other scopes are reached with ↓ and ↑.
    EXPECT_EQ(names.filter(QStringLiteral("scope_")), QStringList{QStringLiteral("scope_today")});
    // Every control with a ring that Tab should stop at is reached.
    for (QQuickItem *ring : findItems(pageItem(), QStringLiteral("focusRing"))) {
        QQuickItem *control = ring->property("owner").value<QQuickItem *>();
        if (control && control->isVisible() && control->isEnabled() && control->activeFocusOnTab()) {
            EXPECT_TRUE(reached.contains(control)) << nameOf(control) << " was never reached";
        }
    }

    tabToTheList();
    key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(focus()->objectName(), QStringLiteral("todoQuickAddInput"));
    EXPECT_FALSE(listRing()->isVisible()) << "the ring goes with the keyboard";
}

// The scopes: ↓ and ↑ move between them, Return picks one.
TEST_F(TodoPage, TheScopesArePickedByTheKeyboard)
{
    ASSERT_NE(tabTo(QStringLiteral("scope_today")), nullptr);
    // Tab and Shift+Tab from another scope go on as from the selected one.
    key(Qt::Key_Down);
    key(Qt::Key_Tab);
    EXPECT_EQ(focus()->objectName(), QStringLiteral("chipReorder"));
    key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(focus()->objectName(), QStringLiteral("scope_today"));
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    EXPECT_EQ(focus()->objectName(), QStringLiteral("scope_scheduled"));
    EXPECT_EQ(f.find(QStringLiteral("scopeTitle"))->property("text").toString(), QStringLiteral("今天"));
    key(Qt::Key_Return);
    EXPECT_EQ(f.find(QStringLiteral("scopeTitle"))->property("text").toString(), QStringLiteral("计划"));
    // The day strip is one stop, at the selected day; → moves on, Space picks.
    QQuickItem *day = tabTo([](QQuickItem *item) { return item->objectName().startsWith(u"dayChip_"); });
    ASSERT_NE(day, nullptr);
    EXPECT_EQ(day->objectName(), QStringLiteral("dayChip_") + kPageToday);
    key(Qt::Key_Right);
    key(Qt::Key_Space);
    EXPECT_EQ(store.selectedDayKey(), QStringLiteral("2027-01-16"));
}

// ↓ and ↑ go from todo to todo over the section headers and stop at the ends;
// Space ticks the current todo off (or back) and the keyboard stays where it
// was, on the row that took the todo's place, past a header that took it.
TEST_F(TodoPage, ArrowsSkipTheHeadersAndSpaceTogglesInPlace)
{
    addOnToday({QStringLiteral("写提纲"), QStringLiteral("买菜"), QStringLiteral("跑步"), QStringLiteral("读书")});
    store.toggleDone(idOf(QStringLiteral("读书")));
    ASSERT_TRUE(spinUntil([&] { return row(QStringLiteral("读书"), QStringLiteral("done")) != nullptr; }));
    const QStringList rows = listed();
    ASSERT_EQ(rows.size(), 6) << rows.join(QLatin1Char(' ')).toStdString();
    ASSERT_TRUE(rows[0].startsWith(u'#') && rows[4].startsWith(u'#')) << rows.join(QLatin1Char(' ')).toStdString();

    tabToTheList();
    EXPECT_EQ(currentIndex(), 1);
    for (const int expected : {2, 3, 5, 5}) {
        key(Qt::Key_Down);
        EXPECT_EQ(currentIndex(), expected);
        EXPECT_EQ(currentTitle(), rows[expected]);
    }
    for (const int expected : {3, 2, 1, 1}) {
        key(Qt::Key_Up);
        EXPECT_EQ(currentIndex(), expected);
    }
    key(Qt::Key_End);
    EXPECT_EQ(currentIndex(), 5);
    key(Qt::Key_Home);
    EXPECT_EQ(currentIndex(), 1);

    // The second todo goes to the done section; the third takes its place.
    key(Qt::Key_Down);
    const QString second = currentTitle();
    const QString third = rows[3];
    key(Qt::Key_Space);
    EXPECT_TRUE(store.item(idOf(second))->isDone);
    EXPECT_TRUE(listKeys()->hasActiveFocus());
    EXPECT_EQ(currentIndex(), 2);
    EXPECT_EQ(currentTitle(), third);
    EXPECT_EQ(currentRow()->property("section").toString(), QStringLiteral("open"));

    // That one goes too: the done section's header takes its place, and the
    // keyboard the todo below it.
    key(Qt::Key_Space);
    EXPECT_TRUE(store.item(idOf(third))->isDone);
    ASSERT_TRUE(listed()[2].startsWith(u'#')) << listed().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(currentIndex(), 3);
    EXPECT_EQ(currentRow()->property("section").toString(), QStringLiteral("done"));
    EXPECT_TRUE(listRing()->isVisible());

    // Space on a done todo opens it again.
    const QString done = currentTitle();
    key(Qt::Key_Space);
    EXPECT_FALSE(store.item(idOf(done))->isDone);
    EXPECT_FALSE(currentRow()->property("isHeader").toBool());
}

// With more todos than the list shows, the current row is kept in view.
TEST_F(TodoPage, TheCurrentRowIsKeptInView)
{
    QStringList titles;
    for (int i = 0; i < 40; ++i)
        titles << QStringLiteral("任务%1").arg(i, 2, 10, QLatin1Char('0'));
    addOnToday(titles);
    tabToTheList();
    const auto shown = [&] {
        QQuickItem *cell = currentRow();
        const QRectF box = cell->mapRectToItem(view(), QRectF(0, 0, cell->width(), cell->height()));
        return box.top() >= -0.5 && box.bottom() <= view()->height() + 0.5;
    };
    for (int i = 0; i < 30; ++i)
        key(Qt::Key_Down);
    EXPECT_EQ(currentTitle(), titles[30]);
    EXPECT_TRUE(shown());
    key(Qt::Key_End);
    EXPECT_EQ(currentTitle(), titles.last());
    EXPECT_TRUE(shown());
    key(Qt::Key_Home);
    EXPECT_EQ(currentTitle(), titles.first());
    EXPECT_TRUE(shown());
}

// Return opens the current todo's details, as a click on its title does; Tab
// goes on into them, and Escape there closes them and gives the list the
// keyboard back. Escape in the list closes them too.
TEST_F(TodoPage, ReturnOpensTheDetailsAndEscapeClosesThem)
{
    const CapturedSystemLog log;
    addOnToday({QStringLiteral("写提纲"), QStringLiteral("买菜")});
    tabToTheList();
    key(Qt::Key_Down);
    const QString title = currentTitle();
    key(Qt::Key_Return);
    QQuickItem *panel = f.find(QStringLiteral("detailPanel"));
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->property("itemId").toString(), idOf(title).toString(QUuid::WithoutBraces));
    EXPECT_TRUE(listKeys()->hasActiveFocus()) << "the keyboard stays in the list, as after a click";

    // Every control of the panel is reached by Tab.
    everyStopIsReached(panel, 10);

    ASSERT_NE(tabTo(QStringLiteral("detailTitle")), nullptr);
    key(Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(listKeys()->hasActiveFocus());

    key(Qt::Key_Return);
    ASSERT_TRUE(panel->isVisible());
    key(Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(listKeys()->hasActiveFocus());

    // Its close button, pressed with Space.
    key(Qt::Key_Return);
    ASSERT_NE(tabTo(QStringLiteral("detailCloseArea")), nullptr);
    key(Qt::Key_Space);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(listKeys()->hasActiveFocus());
    EXPECT_EQ(log.linesContaining(QStringLiteral("activeFocusOnTab")), QStringList());

    // Opened and closed by the pointer, they leave the list without the keyboard and its ring.
    key(Qt::Key_Tab, Qt::ShiftModifier);
    f.click(f.find(QStringLiteral("todoTitleBlock"), row(title)));
    ASSERT_TRUE(panel->isVisible());
    f.click(f.find(QStringLiteral("detailTitle"), panel));
    key(Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(listKeys()->hasActiveFocus());
    EXPECT_FALSE(listRing()->isVisible());
}

// The Menu key and Shift+F10 open the current todo's context menu, which the
// keys then use; the list has the keyboard again once it closes.
TEST_F(TodoPage, TheMenuKeyOpensTheContextMenu)
{
    addOnToday({QStringLiteral("写提纲"), QStringLiteral("买菜")});
    tabToTheList();
    const QString title = currentTitle();
    key(Qt::Key_Menu);
    ASSERT_NE(shownPopup(window()), nullptr);
    key(Qt::Key_Escape);
    EXPECT_EQ(shownPopup(window()), nullptr);
    EXPECT_TRUE(listKeys()->hasActiveFocus());
    EXPECT_FALSE(store.item(idOf(title))->isDone);

    key(Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_NE(shownPopup(window()), nullptr);
    key(Qt::Key_Down); // 标为完成
    key(Qt::Key_Return);
    EXPECT_TRUE(spinUntil([&] { return shownPopup(window()) == nullptr; }));
    EXPECT_TRUE(store.item(idOf(title))->isDone);
    EXPECT_TRUE(listKeys()->hasActiveFocus());
    EXPECT_FALSE(currentRow()->property("isHeader").toBool());

    // 编辑 opens the details; closed from inside them, the list has the keyboard again.
    key(Qt::Key_Menu);
    key(Qt::Key_Down);
    key(Qt::Key_Down); // 编辑
    key(Qt::Key_Return);
    QQuickItem *panel = f.find(QStringLiteral("detailPanel"));
    ASSERT_TRUE(spinUntil([&] { return panel->isVisible() && shownPopup(window()) == nullptr; }));
    ASSERT_NE(tabTo(QStringLiteral("detailTitle")), nullptr);
    key(Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(listKeys()->hasActiveFocus());
}

// In reorder mode Ctrl+↓ and Ctrl+↑ move the current todo, which stays current.
TEST_F(TodoPage, CtrlAndTheArrowsReorderTheCurrentTodo)
{
    addOnToday({QStringLiteral("写提纲"), QStringLiteral("买菜"), QStringLiteral("跑步")});
    f.click("chipReorder");
    tabToTheList();
    const QString first = currentTitle();
    key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(listed()[2], first);
    EXPECT_EQ(currentTitle(), first);
    key(Qt::Key_Up, Qt::ControlModifier);
    key(Qt::Key_Up, Qt::ControlModifier); // the first already: it stays
    EXPECT_EQ(listed()[1], first);
    EXPECT_EQ(currentIndex(), 1);
}

// The add sheet by the keyboard: 新建 opens it with the keyboard in the title,
// Tab reaches every control, Escape closes it, Return on 添加任务 adds. The
// keyboard goes back to where it was, or to the list.
TEST_F(TodoPage, TheAddSheetIsUsedByTheKeyboard)
{
    const CapturedSystemLog log;
    QQuickItem *sheet = f.find(QStringLiteral("addSheet"));
    ASSERT_NE(tabTo(QStringLiteral("newTodoButton")), nullptr);
    key(Qt::Key_Return);
    ASSERT_TRUE(sheet->isVisible());
    EXPECT_EQ(focus()->objectName(), QStringLiteral("addTitleField"));
    f.type(QStringLiteral("交房租"));
    everyStopIsReached(sheet, 9);

    // 具体时间 by Space, then Escape: nothing is added.
    ASSERT_NE(tabTo([&](QQuickItem *item) { return item->parentItem()->objectName() == u"addSchedule_timed"; }),
              nullptr);
    key(Qt::Key_Space);
    EXPECT_EQ(sheet->property("schedule").toString(), QStringLiteral("timed"));
    key(Qt::Key_Escape);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_FALSE(pageItem()->property("showAddSheet").toBool());
    EXPECT_TRUE(store.items().isEmpty());
    EXPECT_EQ(focus()->objectName(), QStringLiteral("newTodoButton"));

    ASSERT_NE(tabTo(QStringLiteral("newTodoButton")), nullptr);
    key(Qt::Key_Space);
    ASSERT_EQ(focus()->objectName(), QStringLiteral("addTitleField"));
    f.type(QStringLiteral("交房租"));
    ASSERT_NE(tabTo(QStringLiteral("addConfirmArea")), nullptr);
    key(Qt::Key_Return);
    EXPECT_FALSE(sheet->isVisible());
    ASSERT_EQ(store.items().size(), 1);
    EXPECT_EQ(store.items().front().title, QStringLiteral("交房租"));
    EXPECT_EQ(focus()->objectName(), QStringLiteral("newTodoButton"));
    EXPECT_EQ(log.linesContaining(QStringLiteral("activeFocusOnTab")), QStringList());
}

// In a window as low as a 1280 x 720 screen leaves (the add sheet is higher than
// that): the sheet stays within the page, and what Tab reaches at its foot,
// the add button, is scrolled into the window.
TEST_F(TodoPage, InALowWindowTheAddSheetFitsAndScrollsToWhatTabReaches)
{
    window().setMinimumSize(QSize(1000, 600));
    window().resize(1100, 695);
    ASSERT_TRUE(spinUntil([&] { return window().height() == 695; }));
    QQuickItem *sheet = f.find(QStringLiteral("addSheet"));
    ASSERT_NE(tabTo(QStringLiteral("newTodoButton")), nullptr);
    key(Qt::Key_Return);
    ASSERT_TRUE(sheet->isVisible());
    drainEvents();
    const QRectF inWindow(0, 0, window().width(), window().height());
    const auto onScene = [](const QQuickItem *item) {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    };
    QQuickItem *body = findItem(sheet, QStringLiteral("sheetBody"));
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(inWindow.contains(onScene(body))) << onScene(body).height();
    f.type(QStringLiteral("交房租"));
    QQuickItem *add = tabTo(QStringLiteral("addConfirmArea"));
    ASSERT_NE(add, nullptr);
    EXPECT_TRUE(onScene(body).contains(onScene(add))) << onScene(add).y();
    key(Qt::Key_Return);
    ASSERT_EQ(store.items().size(), 1);
}

// The sync sheet by the keyboard: opened from the header's menu, each of its
// controls reached by Tab, closed with Escape.
TEST_F(TodoPage, TheSyncSheetIsUsedByTheKeyboard)
{
    const CapturedSystemLog log;
    QQuickItem *sheet = f.find(QStringLiteral("syncSheet"));
    ASSERT_NE(tabTo(QStringLiteral("todoOverflowMenu")), nullptr);
    key(Qt::Key_Space);
    ASSERT_NE(shownPopup(window()), nullptr);
    key(Qt::Key_Down);
    key(Qt::Key_Down); // 同步设置
    key(Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return sheet->isVisible(); }));
    everyStopIsReached(sheet, 5);
    ASSERT_NE(tabTo(QStringLiteral("syncDoneArea")), nullptr);
    key(Qt::Key_Escape);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_FALSE(pageItem()->property("showSyncSheet").toBool());
    EXPECT_EQ(focus()->objectName(), QStringLiteral("todoOverflowMenu")) << "back to the menu's button";
    EXPECT_EQ(log.linesContaining(QStringLiteral("activeFocusOnTab")), QStringList());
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
