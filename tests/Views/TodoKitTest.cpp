#include "Platform/Calendars/VdirCalendarBackend.h"
#include "Stores/AppState.h"
#include "Stores/TodoStore.h"
#include "Stores/TodoSyncService.h"
#include "Theme/TL.h"
#include "Views/TodoKit/TodoListModel.h"
#include "Views/TodoKit/TulnTodoStyle.h"
#include "Views/TodoKit/TulnTodoSwipe.h"

#include "support/EventLoop.h"
#include "support/QuickItems.h"
#include "support/QuietAppState.h"
#include "support/TestAppSettings.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

namespace {

TEST(TulnTodoVisual, ShortDayLabel)
{
    struct Case {
        const char *key;
        const char *today;
        const char *label;
    };
    const Case cases[] = {
        {"2026-03-07", "2026-03-07", "今天"},
        {"not a date", "not a date", "今天"}, // equality wins, date or not
        {"2026-11-30", "2026-03-07", "11/30"},
        {"2026-3-7", "2026-03-07", "3/7"},
        {"2026--30", "2026-03-07", "2026--30"}, // two pieces
        {"20260307", "2026-03-07", "20260307"},
        {"2026-03-07-01", "2026-03-07", "2026-03-07-01"},
        {"", "2026-03-07", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TulnTodoVisual::shortDayLabel(QString::fromUtf8(c.key), QString::fromUtf8(c.today)),
                  QString::fromUtf8(c.label))
            << c.key;
}

TEST(TulnTodoVisual, OverdueWinsOverPriorityAndTheIslandUsesPalm)
{
    using enum TulnTodoSurfaceStyle;
    for (TulnTodoSurfaceStyle style : {mainWindow, islandDark}) {
        EXPECT_EQ(TulnTodoVisual::priorityColor(TodoPriority::important, true, style),
                  TulnTodoStyle::overdueAccent(style));
        EXPECT_EQ(TulnTodoVisual::priorityColor(TodoPriority::important, false, style),
                  TulnTodoStyle::importantAccent(style));
        EXPECT_EQ(TulnTodoVisual::priorityColor(TodoPriority::normal, false, style),
                  TulnTodoStyle::normalAccent(style));
    }
    EXPECT_EQ(TulnTodoStyle::normalAccent(islandDark), TL::withOpacity(TL::palm(), 0.9));
    EXPECT_EQ(TulnTodoStyle::normalAccent(mainWindow), TL::lagoon());
    EXPECT_EQ(TulnTodoStyle::checkboxStroke(islandDark, true), TL::palm());
    EXPECT_EQ(TulnTodoStyle::checkboxStroke(mainWindow, true), TL::lagoon());
    EXPECT_EQ(TulnTodoStyle::checkboxFill(mainWindow, false).alpha(), 0);
    EXPECT_EQ(TulnTodoStyle::checkboxFill(islandDark, false).alpha(), 0);
}

// The quick-add field is a stop of Tab only where its caller says so: the todo
// page does, the island's card (whose window takes the keyboard only on
// request) does not.
TEST(TulnTodoQuickAddField, IsAStopOfTabOnlyWhereItsCallerSaysSo)
{
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    for (const bool tabStop : {false, true}) {
        SCOPED_TRACE(tabStop);
        QQmlComponent component(&engine);
        component.setData(QStringLiteral("import Corvane\nTulnTodoQuickAddField { style: TulnTodoSurface.Style.%1; "
                                         "tabStop: %2 }")
                              .arg(tabStop ? QStringLiteral("mainWindow") : QStringLiteral("islandDark"),
                                   tabStop ? QStringLiteral("true") : QStringLiteral("false"))
                              .toUtf8(),
                          QUrl());
        std::unique_ptr<QQuickItem> field(qobject_cast<QQuickItem *>(component.create()));
        ASSERT_TRUE(field) << component.errorString().toStdString();
        QQuickItem *input = findItem(field.get(), QStringLiteral("todoQuickAddInput"));
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(input->activeFocusOnTab(), tabStop);
    }
    // Unset, it is none.
    QQmlComponent component(&engine);
    component.setData("import Corvane\nTulnTodoQuickAddField {}", QUrl());
    std::unique_ptr<QQuickItem> field(qobject_cast<QQuickItem *>(component.create()));
    ASSERT_TRUE(field) << component.errorString().toStdString();
    EXPECT_FALSE(findItem(field.get(), QStringLiteral("todoQuickAddInput"))->activeFocusOnTab());
}

// A drag moves the row only when mostly horizontal, at most 120 either way,
// leftwards only when it can be deleted; releasing at 72 or more acts.
TEST(TulnTodoSwipe, DragAndReleaseRules)
{
    using TulnTodoSwipe::dragOffset;
    struct Drag {
        double dx, dy;
        bool enabled, deletable;
        std::optional<double> offset;
    };
    const Drag drags[] = {
        {100, 80, true, true, 100},                                                // 100 > 92
        {90, 80, true, true, std::nullopt},                                        // 90 <= 92
        {0, 200, true, true, std::nullopt},                                        // vertical
        {200, 0, true, false, 120},                                                // held at 120
        {-200, 0, true, true, -120},         {-100, 0, true, false, std::nullopt}, // no delete: left drags do nothing
        {100, 0, false, true, std::nullopt},                                       // swiping off
    };
    for (const Drag &d : drags)
        EXPECT_EQ(dragOffset(d.dx, d.dy, d.enabled, d.deletable), d.offset) << d.dx << "," << d.dy;

    using enum TulnTodoSwipe::Release;
    struct Let {
        double offset;
        bool deletable;
        TulnTodoSwipe::Release release;
    };
    const Let releases[] = {{72, false, complete},    {71.5, true, springBack}, {-72, true, remove},
                            {-72, false, springBack}, {120, true, complete},    {0, true, springBack}};
    for (const Let &r : releases)
        EXPECT_EQ(TulnTodoSwipe::release(r.offset, r.deletable), r.release) << r.offset;
}

// A list whose next entries the test sets, over the real store.
class ScriptedTodoList : public TodoListModel {
public:
    QList<TodoListEntry> next;

protected:
    QList<TodoListEntry> buildEntries() const override { return next; }
};

class TodoListModelTest : public ::testing::Test {
protected:
    TestAppSettings store;
    std::unique_ptr<AppState> state = makeQuietAppState(*store.prefs, store.clock);
    TodoStore &todos = *state->todos();

    static QList<TodoListEntry> entriesOf(const QString &keys)
    {
        QList<TodoListEntry> out;
        for (const QChar k : keys) {
            if (k.isUpper()) {
                out.append(TodoListEntry::header(QString(k), 1));
                continue;
            }
            TodoItem t;
            t.id = QUuid::fromString(QStringLiteral("00000000-0000-0000-0000-0000000000") +
                                     QString::number(k.unicode(), 16));
            t.title = QString(k);
            out.append(TodoListEntry::todo(t));
        }
        return out;
    }
    static QString keysOf(const TodoListModel &m)
    {
        QString out;
        for (int r = 0; r < m.rowCount(); ++r)
            out += m.data(m.index(r), TodoListModel::TitleRole).toString();
        return out;
    }
};

// Each new list is applied by identity: rows that stay keep their persistent
// index (so their delegates survive), nothing resets, and the rows end in the
// new order.
TEST_F(TodoListModelTest, AppliesEachListByIdentityWithoutReset)
{
    ScriptedTodoList model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.setAppState(state.get());

    const QStringList steps = {QStringLiteral("Aabc"),    QStringLiteral("Aabcdefg"), QStringLiteral("Agfedcba"),
                               QStringLiteral("Bbd"),     QStringLiteral("Abxdy"),    QStringLiteral("yxAdb"),
                               QStringLiteral(""),        QStringLiteral("Aa"),       QStringLiteral("Babcdefgh"),
                               QStringLiteral("hBgacfde")};
    for (const QString &step : steps) {
        QHash<QString, QPersistentModelIndex> kept;
        for (int r = 0; r < model.rowCount(); ++r)
            kept.insert(keysOf(model).mid(r, 1), QPersistentModelIndex(model.index(r)));
        model.next = entriesOf(step);
        model.refresh();
        EXPECT_EQ(keysOf(model), step);
        for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
            if (!step.contains(it.key()))
                EXPECT_FALSE(it.value().isValid()) << it.key().toStdString();
            else if (it.value().isValid())
                EXPECT_EQ(it.value().data(TodoListModel::TitleRole).toString(), it.key())
                    << step.toStdString() << " " << it.key().toStdString();
            else
                ADD_FAILURE() << "row of " << it.key().toStdString() << " was rebuilt at " << step.toStdString();
        }
    }
    EXPECT_EQ(resets.count(), 0);
}

// An edit of a listed todo changes its row in place.
TEST_F(TodoListModelTest, AnEditChangesTheRowInPlace)
{
    ScriptedTodoList model;
    model.setAppState(state.get());
    model.next = entriesOf(QStringLiteral("ab"));
    model.refresh();
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.next[1].item.isDone = true;
    model.next[1].dueText = QStringLiteral("逾期");
    model.refresh();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].value<QModelIndex>().row(), 1);
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_TRUE(model.data(model.index(1), TodoListModel::IsDoneRole).toBool());
    model.refresh(); // the same list again: no signal
    EXPECT_EQ(changed.count(), 1);
}

// A view that copies rows only as the signals say stays equal to the model
// while changed rows are announced in runs around moves and inserts; a run of
// changed rows (a section renumbered) is one signal.
TEST_F(TodoListModelTest, ChangedRowsAreAnnouncedInRunsThatKeepAViewRight)
{
    ScriptedTodoList model;
    model.setAppState(state.get());
    const auto rowText = [&](int r) {
        return model.data(model.index(r), TodoListModel::TitleRole).toString() + QLatin1Char('|') +
               model.data(model.index(r), TodoListModel::DueTextRole).toString();
    };
    QStringList view;
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&](const QModelIndex &, int first, int last) {
        for (int r = first; r <= last; ++r)
            view.insert(r, rowText(r));
    });
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved,
                     [&](const QModelIndex &, int first, int last) { view.remove(first, last - first + 1); });
    QObject::connect(&model, &QAbstractItemModel::rowsMoved,
                     [&](const QModelIndex &, int from, int, const QModelIndex &, int to) {
                         view.move(from, to > from ? to - 1 : to);
                     });
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&](const QModelIndex &top, const QModelIndex &bottom) {
        for (int r = top.row(); r <= bottom.row(); ++r)
            view[r] = rowText(r);
    });

    // The list's keys, and the todos whose due text is new in this step.
    struct Step {
        const char *keys;
        const char *edited;
        int signals; // dataChanged signals expected; -1: any number (moves split the runs)
    };
    const Step steps[] = {
        {"Aabcdef", "", 0},      {"Aabcdef", "bcd", 1},     {"Aabcdef", "abdf", 3}, {"Abcdef", "bcdef", 1},
        {"Abxcdef", "bcef", -1}, {"Acbxdfe", "abcdef", -1}, {"Aabcdef", "", 0},     {"Bfedcba", "fedcba", -1},
    };
    for (int i = 0; i < int(std::size(steps)); ++i) {
        const Step &step = steps[i];
        model.next = entriesOf(QString::fromLatin1(step.keys));
        for (TodoListEntry &e : model.next) {
            e.item.createdAt = QDateTime::fromSecsSinceEpoch(0, QTimeZone::utc()); // not the time of the step
            if (!e.isHeader)
                e.dueText = QStringLiteral("%1").arg(QString::fromLatin1(step.edited).contains(e.item.title) ? i : -1);
        }
        // Unedited todos keep the text of the step that last edited them.
        for (TodoListEntry &e : model.next)
            for (int r = 0; r < model.count(); ++r)
                if (!e.isHeader && e.dueText == QStringLiteral("-1") && model.entries()[r].key == e.key)
                    e.dueText = model.entries()[r].dueText;
        changed.clear();
        model.refresh();
        QStringList expected;
        for (int r = 0; r < model.rowCount(); ++r)
            expected.append(rowText(r));
        EXPECT_EQ(view, expected) << step.keys << " " << step.edited;
        if (step.signals >= 0) {
            EXPECT_EQ(changed.count(), step.signals) << step.keys << " " << step.edited;
        }
    }
}

// A todo that leaves its place for a later section (done, or reopened and put
// back) is one move for the view, however many rows it passes.
TEST_F(TodoListModelTest, ARowThatGoesFarIsOneMove)
{
    ScriptedTodoList model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setAppState(state.get());
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    const struct {
        const char *from;
        const char *to;
    } steps[] = {
        {"Aabcdefghij", "AbcdefghijBa"},  // done: to a new section at the end
        {"AbcdefghijBa", "AcdefghijBba"}, // done: into the done section, before the earlier one
        {"AcdefghijBba", "AcdefghijBb"},  // the earlier done one deleted
        {"AcdefghijBb", "AbcdefghijB"},   // reopened: back up to the top
        {"AbcdefghijB", "AcdefghbijB"},   // a row moved down inside the section
    };
    for (const auto &step : steps) {
        model.next = entriesOf(QString::fromLatin1(step.from));
        model.refresh();
        moved.clear();
        model.next = entriesOf(QString::fromLatin1(step.to));
        model.refresh();
        EXPECT_EQ(keysOf(model), QString::fromLatin1(step.to));
        EXPECT_LE(moved.count(), 1) << step.from << " -> " << step.to;
    }
}

// A finished swipe acts on the todo it was made on, a beat later, through the
// store; for a todo gone by then, or a model gone, nothing happens.
TEST_F(TodoListModelTest, SwipeActionsRunLaterForTheirIdOnly)
{
    const TodoItem a = todos.add(QStringLiteral("买菜"));
    const TodoItem b = todos.add(QStringLiteral("跑步"));
    const TodoItem c = todos.add(QStringLiteral("读书"));
    const QString idOf[] = {a.id.toString(QUuid::WithoutBraces), b.id.toString(QUuid::WithoutBraces),
                            c.id.toString(QUuid::WithoutBraces)};
    auto model = std::make_unique<ScriptedTodoList>();
    model->setAppState(state.get());

    model->performAfterSlideOut(idOf[0], TodoListModel::Complete);
    model->performAfterSlideOut(idOf[1], TodoListModel::Delete);
    store.clock.advance(TodoListModel::slideOutDelay - std::chrono::milliseconds(1));
    EXPECT_FALSE(todos.item(a.id)->isDone);
    EXPECT_TRUE(todos.item(b.id));
    store.clock.advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(todos.item(a.id)->isDone);
    EXPECT_FALSE(todos.item(b.id));

    // Gone by the time the action runs: nothing changes, nothing is stored.
    model->performAfterSlideOut(idOf[2], TodoListModel::Complete);
    model->performAfterSlideOut(idOf[2], TodoListModel::Delete);
    todos.remove(c.id);
    todos.flushPendingWrite();
    QSignalSpy itemsChanged(&todos, &TodoStore::itemsChanged);
    const QList<TodoItem> before = todos.items();
    store.clock.advance(TodoListModel::slideOutDelay);
    EXPECT_EQ(itemsChanged.count(), 0);
    EXPECT_EQ(todos.items(), before);
    EXPECT_FALSE(todos.hasPendingWrite());

    // The model went away before the action: it never runs.
    model->performAfterSlideOut(idOf[0], TodoListModel::Complete);
    model.reset();
    store.clock.advance(TodoListModel::slideOutDelay);
    EXPECT_TRUE(todos.item(a.id)->isDone);
}

// A list over an application whose reminders live in vdir folders that
// another program also writes.
class TodoListModelSync : public ::testing::Test {
protected:
    TestAppSettings store;
    QTemporaryDir tmp;
    QString root = tmp.filePath(QStringLiteral("calendars"));
    std::shared_ptr<VdirCalendarBackend> backend = std::make_shared<VdirCalendarBackend>(root);
    VdirCalendarBackend other{root}; // another program reading the same folders
    std::unique_ptr<AppState> state;

    void SetUp() override
    {
        ASSERT_TRUE(backend->requestAccess());
        AppStateEnvironment env;
        env.preferences = &*store.prefs;
        env.clock = &store.clock;
        env.calendars = backend;
        env.startMonitors = false;
        env.enableSitTracker = false;
        state = std::make_unique<AppState>(std::move(env));
        ASSERT_TRUE(spinUntil([&] { return !state->todoSync()->availableReminderLists().isEmpty(); }));
    }

    void pass()
    {
        bool passed = false;
        state->todoSync()->syncOnce(*state->todos(), [&](SyncResult) { passed = true; });
        ASSERT_TRUE(spinUntil([&] { return passed; }));
    }
};

// Completing and deleting through the list mirror the todo onto its linked
// reminder in the user's reminder folders: ticked, then removed.
TEST_F(TodoListModelSync, CompletingAndDeletingReachTheLinkedReminder)
{
    TodoStore &todos = *state->todos();
    TodoSyncService &sync = *state->todoSync();
    const TodoItem todo = todos.add(QStringLiteral("交房租"));
    ASSERT_NO_FATAL_FAILURE(pass());
    const std::optional<QString> reminder = todos.item(todo.id)->reminderIdentifier;
    ASSERT_TRUE(reminder);
    ASSERT_TRUE(other.reminder(*reminder));

    ScriptedTodoList model;
    model.setAppState(state.get());
    QSignalSpy mirrored(&sync, &TodoSyncService::mirrorFinished);
    model.toggle(todo.id.toString(QUuid::WithoutBraces));
    ASSERT_TRUE(spinUntil([&] { return mirrored.count() == 1; }));
    EXPECT_TRUE(other.reminder(*reminder)->isCompleted);

    model.remove(todo.id.toString(QUuid::WithoutBraces));
    EXPECT_FALSE(todos.item(todo.id));
    ASSERT_TRUE(spinUntil([&] { return mirrored.count() == 2; }));
    EXPECT_FALSE(other.reminder(*reminder));
}

// A pass that brings in many reminders made elsewhere, and one that links each
// todo made here to a new reminder, rebuild the list a few times, not once per
// todo: a list rebuilt for each of thousands of todos held the GUI for seconds.
TEST_F(TodoListModelSync, APassOverManyTodosRebuildsTheListAFewTimes)
{
    constexpr int n = 60;
    for (int i = 0; i < n; ++i)
        ASSERT_TRUE(other.createReminder(
            {{}, VdirCalendarBackend::kDefaultTitle, QStringLiteral("外来 %1").arg(i), false, 0, std::nullopt}));
    for (int i = 0; i < n; ++i)
        state->todos()->add(QStringLiteral("本地 %1").arg(i));
    ScriptedTodoList model;
    model.setAppState(state.get());
    QSignalSpy refreshed(&model, &TodoListModel::refreshed);
    ASSERT_NO_FATAL_FAILURE(pass());
    ASSERT_EQ(state->todos()->items().size(), 2 * n);
    for (const TodoItem &t : state->todos()->items())
        ASSERT_TRUE(t.reminderIdentifier) << t.title.toStdString();
    EXPECT_LE(refreshed.count(), 3);
}
} // namespace
