#include "DynamicIsland/IslandTodosCard.h"
#include "DynamicIsland/IslandTodosModel.h"
#include "Models/DayKey.h"
#include "Stores/TodoStore.h"
#include "Theme/TL.h"

#include "IslandCardHost.h"

#include <QFont>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QTest>

#include <cmath>

namespace {

TodoItem todoOn(const QString &day, TodoScheduleKind kind, std::optional<qint64> minute = std::nullopt)
{
    TodoItem t;
    t.title = QStringLiteral("t");
    t.dayKey = day;
    t.scheduleKind = kind;
    t.dueMinuteOfDay = minute;
    return t;
}

TEST(IslandTodosCardRules, CompactDueAndOverdue)
{
    const QString today = QStringLiteral("2026-03-07");
    using enum TodoScheduleKind;
    TodoItem repeating = todoOn(today, timed, 9 * 60 + 5);
    repeating.repeatRule = TodoRepeatRule::daily;
    repeating.checklist = {TodoChecklistItem{QUuid::createUuid(), QStringLiteral("a"), true},
                           TodoChecklistItem{QUuid::createUuid(), QStringLiteral("b"), false},
                           TodoChecklistItem{QUuid::createUuid(), QStringLiteral("c"), false}};
    TodoItem doneYesterday = todoOn(QStringLiteral("2026-03-06"), allDay);
    doneYesterday.isDone = true;
    struct Case {
        TodoItem todo;
        bool overdue;
        const char *due;
    };
    const Case cases[] = {
        {todoOn(QStringLiteral("2026-03-06"), timed, 600), true, "逾期"}, // no time when overdue
        {todoOn(QStringLiteral("2026-03-06"), none), false, "03/06"},     // unscheduled is never overdue
        {doneYesterday, false, "全天"},
        {todoOn(QStringLiteral("2026-03-09"), allDay), false, "全天"},
        {todoOn(today, timed), false, "今天"}, // timed without a minute
        {todoOn(QStringLiteral("2026-03-09"), timed), false, "03/09"},
        {todoOn(today, none), false, "今天"},
        {repeating, false, "09:05 · 1/3 · ↻"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(IslandTodosCard::isOverdue(c.todo, today), c.overdue) << c.due;
        EXPECT_EQ(IslandTodosCard::compactDue(c.todo, today), QString::fromUtf8(c.due));
    }
}

TEST(IslandTodosCardRules, AddedNoticeSaysWhereTheTodosWent)
{
    const QString today = QStringLiteral("2026-12-16");
    using enum TodoScheduleKind;
    const TodoItem meeting = todoOn(QStringLiteral("2026-12-18"), timed, 16 * 60);
    const TodoItem party = todoOn(QStringLiteral("2026-12-24"), allDay);
    const TodoItem tomorrow = todoOn(QStringLiteral("2026-12-17"), none);
    const TodoItem loose = todoOn(today, none);
    const struct {
        QList<TodoItem> added;
        const char *notice;
    } cases[] = {
        {{meeting}, "已添加到 12月18日 16:00"},
        {{party}, "已添加到 12月24日 全天"},
        {{tomorrow}, "已添加到 明天"},
        {{loose}, "已添加到 今天"},
        {{todoOn(QStringLiteral("2027-01-05"), timed, 9 * 60 + 5)}, "已添加到 1月5日 09:05"},
        {{loose, loose}, "已添加 2 条到 今天"},
        {{loose, meeting}, "已添加 2 条"},
        {{}, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IslandTodosCard::addedNotice(c.added, today), QString::fromUtf8(c.notice));
}

// The todos card in the real island window over the real store.
class TodosCard : public IslandCardHost {
protected:
    TodoStore &todos = *app.todos();
    IslandTodosModel *model = nullptr;

    void openCard()
    {
        host({IslandModuleID::todos});
        ASSERT_TRUE(open(QStringLiteral("todos")));
        model = cardObject<IslandTodosModel>(QStringLiteral("todos"), QStringLiteral("islandTodosModel"));
        ASSERT_TRUE(model);
        // Clicks land where a user sees the card once the bloom has scaled it in.
        ASSERT_TRUE(spinUntil(
            [&] {
                for (QQuickItem *i = item(QStringLiteral("moduleCard_todos")); i; i = i->parentItem())
                    if (i->scale() != 1 || i->opacity() != 1)
                        return false;
                return true;
            },
            3000));
    }
    QString dayFromToday(int days) const { return DayKey::of(DayKey::parse(todos.todayKey())->addDays(days)); }
    QQuickItem *row(const QString &title) const { return item(QStringLiteral("islandTodo_") + title); }
    // The list lays out new rows on its next frame.
    bool listedRow(const QString &title) const
    {
        return spinUntil([&] { return row(title) != nullptr; }, 2000);
    }
    QQuickItem *part(const QString &title, const QString &name) const { return findItem(row(title), name); }
    QStringList listed() const
    {
        QStringList out;
        for (int r = 0; r < model->rowCount(); ++r)
            out << model->data(model->index(r), TodoListModel::TitleRole).toString();
        return out;
    }
    void type(const QString &text)
    {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(window(), &press);
        }
        QTest::keyClick(window(), Qt::Key_Return);
        drainEvents();
    }
    QPoint centreOf(QQuickItem *target) const
    {
        return target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
    }
    void drag(QQuickItem *target, int dx)
    {
        const QPoint from = centreOf(target);
        QTest::mousePress(window(), Qt::LeftButton, {}, from);
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(window(), from + QPoint(dx * step / 10, 0));
        QTest::mouseRelease(window(), Qt::LeftButton, {}, from + QPoint(dx, 0));
        drainEvents();
    }
};

// A blank draft stays; a plain title goes to today whatever day the todo page
// shows; a phrase with "点" or a colon goes through the quick-add parser onto
// today, a day word onto its day. Each add says for a moment where it went.
TEST_F(TodosCard, SubmitsDraftsAsSpecifiedForTheirText)
{
    openCard();
    todos.setSelectedDayKey(dayFromToday(2)); // picked in the todo page's 计划
    EXPECT_FALSE(model->submitDraft(QStringLiteral("  \n ")));
    EXPECT_TRUE(todos.items().isEmpty());
    EXPECT_EQ(model->addedNotice(), QString());

    EXPECT_TRUE(model->submitDraft(QStringLiteral(" 买菜 ")));
    ASSERT_EQ(todos.items().size(), 1);
    EXPECT_EQ(todos.items()[0].title, QStringLiteral("买菜"));
    EXPECT_EQ(todos.items()[0].dayKey, todos.todayKey());
    EXPECT_EQ(todos.items()[0].scheduleKind, TodoScheduleKind::none);
    EXPECT_EQ(todos.items()[0].priority, TodoPriority::normal);
    EXPECT_EQ(model->addedNotice(), QStringLiteral("已添加到 今天"));
    EXPECT_TRUE(listedRow(QStringLiteral("买菜")));

    EXPECT_TRUE(model->submitDraft(QStringLiteral("周报：月底")));
    EXPECT_EQ(todos.items().last().title, QStringLiteral("周报：月底"));
    EXPECT_EQ(todos.items().last().dayKey, todos.todayKey());
    EXPECT_EQ(todos.items().last().scheduleKind, TodoScheduleKind::none);

    // The input method's full-width colon reads as a time, as ":" does.
    EXPECT_TRUE(model->submitDraft(QStringLiteral("23：50 开视频会")));
    EXPECT_EQ(todos.items().last().title, QStringLiteral("开视频会"));
    EXPECT_EQ(todos.items().last().dueMinuteOfDay, 23 * 60 + 50);

    // A day word is a phrase too: the todo is due on the day it names.
    EXPECT_TRUE(model->submitDraft(QStringLiteral("明天交房租")));
    EXPECT_EQ(todos.items().last().title, QStringLiteral("交房租"));
    EXPECT_EQ(todos.items().last().dayKey, dayFromToday(1));
    EXPECT_EQ(model->addedNotice(), QStringLiteral("已添加到 明天 全天"));
    QQuickItem *notice = item(QStringLiteral("islandTodosNotice"));
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->isVisible());

    EXPECT_TRUE(model->submitDraft(QStringLiteral("下午3点 开会")));
    const TodoItem parsed = todos.items().last();
    EXPECT_EQ(parsed.dayKey, todos.todayKey());
    EXPECT_EQ(parsed.scheduleKind, TodoScheduleKind::timed);
    EXPECT_EQ(parsed.dueMinuteOfDay, 15 * 60);
    EXPECT_EQ(model->addedNotice(), QStringLiteral("已添加到 今天 15:00"));

    // The notice stays its moment from the last add, then goes.
    store.clock.advance(IslandTodosModel::noticeDuration - std::chrono::milliseconds(1));
    EXPECT_TRUE(notice->isVisible());
    store.clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(model->addedNotice(), QString());
    EXPECT_FALSE(notice->isVisible());
}

// The list: overdue first under its accented header, then today's open todos;
// done ones leave; the ring counts today, the count the listed todos.
TEST_F(TodosCard, ListsOverdueThenTheDayAndCountsTheRing)
{
    TodoItem late = todoOn(dayFromToday(-1), TodoScheduleKind::allDay);
    late.title = QStringLiteral("交房租");
    late = todos.upsertExternal(late);
    openCard();
    EXPECT_EQ(item(QStringLiteral("islandTodosEmpty"))->isVisible(), false);
    todos.add(QStringLiteral("买菜"));
    const TodoItem done = todos.add(QStringLiteral("跑步"));
    todos.toggleDone(done.id);
    drainEvents();
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("逾期"), QStringLiteral("交房租"), QStringLiteral("今天"),
                                     QStringLiteral("买菜")}));
    EXPECT_EQ(model->data(model->index(0), TodoListModel::AccentRole).value<QColor>(),
              TL::withOpacity(TL::sunset(), 0.95));
    EXPECT_EQ(model->data(model->index(2), TodoListModel::AccentRole).value<QColor>().alpha(), 0);
    EXPECT_EQ(model->data(model->index(1), TodoListModel::DueTextRole).toString(), QStringLiteral("逾期"));
    EXPECT_EQ(model->totalToday(), 2);
    EXPECT_EQ(model->doneToday(), 1);
    EXPECT_EQ(model->visibleOpenCount(), 2);
    EXPECT_EQ(item(QStringLiteral("islandTodosCount"))->property("text").toString(), QStringLiteral("2 项"));

    // Another day picked in the todo page or on the calendar card leaves the
    // card on today.
    todos.setSelectedDayKey(dayFromToday(3));
    drainEvents();
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("逾期"), QStringLiteral("交房租"), QStringLiteral("今天"),
                                     QStringLiteral("买菜")}));
    EXPECT_EQ(model->totalToday(), 2);
    EXPECT_EQ(model->doneToday(), 1);

    todos.remove(QSet<QUuid>{late.id, todos.items()[1].id});
    drainEvents();
    EXPECT_TRUE(item(QStringLiteral("islandTodosEmpty"))->isVisible());
    EXPECT_FALSE(item(QStringLiteral("islandTodosCount"))->isVisible());
    EXPECT_TRUE(item(QStringLiteral("islandTodosRing"))->isVisible()); // the day's done todo
}

// Adding by typing, completing with a click on the box, deleting with the
// hover button: each through the store.
TEST_F(TodosCard, AddsCompletesAndDeletesWithTheMouseAndKeyboard)
{
    openCard();
    QQuickItem *input = item(QStringLiteral("todoQuickAddInput"));
    ASSERT_TRUE(input);
    clickItem(input);
    EXPECT_TRUE(app.islandTextEditing());
    type(QStringLiteral("买菜"));
    type(QStringLiteral("跑步"));
    EXPECT_EQ(input->property("text").toString(), QString());
    ASSERT_EQ(todos.items().size(), 2);
    ASSERT_TRUE(listedRow(QStringLiteral("买菜")) && listedRow(QStringLiteral("跑步")));

    clickItem(part(QStringLiteral("买菜"), QStringLiteral("todoCheckbox")));
    EXPECT_TRUE(todos.items()[0].isDone);
    EXPECT_TRUE(spinUntil([&] { return row(QStringLiteral("买菜")) == nullptr; }, 2000));

    QQuickItem *running = row(QStringLiteral("跑步"));
    QQuickItem *remove = part(QStringLiteral("跑步"), QStringLiteral("todoDeleteButton"));
    ASSERT_TRUE(remove);
    EXPECT_FALSE(remove->isVisible());
    QTest::mouseMove(window(), centreOf(running));
    drainEvents();
    ASSERT_TRUE(spinUntil([&] { return remove->isVisible() && remove->opacity() == 1; }, 2000));
    clickItem(remove);
    EXPECT_EQ(todos.items().size(), 1);
    EXPECT_EQ(todos.items()[0].title, QStringLiteral("买菜"));
}

// The card's rows, boxes and quick-add field are the todo page's kit, which the
// page makes reachable by Tab: here none of them is a stop of Tab or has a ring.
TEST_F(TodosCard, NoRowOrFieldOfTheCardIsAStopOfTab)
{
    TodoItem late = todoOn(dayFromToday(-1), TodoScheduleKind::allDay);
    late.title = QStringLiteral("交房租");
    todos.upsertExternal(late);
    openCard();
    todos.add(QStringLiteral("买菜"));
    const TodoItem done = todos.add(QStringLiteral("跑步"));
    todos.toggleDone(done.id);
    ASSERT_TRUE(listedRow(QStringLiteral("买菜")) && listedRow(QStringLiteral("交房租")));
    QQuickItem *list = item(QStringLiteral("islandTodosList"));
    QQuickItem *field = item(QStringLiteral("islandTodosQuickAdd"));
    ASSERT_TRUE(list && field);
    int rows = 0;
    const std::function<void(QQuickItem *)> check = [&](QQuickItem *i) {
        rows += i->objectName().startsWith(u"islandTodo_") ? 1 : 0;
        EXPECT_FALSE(i->activeFocusOnTab()) << i->metaObject()->className() << " " << i->objectName().toStdString();
        EXPECT_FALSE(i->objectName().contains(u"FocusRing", Qt::CaseInsensitive)) << i->objectName().toStdString();
        for (QQuickItem *child : i->childItems())
            check(child);
    };
    check(list);
    check(field);
    EXPECT_GE(rows, 2);
}

// Under the pointer the row's buttons take the due label's room, not the
// title's: the title keeps its characters.
TEST_F(TodosCard, HoverButtonsLeaveTheTitleItsRoom)
{
    TodoItem late = todoOn(dayFromToday(-1), TodoScheduleKind::allDay);
    late.title = QStringLiteral("明天上午和产品团队开会");
    todos.upsertExternal(late);
    openCard();
    ASSERT_TRUE(listedRow(late.title));
    QQuickItem *title = part(late.title, QStringLiteral("todoTitle"));
    QQuickItem *due = part(late.title, QStringLiteral("todoDueLabel"));
    QQuickItem *done = part(late.title, QStringLiteral("todoCompleteButton"));
    ASSERT_TRUE(title && due && done);
    EXPECT_TRUE(due->isVisible());
    const double restingWidth = title->width();
    const double dueWidth = due->width();

    QTest::mouseMove(window(), centreOf(row(late.title)));
    ASSERT_TRUE(spinUntil([&] { return done->isVisible() && done->opacity() == 1; }, 2000));
    drainEvents();
    EXPECT_FALSE(due->isVisible());
    // Two 20-point buttons and their gaps come out of the row; the due label's
    // room (and its gap) goes back to the title.
    EXPECT_GE(title->width(), restingWidth - 48 + dueWidth) << title->width() << " of " << restingWidth;
    EXPECT_GE(title->width(), 4.5 * title->property("font").value<QFont>().pixelSize()) << "four characters at least";

    QTest::mouseMove(window(), QPoint(2, window()->height() - 2));
    EXPECT_TRUE(spinUntil([&] { return due->isVisible(); }, 2000));
}

// A row with steps, a time and a long title: the title gives way down to its
// first character and the ellipsis, which it keeps however many steps there
// are; the due label stays whole as long as the title can give, and in a row
// narrower still only the label's tail goes (elided, or the whole tail, the
// steps showing in the counter), never its time. The steps counter stays whole.
TEST_F(TodosCard, TheTitleGivesWayAndTheTimeStaysWhole)
{
    struct Case {
        const char *title;
        qint64 minute;
        int stepsDone;
        int steps;
        TodoRepeatRule repeat;
        bool dueWhole;
    };
    const Case cases[] = {
        {"准备周会材料并发给团队", 15 * 60, 1, 2, TodoRepeatRule::none, false},
        {"整理季度报表和发票", 9 * 60 + 5, 1, 3, TodoRepeatRule::daily, false},
        {"给客户回电话确认合同细节", 16 * 60 + 30, 0, 0, TodoRepeatRule::none, true},
        // Ten steps and more: the counter and the label's steps are wider.
        {"搬家前要做的十件事", -1, 0, 10, TodoRepeatRule::none, false},
        {"季度复盘与下季度计划", 9 * 60 + 5, 3, 10, TodoRepeatRule::daily, false},
        {"年终总结材料准备", 23 * 60 + 59, 10, 12, TodoRepeatRule::weekly, false},
    };
    QList<TodoItem> made;
    for (const Case &c : cases) {
        TodoItem todo = c.minute < 0 ? todoOn(todos.todayKey(), TodoScheduleKind::none)
                                     : todoOn(todos.todayKey(), TodoScheduleKind::timed, c.minute);
        todo.title = QString::fromUtf8(c.title);
        todo.repeatRule = c.repeat;
        for (int i = 0; i < c.steps; ++i)
            todo.checklist.append(TodoChecklistItem{QUuid::createUuid(), QStringLiteral("s"), i < c.stepsDone});
        todos.upsertExternal(todo);
        made << todo;
    }
    openCard();
    for (qsizetype i = 0; i < made.size(); ++i) {
        const Case &c = cases[i];
        const QString title = QString::fromUtf8(c.title);
        SCOPED_TRACE(c.title);
        ASSERT_TRUE(listedRow(title));
        QQuickItem *titleText = part(title, QStringLiteral("todoTitle"));
        QQuickItem *due = part(title, QStringLiteral("todoDueLabel"));
        QQuickItem *counter = part(title, QStringLiteral("todoStepsCounter"));
        ASSERT_TRUE(titleText && due && counter);
        EXPECT_EQ(counter->isVisible(), c.steps > 0);
        ASSERT_TRUE(spinUntil([&] { return !QQuickTest::qIsPolishScheduled(window()); }, 2000));
        const QString dueText = due->property("text").toString();
        const QString fullDue = IslandTodosCard::compactDue(made.at(i), todos.todayKey());
        EXPECT_TRUE(dueText == fullDue || dueText == fullDue.section(QStringLiteral(" · "), 0, 0))
            << dueText.toStdString() << " of " << fullDue.toStdString();
        const QFontMetricsF titleFont(titleText->property("font").value<QFont>());
        const QFontMetricsF dueFont(due->property("font").value<QFont>());
        const double titleLeast = titleFont.horizontalAdvance(title.left(1) + QStringLiteral("…"));
        EXPECT_TRUE(titleText->property("truncated").toBool()) << "the long title elides";
        EXPECT_GE(titleText->width(), std::floor(titleLeast));
        EXPECT_GE(titleText->property("contentWidth").toDouble(), titleLeast - 1) << "its first character shows";
        if (c.dueWhole) {
            EXPECT_FALSE(due->property("truncated").toBool())
                << dueText.toStdString() << " laid out " << due->width() << " of " << due->implicitWidth();
        }
        // A label that lost its tail: the title had given all it can.
        if (due->property("truncated").toBool()) {
            EXPECT_LE(titleText->width(), std::ceil(titleLeast) + 1);
        }
        // The time shows whole, with the ellipsis after it if the tail went.
        const QString time = dueText.section(QStringLiteral(" · "), 0, 0);
        EXPECT_GE(due->width(),
                  std::floor(dueFont.horizontalAdvance(time == dueText ? time : time + QStringLiteral(" · …"))))
            << "the time stays whole";
        EXPECT_GE(counter->width(), counter->implicitWidth());
        QQuickItem *line = row(title);
        EXPECT_LE(due->mapToItem(line, QPointF(due->width(), 0)).x(), line->width());
    }
}

// Swiping right past the threshold completes after the slide-out, left
// deletes; a short swipe springs back and changes nothing.
TEST_F(TodosCard, SwipesCompleteAndDelete)
{
    const TodoItem a = todos.add(QStringLiteral("买菜"));
    const TodoItem b = todos.add(QStringLiteral("跑步"));
    openCard();
    drag(row(QStringLiteral("买菜")), 40);
    store.clock.advance(TodoListModel::slideOutDelay);
    EXPECT_FALSE(todos.item(a.id)->isDone);
    EXPECT_EQ(todos.items().size(), 2);

    drag(row(QStringLiteral("买菜")), 100);
    EXPECT_FALSE(todos.item(a.id)->isDone); // not before the slide-out ends
    store.clock.advance(TodoListModel::slideOutDelay);
    EXPECT_TRUE(todos.item(a.id)->isDone);

    drag(row(QStringLiteral("跑步")), -100);
    store.clock.advance(TodoListModel::slideOutDelay);
    EXPECT_FALSE(todos.item(b.id));
}

// The field's focus is the island's text editing; the card going away with the
// field focused ends it.
TEST_F(TodosCard, FieldFocusIsTheIslandsTextEditing)
{
    openCard();
    QQuickItem *input = item(QStringLiteral("todoQuickAddInput"));
    clickItem(input);
    EXPECT_TRUE(input->hasActiveFocus());
    EXPECT_TRUE(app.islandTextEditing());
    input->setFocus(false);
    drainEvents();
    EXPECT_FALSE(app.islandTextEditing());
    clickItem(input);
    ASSERT_TRUE(app.islandTextEditing());
    collapse();
    ASSERT_TRUE(spinUntil([&] { return !app.islandTextEditing(); }, 3000));
}

// The card's title opens the todo page of the main window.
TEST_F(TodosCard, TitleOpensTheTodoPage)
{
    openCard();
    ASSERT_NE(app.selectedSidebar(), SidebarItem::todo);
    clickItem(item(QStringLiteral("islandTodosTitle")));
    EXPECT_EQ(app.selectedSidebar(), SidebarItem::todo);
}

} // namespace
