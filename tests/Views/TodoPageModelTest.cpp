#include "Views/Todo/TodoPageModel.h"
#include "Stores/TodoStore.h"
#include "Views/Todo/TodoDetailModel.h"

#include "support/EventLoop.h"
#include "support/ManualClock.h"
#include "support/QuietAppState.h"
#include "support/ScopedTimeZone.h"
#include "support/TempPreferences.h"

#include <QSignalSpy>

#include <functional>

#include <gtest/gtest.h>

namespace {

// 2027-01-15 08:00 UTC, a Friday.
const QString kToday = QStringLiteral("2027-01-15");
const QString kYesterday = QStringLiteral("2027-01-14");
const QString kTomorrow = QStringLiteral("2027-01-16");

// ---------------------------------------------------------------------------
// The page model over a real app state.

struct PageModelFixture : ::testing::Test {
    // Members are built in this order and destroyed in reverse. The zone is set before anything
    // works out a local day, the preferences and the clock exist before the app state that is
    // built on them, and the page goes away before the app state it points at.
    ScopedTimeZone utc{"UTC0"};
    TempPreferences preferences;
    ManualClock clock;
    std::unique_ptr<AppState> appState = makeQuietAppState(*preferences, clock);
    // Refers into the app state, so it is valid just as long as appState holds the same object.
    TodoStore &store = *appState->todos();
    TodoPageModel page;
    // Attached as soon as the page exists, so toasts from the whole test are collected. Nothing
    // clears it between steps, which is why some tests compare its size instead of the last text.
    QSignalSpy toasts{&page, &TodoPageModel::toast};

    void SetUp() override { page.setAppState(appState.get()); }

    TodoItem add(const QString &title, const QString &day, TodoScheduleKind kind = TodoScheduleKind::none,
                 std::optional<qint64> minute = std::nullopt)
    {
        return store.add(title, day, TodoPriority::normal, kind, minute);
    }
    QStringList shown(TodoSection section)
    {
        QStringList out;
        for (const TodoListEntry &e : page.tasks()->entries())
            if (!e.isHeader && TodoPageListModel::sectionOf(e) == section)
                out.append(e.item.title);
        return out;
    }
    // An empty string means no toast has been sent so far. An old toast stays the last one until
    // another arrives, so an unchanged text does not prove that nothing was sent.
    QString lastToast() const { return toasts.isEmpty() ? QString() : toasts.last().at(0).toString(); }
    static QString idOf(const TodoItem &t) { return t.id.toString(QUuid::WithoutBraces); }
    [[nodiscard]] TodoItem stored(const TodoItem &t) const { return store.item(t.id).value(); }
};

TEST_F(PageModelFixture, EachScopeListsItsSectionsAndTheSearchNarrowsOnlyTheList)
{
    add(QStringLiteral("逾期报告"), kYesterday, TodoScheduleKind::allDay);
    add(QStringLiteral("今天开会"), kToday, TodoScheduleKind::timed, 600);
    add(QStringLiteral("收件想法"), kToday);
    const TodoItem done = add(QStringLiteral("已交作业"), kToday);
    store.toggleDone(done.id);
    add(QStringLiteral("明天体检"), kTomorrow, TodoScheduleKind::allDay);

    struct Case {
        const char *scope;
        QStringList overdue, open, done;
    };
    const std::vector<Case> cases = {
        {"today", {"逾期报告"}, {"今天开会", "收件想法"}, {"已交作业"}},
        {"inbox", {}, {"收件想法"}, {}},
        {"all", {"逾期报告"}, {"今天开会", "逾期报告", "明天体检", "收件想法"}, {}},
        {"done", {}, {}, {"已交作业"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.scope);
        page.setScopeName(QString::fromUtf8(c.scope));
        EXPECT_EQ(shown(TodoSection::overdue), c.overdue);
        EXPECT_EQ(shown(TodoSection::open), c.open);
        EXPECT_EQ(shown(TodoSection::done), c.done);
    }

    page.setScopeName(QStringLiteral("today"));
    EXPECT_EQ(page.subtitle(), QStringLiteral("含 1 项逾期"));
    // Created after the switch to "today", so the one signal counted below belongs to the switch
    // from "today" to "done".
    QSignalSpy subtitle(&page, &TodoPageModel::countsChanged);
    page.setScopeName(QStringLiteral("done"));
    EXPECT_EQ(subtitle.count(), 1) << "the subtitle follows the scope";
    EXPECT_EQ(page.subtitle(), QStringLiteral("最近完成的任务"));
    page.setScopeName(QStringLiteral("today"));
    const QVariantList before = page.scopes();
    page.setSearchText(QStringLiteral("不存在"));
    EXPECT_TRUE(page.listEmpty());
    EXPECT_EQ(page.emptyTitle(), QStringLiteral("今天很清爽"));
    EXPECT_EQ(page.scopes(), before) << "the sidebar counts ignore the search";
    EXPECT_EQ(page.scopes()[0].toMap()[QStringLiteral("count")].toInt(), 3);
}

// The sidebar counts and the day strip are read once per change: they still
// follow each edit, and a new day without any edit.
TEST_F(PageModelFixture, SidebarCountsAndTheDayStripFollowEditsAndTheDate)
{
    const TodoItem today = add(QStringLiteral("今天开会"), kToday, TodoScheduleKind::allDay);
    add(QStringLiteral("明天体检"), kTomorrow, TodoScheduleKind::allDay);
    // Relies on the today scope being the first entry of scopes().
    const auto todayCount = [&] { return page.scopes()[0].toMap()[QStringLiteral("count")].toInt(); };
    const auto openOn = [&](const QString &key) {
        for (const QVariant &chip : page.dayStrip())
            if (chip.toMap()[QStringLiteral("key")] == key)
                return chip.toMap()[QStringLiteral("openCount")].toInt();
        return -1;
    };
    EXPECT_EQ(todayCount(), 1);
    EXPECT_EQ(openOn(kToday), 1);

    page.toggleItem(idOf(today));
    EXPECT_EQ(todayCount(), 0);
    EXPECT_EQ(openOn(kToday), 0);

    // Only the wall clock moves and the store is not edited, so counts kept from the last read
    // have to be dropped because of the date. Today becomes 2027-01-16; the strip then starts
    // three days earlier, on the 13th, and still has a chip for the 26th, ten days ahead.
    clock.setWallClock(clock.now().addDays(1));
    EXPECT_EQ(todayCount(), 1) << "tomorrow's todo is today's now";
    EXPECT_EQ(page.dayStrip()[0].toMap()[QStringLiteral("key")].toString(), QStringLiteral("2027-01-13"));
    EXPECT_EQ(openOn(QStringLiteral("2027-01-26")), 0) << "the strip reaches a day further";
}

// The island can move the selected day; the today scope still files new todos
// on today, so they show in the list the user is looking at.
TEST_F(PageModelFixture, TheTodayScopeAddsOnTodayWhateverDayIsSelected)
{
    store.setSelectedDayKey(QStringLiteral("2027-01-20"));
    page.submitQuickAdd(QStringLiteral("  买牛奶 "));
    EXPECT_EQ(lastToast(), QStringLiteral("已添加"));
    EXPECT_EQ(page.defaultDayKeyForAdd(), kToday);
    page.addTask(QStringLiteral("写周报"), page.defaultDayKeyForAdd(), false, QStringLiteral("none"), 9, 0);
    page.importSamples();
    for (const TodoItem &t : store.items())
        EXPECT_EQ(t.dayKey, kToday) << t.title.toStdString();
    // One from the quick add, one from addTask and four samples. The open section must show the
    // same six, so none of them may land on another day or in another section.
    EXPECT_EQ(store.items().size(), 6);
    EXPECT_EQ(shown(TodoSection::open).size(), 6);
    EXPECT_EQ(store.items().front().title, QStringLiteral("买牛奶"));

    // The scheduled scope files on the selected day.
    page.setScopeName(QStringLiteral("scheduled"));
    // The day is chosen after the scope is entered. The same kind of quick add now goes to the
    // 16th, where the today scope sent it to the 15th.
    page.selectDay(kTomorrow);
    page.submitQuickAdd(QStringLiteral("取快递"));
    EXPECT_EQ(store.items().last().dayKey, kTomorrow);
    EXPECT_EQ(page.openTitle(), QStringLiteral("1月16日 星期六"));
}

TEST_F(PageModelFixture, QuickAddParsesOnItsMarkersAndOnDayWords)
{
    struct Case {
        const char *scope;
        const char *text;
        qsizetype added;
        const char *toast;
        const char *day;
        std::optional<qint64> minute = std::nullopt; // the time read, when the text says one
    };
    const std::vector<Case> cases = {
        {"inbox", "整理书架", 1, "已添加", "2027-01-15"},
        {"done", "整理书架", 1, "已添加", "2027-01-15"},
        {"today", "下午3点 开会", 1, "已添加 1 条", "2027-01-15"},
        {"today", "买菜，做饭", 2, "已添加 2 条", "2027-01-15"},
        {"today", "10：30 站会", 1, "已添加 1 条", "2027-01-15", 630}, // the input method's colon
        {"today", "16：20开视频会", 1, "已添加 1 条", "2027-01-15", 980},
        {"scheduled", "写报告,校对", 2, "已添加 2 条", "2027-01-16"},
        // A day word files on the day it names, counted from today.
        {"today", "明天交报告", 1, "已添加 1 条", "2027-01-16"},
        {"scheduled", "下周一 例会", 1, "已添加 1 条", "2027-01-18"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // Empties the store so that the size, the first item and the day keys checked below come
        // from this case alone.
        store.setItems({});
        page.setScopeName(QString::fromUtf8(c.scope));
        if (page.scope() == TodoScope::scheduled)
            page.selectDay(kTomorrow);
        EXPECT_TRUE(page.submitQuickAdd(QString::fromUtf8(c.text)));
        // Stops the test on a wrong count, because front() further down needs a list that is not
        // empty.
        ASSERT_EQ(store.items().size(), c.added);
        EXPECT_EQ(lastToast(), QString::fromUtf8(c.toast));
        for (const TodoItem &t : store.items())
            EXPECT_EQ(t.dayKey, QString::fromUtf8(c.day));
        if (c.minute) {
            EXPECT_EQ(store.items().front().dueMinuteOfDay, c.minute);
        }
    }
    // Blank text must be refused silently. The number of toasts is compared because the last toast
    // of the loop is still there to be read.
    const qsizetype before = toasts.size();
    EXPECT_FALSE(page.submitQuickAdd(QStringLiteral("   ")));
    EXPECT_EQ(toasts.size(), before);
}

// While a search narrows the list the arrows are not offered, and a move
// finds its todo by identity in the store's own list.
TEST_F(PageModelFixture, ReorderingMovesTheTodoItNamesEvenUnderASearch)
{
    // Added in this order, the three get the sort orders 0, 1 and 2, which the moves below are
    // measured against.
    const TodoItem a = add(QStringLiteral("写提纲"), kToday);
    const TodoItem b = add(QStringLiteral("买菜"), kToday);
    const TodoItem c = add(QStringLiteral("写正文"), kToday);
    page.setReorderMode(true);
    EXPECT_TRUE(page.showsReorderArrows());
    page.setSearchText(QStringLiteral("写"));
    EXPECT_FALSE(page.showsReorderArrows());
    EXPECT_EQ(shown(TodoSection::open), (QStringList{"写提纲", "写正文"}));

    // Moving 写提纲 down swaps it with its neighbour in the whole list, 买菜,
    // and never moves 买菜 in its place.
    page.moveDown(idOf(a), QStringLiteral("open"));
    EXPECT_EQ(stored(b).sortOrder, 0);
    EXPECT_EQ(stored(a).sortOrder, 1);
    // 写正文 is the next row visible under the search, yet its order stays 2. The neighbour is
    // therefore taken from the unfiltered list and not from the rows on screen.
    EXPECT_EQ(stored(c).sortOrder, 2);
    page.setSearchText({});
    EXPECT_EQ(shown(TodoSection::open), (QStringList{"买菜", "写提纲", "写正文"}));
    // Both ends of the section: with the search cleared the order is 买菜, 写提纲, 写正文, and a move past
    // either end must leave the sort orders as they are.
    page.moveUp(idOf(b), QStringLiteral("open"));
    EXPECT_EQ(stored(b).sortOrder, 0) << "the first cannot move up";
    page.moveDown(idOf(c), QStringLiteral("open"));
    EXPECT_EQ(stored(c).sortOrder, 2) << "the last cannot move down";

    page.setScopeName(QStringLiteral("inbox"));
    EXPECT_FALSE(page.reorderMode()) << "a scope change leaves reorder mode";
}

// What a view shows of each row's place: read when the row is made and again
// only when the model announces it changed, as a list view does.
class ShownPlaces {
public:
    explicit ShownPlaces(TodoPageListModel &model) : m_model(model)
    {
        // Starts from the rows the model already has; from here on the copy changes through the
        // handlers below.
        reset();
        QObject::connect(&model, &QAbstractItemModel::modelReset, [this] { reset(); });
        // The signal comes once the rows are in the model, so they can be read at their new
        // positions. Going upwards keeps the copy's indexes in step when several rows arrive
        // together.
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, [this](const QModelIndex &, int first, int last) {
            for (int r = first; r <= last; ++r)
                m_rows.insert(r, read(r));
        });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved,
                         [this](const QModelIndex &, int first, int last) { m_rows.remove(first, last - first + 1); });
        // Qt gives the destination as the row to insert before, counted before the move, while
        // QList::move wants the final index. Moving row 1 below row 2 reports 3, which becomes 2;
        // a move upwards needs no correction. One row per move is assumed.
        QObject::connect(&model, &QAbstractItemModel::rowsMoved,
                         [this](const QModelIndex &, int from, int, const QModelIndex &, int to) {
                             m_rows.move(from, to > from ? to - 1 : to);
                         });
        // An empty role list means that any role may have changed, so it counts as an announcement
        // of the place too. A change that names other roles is ignored, and the row keeps its old
        // place text.
        QObject::connect(&model, &QAbstractItemModel::dataChanged,
                         [this](const QModelIndex &first, const QModelIndex &last, const QList<int> &roles) {
                             if (!roles.isEmpty() && !roles.contains(TodoPageListModel::SectionIndexRole) &&
                                 !roles.contains(TodoPageListModel::SectionSizeRole))
                                 return;
                             for (int r = first.row(); r <= last.row(); ++r)
                                 m_rows[r] = read(r);
                         });
    }
    [[nodiscard]] QStringList shown() const { return m_rows; }
    // Reads the model directly, without the kept copy. Comparing it with shown() reveals a place
    // that changed without a signal.
    [[nodiscard]] QStringList current() const
    {
        QStringList out;
        for (int r = 0; r < m_model.rowCount(); ++r)
            out.append(read(r));
        return out;
    }

private:
    // The todo's title with its place, "title 1/3" (headers: "# count").
    [[nodiscard]] QString read(int row) const
    {
        // The section index counts from zero and is shown from one, so the second of three rows
        // reads "买菜 2/3". A header has no place of its own and shows the size of its section.
        const QModelIndex i = m_model.index(row);
        if (i.data(TodoListModel::IsHeaderRole).toBool())
            return QStringLiteral("# %1").arg(i.data(TodoPageListModel::SectionSizeRole).toInt());
        return QStringLiteral("%1 %2/%3")
            .arg(i.data(TodoListModel::TitleRole).toString())
            .arg(i.data(TodoPageListModel::SectionIndexRole).toInt() + 1)
            .arg(i.data(TodoPageListModel::SectionSizeRole).toInt());
    }
    void reset()
    {
        m_rows.clear();
        for (int r = 0; r < m_model.rowCount(); ++r)
            m_rows.append(read(r));
    }
    TodoPageListModel &m_model;
    QStringList m_rows;
};

// The reorder arrows of a row follow its place and its section's length: every
// row whose place or section changed is announced, also when only a row beside
// it came or went (a todo added at the end leaves the one above it movable down).
TEST_F(PageModelFixture, EveryRowsPlaceInItsSectionIsAnnouncedWhenItChanges)
{
    const TodoItem a = add(QStringLiteral("写提纲"), kToday);
    const TodoItem b = add(QStringLiteral("买菜"), kToday);
    page.setReorderMode(true);
    ShownPlaces view(*page.tasks());
    const auto titled = [&](const QString &title) {
        for (const TodoItem &t : store.items())
            if (t.title == title)
                return t.id;
        return QUuid();
    };
    const struct {
        const char *step;
        std::function<void()> run;
        QStringList shown;
    } steps[] = {
        {"add at the end",
         [&] { add(QStringLiteral("写正文"), kToday); },
         {"# 3", "写提纲 1/3", "买菜 2/3", "写正文 3/3"}},
        {"quick add",
         [&] { ASSERT_TRUE(page.submitQuickAdd(QStringLiteral("交报告"))); },
         {"# 4", "写提纲 1/4", "买菜 2/4", "写正文 3/4", "交报告 4/4"}},
        {"remove the last",
         [&] { store.remove(titled(QStringLiteral("交报告"))); },
         {"# 3", "写提纲 1/3", "买菜 2/3", "写正文 3/3"}},
        {"complete the first", [&] { store.toggleDone(a.id); }, {"# 2", "买菜 1/2", "写正文 2/2", "# 1", "写提纲 1/1"}},
        {"move down",
         [&] { page.moveDown(idOf(b), QStringLiteral("open")); },
         {"# 2", "写正文 1/2", "买菜 2/2", "# 1", "写提纲 1/1"}},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.step);
        step.run();
        drainEvents();
        // First the model itself must hold the right places; then the copy fed by signals must
        // agree with it. If just the second check fails, the data is right but an announcement is
        // absent.
        EXPECT_EQ(view.current(), step.shown);
        EXPECT_EQ(view.shown(), view.current()) << "a row's place changed unannounced";
    }
}

// A view that keeps every role of every row, read when the row comes and
// again only for the roles the model announces, as a list view does. It notes
// the todos whose rows came, went, moved or were announced with more than
// their place in the section.
class FollowingView {
public:
    explicit FollowingView(TodoPageListModel &model) : m_model(model)
    {
        // Reads each row in full before the handlers are connected, so later differences can come
        // from signals alone.
        for (int r = 0; r < model.rowCount(); ++r)
            m_rows.append(readRow(model, r));
        // A reset is just recorded and the rows are not read again, since a reset already counts
        // as a failure for the caller.
        QObject::connect(&model, &QAbstractItemModel::modelReset, &m_context, [this] { m_reset = true; });
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &m_context,
                         [this](const QModelIndex &, int first, int last) {
                             for (int r = first; r <= last; ++r) {
                                 m_rows.insert(r, readRow(m_model, r));
                                 noteTouched(r);
                             }
                         });
        // The titles have to be read while the rows are still in the model; after the removal the
        // same index would name another row. The copy itself is shortened in the handler for
        // rowsRemoved.
        QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved, &m_context,
                         [this](const QModelIndex &, int first, int last) {
                             for (int r = first; r <= last; ++r)
                                 noteTouched(r);
                         });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &m_context,
                         [this](const QModelIndex &, int first, int last) { m_rows.remove(first, last - first + 1); });
        QObject::connect(&model, &QAbstractItemModel::rowsMoved, &m_context,
                         [this](const QModelIndex &, int from, int, const QModelIndex &, int to) {
                             // Same conversion of Qt's destination row as in ShownPlaces: a move
                             // downwards lands one row before the reported destination. The
                             // touched title is then read at the landing row.
                             m_rows.move(from, to > from ? to - 1 : to);
                             noteTouched(to > from ? to - 1 : to);
                         });
        QObject::connect(&model, &QAbstractItemModel::dataChanged, &m_context,
                         [this](const QModelIndex &first, const QModelIndex &last, const QList<int> &roles) {
                             // With no roles named, every role the model knows is read again. Such
                             // a signal also counts as a touch, because it covers more than the
                             // index, the size and the count.
                             const QList<int> read = roles.isEmpty() ? m_model.roleNames().keys() : roles;
                             const bool placeOnly = std::all_of(read.cbegin(), read.cend(), [](int role) {
                                 return role == TodoPageListModel::SectionIndexRole ||
                                        role == TodoPageListModel::SectionSizeRole || role == TodoListModel::CountRole;
                             });
                             for (int r = first.row(); r <= last.row(); ++r) {
                                 // Refreshes just the announced roles. A role that changed without
                                 // being named keeps its old value in the copy, which later
                                 // differs from the list built afresh.
                                 for (int role : read)
                                     m_rows[r][role] = m_model.index(r).data(role);
                                 if (!placeOnly)
                                     noteTouched(r);
                             }
                         });
    }
    using Row = QMap<int, QVariant>;
    static Row readRow(const TodoPageListModel &model, int r)
    {
        Row row;
        for (int role : model.roleNames().keys())
            row[role] = model.index(r).data(role);
        return row;
    }
    // Each row as "title place/size" with the rest of its roles.
    static QStringList text(const QList<Row> &rows)
    {
        QStringList out;
        for (const Row &row : rows) {
            QStringList roles;
            // A QMap is walked in key order, so two equal rows give the same text and the joined
            // strings can be compared.
            for (auto it = row.cbegin(); it != row.cend(); ++it)
                roles.append(it.value().toString());
            out.append(QStringLiteral("%1 %2/%3 [%4]")
                           .arg(row[TodoListModel::TitleRole].toString())
                           .arg(row[TodoPageListModel::SectionIndexRole].toInt() + 1)
                           .arg(row[TodoPageListModel::SectionSizeRole].toInt())
                           .arg(roles.join(QLatin1Char(','))));
        }
        return out;
    }
    // The same text form for rows read straight from a model, to be compared with what shown()
    // gives.
    static QStringList textOf(const TodoPageListModel &model)
    {
        QList<Row> rows;
        for (int r = 0; r < model.rowCount(); ++r)
            rows.append(readRow(model, r));
        return text(rows);
    }
    [[nodiscard]] QStringList shown() const { return text(m_rows); }
    [[nodiscard]] bool wasReset() const { return m_reset; }
    // The titles of the todos touched since the last call.
    QStringList takeTouched()
    {
        QStringList out = m_touched.values();
        // A set has no fixed order; sorting gives the caller the same sequence on each run.
        out.sort();
        m_touched.clear();
        return out;
    }

private:
    void noteTouched(int r)
    {
        const QModelIndex i = m_model.index(r);
        if (!i.data(TodoListModel::IsHeaderRole).toBool())
            m_touched.insert(i.data(TodoListModel::TitleRole).toString());
    }
    TodoPageListModel &m_model;
    // A view is made for each step while the page's model lives on, so handlers without this
    // context would still be called after their view is gone.
    QObject m_context; // the connections end with the view
    QList<Row> m_rows;
    QSet<QString> m_touched;
    bool m_reset = false;
};

// A change of one todo among many touches its row alone, in whichever section
// it leaves, joins or moves in (a section appearing or emptying with it), while
// the rows around it are announced only with their place; a view that follows
// the signals stays equal to the list built afresh.
TEST_F(PageModelFixture, OneTodoChangedAmongManyTouchesItsRowsAlone)
{
    const auto addAt = [&](const QString &title, const QString &day, TodoScheduleKind kind) {
        clock.advance(std::chrono::seconds(1)); // the done list is ordered by creation
        return add(title, day, kind).id;
    };
    QHash<QString, QUuid> ids;
    for (int i = 0; i < 3; ++i)
        ids.insert(QStringLiteral("逾期%1").arg(i),
                   addAt(QStringLiteral("逾期%1").arg(i), kYesterday, TodoScheduleKind::allDay));
    for (int i = 0; i < 30; ++i)
        ids.insert(QStringLiteral("今天%1").arg(i),
                   addAt(QStringLiteral("今天%1").arg(i), kToday,
                         i % 3 == 0 ? TodoScheduleKind::allDay : TodoScheduleKind::none));
    for (int i = 0; i < 5; ++i)
        ids.insert(QStringLiteral("明天%1").arg(i),
                   addAt(QStringLiteral("明天%1").arg(i), kTomorrow, TodoScheduleKind::allDay));
    // Made repeating before the steps begin, so that completing it in the "all" scope brings up
    // its next occurrence. That one has the same title, hence a single name in the touched list of
    // that step.
    store.updateRepeat(ids[QStringLiteral("今天7")], TodoRepeatRule::daily);
    const auto idNamed = [&](const char *title) {
        return ids[QString::fromUtf8(title)].toString(QUuid::WithoutBraces);
    };
    const auto toggle = [&](const char *title) { page.toggleItem(idNamed(title)); };

    // The steps share one store and run in order. 逾期1 can be undone later because an earlier step
    // completed it, and the overdue section can appear anew because three steps emptied it. A swap
    // of two neighbours may be announced as a move of either one, so the move step allows both
    // titles.
    const struct {
        const char *step;
        const char *scope;
        const char *search;
        std::function<void()> run;
        QStringList touched; // the titles whose rows may be touched
    } steps[] = {
        {"the first of today done: the done section appears", "today", "", [&] { toggle("今天0"); }, {"今天0"}},
        {"the last of today done", "today", "", [&] { toggle("今天29"); }, {"今天29"}},
        {"done again undone: back to its place at the top", "today", "", [&] { toggle("今天0"); }, {"今天0"}},
        {"the first overdue done", "today", "", [&] { toggle("逾期0"); }, {"逾期0"}},
        {"the last overdue done", "today", "", [&] { toggle("逾期2"); }, {"逾期2"}},
        {"the overdue section empties", "today", "", [&] { toggle("逾期1"); }, {"逾期1"}},
        {"the done section empties", "today", "", [&] { toggle("今天29"); }, {"今天29"}},
        {"a title edited in place",
         "today",
         "",
         [&] { store.updateTitle(ids[QStringLiteral("今天5")], QStringLiteral("今天5改")); },
         {"今天5改"}},
        {"moved down one place",
         "today",
         "",
         [&] { page.moveDown(idNamed("今天3"), QStringLiteral("open")); },
         {"今天3", "今天4"}},
        {"moved to yesterday: the overdue section appears",
         "today",
         "",
         [&] {
             store.updateSchedule(ids[QStringLiteral("今天6")], kYesterday, std::nullopt, TodoScheduleKind::allDay,
                                  std::nullopt);
         },
         {"今天6"}},
        {"a repeating one done: its next one comes tomorrow", "all", "", [&] { toggle("今天7"); }, {"今天7"}},
        {"an overdue one undone, listed twice", "all", "", [&] { toggle("逾期1"); }, {"逾期1"}},
        {"another day's last done", "scheduled", "", [&] { toggle("明天4"); }, {"明天4"}},
        {"done under a search", "today", "2", [&] { toggle("今天12"); }, {"今天12"}},
        {"undone in the done scope", "done", "", [&] { toggle("今天12"); }, {"今天12"}},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.step);
        // Scope, search and day are set before the view is made, so the rows replaced by switching
        // are not counted as touched by the step.
        page.setScopeName(QString::fromUtf8(step.scope));
        page.setSearchText(QString::fromUtf8(step.search));
        if (page.scope() == TodoScope::scheduled)
            page.selectDay(kTomorrow);
        FollowingView view(*page.tasks());
        step.run();
        drainEvents();
        // A second page on the same app state builds its list in one go, with no history of
        // changes. It gets the scope and the search but not the selected day, which has to reach
        // it through the shared app state.
        TodoPageModel fresh;
        fresh.setAppState(appState.get());
        fresh.setScopeName(page.scopeName());
        fresh.setSearchText(page.searchText());
        EXPECT_FALSE(view.wasReset());
        const std::string built = FollowingView::textOf(*fresh.tasks()).join(QLatin1Char('\n')).toStdString();
        // The copy built from signals and the page's own list are both held against the fresh one.
        // If the copy alone differs, a signal was absent or incomplete; if both differ, the
        // updated list itself is wrong.
        EXPECT_EQ(view.shown().join(QLatin1Char('\n')).toStdString(), built);
        EXPECT_EQ(FollowingView::textOf(*page.tasks()).join(QLatin1Char('\n')).toStdString(), built);
        // The allowed titles are an upper limit: a touched title outside them fails, while one
        // that was not touched is left to the comparisons above.
        for (const QString &title : view.takeTouched())
            EXPECT_TRUE(step.touched.contains(title)) << title.toStdString() << " was touched";
    }
}

TEST_F(PageModelFixture, MultiSelectActsOnTheVisibleOpenTodosAndClosesAnInspectedOne)
{
    const TodoItem a = add(QStringLiteral("甲"), kToday);
    const TodoItem b = add(QStringLiteral("乙"), kToday);
    add(QStringLiteral("丙"), kToday);
    const TodoItem d = add(QStringLiteral("丁"), kToday);
    store.toggleDone(d.id);
    page.setMultiSelectMode(true);
    page.setSearchText(QStringLiteral("甲"));
    page.selectAllVisible();
    EXPECT_EQ(page.selectedIds(), QStringList{idOf(a)});
    page.setSearchText({});
    page.selectAllVisible();
    EXPECT_EQ(page.selection().size(), 3) << "done todos are never selected";

    page.setInspectorItemId(idOf(b));
    page.deleteSelected();
    EXPECT_EQ(lastToast(), QStringLiteral("已删除 3 项"));
    EXPECT_TRUE(page.inspectorItemId().isEmpty());
    EXPECT_FALSE(page.multiSelectMode());
    EXPECT_EQ(store.items().size(), 1);
}

// A swipe's action runs 0.12 s after the release, by the todo's id; a todo
// deleted meanwhile is left alone and no toast claims otherwise.
TEST_F(PageModelFixture, ASwipedActionLandsLaterAndSkipsATodoThatIsGone)
{
    const TodoItem a = add(QStringLiteral("甲"), kToday);
    const TodoItem b = add(QStringLiteral("乙"), kToday);
    page.swipeComplete(idOf(a));
    page.swipeDelete(idOf(b));
    // The manual clock has not moved since the swipe, so the delayed action cannot be due yet.
    EXPECT_FALSE(stored(a).isDone) << "not before the slide-out";
    store.remove(b.id);
    const qsizetype before = toasts.size();
    // Both swipes fall due at this moment, but 乙 was removed in between. One more toast is
    // expected, not two, and it belongs to 甲.
    clock.advance(std::chrono::milliseconds(120));
    drainEvents();
    EXPECT_TRUE(stored(a).isDone);
    EXPECT_EQ(toasts.size(), before + 1);
    EXPECT_EQ(lastToast(), QStringLiteral("已完成"));
}

// ---------------------------------------------------------------------------
// The detail panel.

struct DetailFixture : PageModelFixture {
    // Belongs to the derived fixture, so it is destroyed before the app state in the base that it
    // points at.
    TodoDetailModel detail;
    void SetUp() override
    {
        // The base set-up has to be called by hand, because this override replaces it; without the
        // call the page would have no app state.
        PageModelFixture::SetUp();
        detail.setAppState(appState.get());
    }
};

TEST_F(DetailFixture, SwitchingTodosReloadsAndASaveWritesOnlyWhatWasEdited)
{
    // 615 minutes after midnight is 10 * 60 + 15, which the panel must split into hour 10 and
    // minute 15.
    const TodoItem a = add(QStringLiteral("甲"), kToday, TodoScheduleKind::timed, 615);
    const TodoItem b = add(QStringLiteral("乙"), kTomorrow);
    detail.setItemId(idOf(a));
    EXPECT_EQ(detail.hour(), 10);
    EXPECT_EQ(detail.minute(), 15);
    detail.setTitle(QStringLiteral("甲改"));
    detail.setImportant(true);

    // Pointing the panel at another todo shows that todo, unsaved edits gone.
    detail.setItemId(idOf(b));
    EXPECT_EQ(detail.title(), QStringLiteral("乙"));
    EXPECT_FALSE(detail.important());
    EXPECT_EQ(detail.schedule(), QStringLiteral("none"));
    EXPECT_EQ(detail.hour(), 9) << "a todo without a time starts at 9:00";
    EXPECT_EQ(detail.dayKey(), kTomorrow);

    // Meanwhile the list renames 乙; the panel edits only its repeat rule.
    store.updateTitle(b.id, QStringLiteral("乙（列表改）"));
    // The panel loaded 乙 before the rename. If a save wrote back the fields that were not edited,
    // the old title could replace the one set from the list.
    detail.setRepeatRule(QStringLiteral("daily"));
    detail.save();
    EXPECT_EQ(stored(b).title, QStringLiteral("乙（列表改）")) << "an untouched field is not written back";
    EXPECT_EQ(stored(b).repeatRule, TodoRepeatRule::daily);
    EXPECT_EQ(stored(b).priority, TodoPriority::normal);
    EXPECT_EQ(stored(a).title, QStringLiteral("甲"));
    EXPECT_EQ(stored(a).priority, TodoPriority::normal);
    EXPECT_EQ(detail.title(), QStringLiteral("乙（列表改）")) << "after saving the panel shows what is stored";
}

TEST_F(DetailFixture, ScheduleEditsFollowTheStoreRules)
{
    const TodoItem a = add(QStringLiteral("甲"), kToday, TodoScheduleKind::timed, 615);
    detail.setItemId(idOf(a));
    // Just the minute is edited; the hour comes from the loaded time, so the saved value is 10 *
    // 60 + 20 = 620.
    detail.setMinute(20);
    detail.save();
    EXPECT_EQ(stored(a).dueMinuteOfDay, 620);

    // Going from timed to all-day has to drop the stored time as well, so the 620 saved above must
    // not remain.
    detail.setSchedule(QStringLiteral("allDay"));
    detail.setDayKey(kTomorrow);
    detail.save();
    EXPECT_EQ(stored(a).scheduleKind, TodoScheduleKind::allDay);
    EXPECT_FALSE(stored(a).dueMinuteOfDay);
    EXPECT_EQ(stored(a).dayKey, kTomorrow);

    // Steps change only on save; a blank step is refused.
    EXPECT_FALSE(detail.addStep(QStringLiteral("  ")));
    EXPECT_TRUE(detail.addStep(QStringLiteral(" 订票 ")));
    EXPECT_TRUE(detail.addStep(QStringLiteral("收拾")));
    // The step has an id before it is saved, so it can be ticked off while it still lives in the
    // panel alone.
    detail.toggleStep(detail.checklist()[0].toMap()[QStringLiteral("id")].toString());
    EXPECT_EQ(detail.checklistDone(), 1);
    EXPECT_TRUE(stored(a).checklist.isEmpty());
    detail.save();
    // The size is asserted first because the next lines index into the list. The stored title has
    // lost the blanks it was typed with, and the tick made before saving is kept.
    ASSERT_EQ(stored(a).checklist.size(), 2);
    EXPECT_EQ(stored(a).checklist[0].title, QStringLiteral("订票"));
    EXPECT_TRUE(stored(a).checklist[0].isDone);

    // A title of blanks blocks saving, and calling save() anyway leaves the stored title as it
    // was.
    detail.setTitle(QStringLiteral("   "));
    EXPECT_FALSE(detail.canSave());
    detail.save();
    EXPECT_EQ(stored(a).title, QStringLiteral("甲"));

    // Deleting takes effect at once, without a save, even though the panel still holds the unsaved
    // blank title.
    detail.deleteTodo();
    EXPECT_FALSE(store.item(a.id));
    EXPECT_FALSE(detail.exists());
}

} // namespace
