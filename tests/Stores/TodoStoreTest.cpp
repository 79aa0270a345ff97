#include "Stores/TodoStore.h"
#include "Foundation/Logging/TulnLog.h"
#include "Foundation/Runtime/BackgroundWork.h"
#include "Stores/AIChatEngine.h"
#include "Stores/NotificationCoordinator.h"
#include "Stores/StoredArray.h"
#include "Stores/TodoStoreAISink.h"
#include "support/EventLoop.h"
#include "support/Fixtures.h"
#include "support/ManualClock.h"
#include "support/QuietAppState.h"
#include "support/ScopedTimeZone.h"
#include "support/TempPreferences.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Taken from the store, so seeding and write counting follow a change of the key. The literal is
// pinned separately, in TheApplicationKeepsItsTodosUnderTheirKey.
const QString kTodosKey = TodoStore::kStorageKey;

// Builds instants in UTC whatever zone is in force. Under a ScopedTimeZone the local day can
// therefore differ from the day written here, which the daylight saving test relies on.
QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc());
}

// Aggregate filled by position, so the field order is part of how the tests read. An explicit {}
// for the minute means no minute. For kind it value-initialises the enum and does not take the
// default written here.
struct Spec {
    const char *title;
    const char *day;
    TodoScheduleKind kind = TodoScheduleKind::none;
    std::optional<qint64> minute = std::nullopt;
    qint64 sortOrder = 0;
    bool done = false;
};

TodoItem make(const Spec &s, const QDateTime &createdAt = utc(2026, 3, 1))
{
    TodoItem t;
    t.title = QString::fromUtf8(s.title);
    t.dayKey = QString::fromLatin1(s.day);
    t.scheduleKind = s.kind;
    t.dueMinuteOfDay = s.minute;
    t.sortOrder = s.sortOrder;
    t.isDone = s.done;
    t.createdAt = createdAt;
    return t;
}

// Keeps the list's own order, so comparing the result checks the order as well as the membership.
QStringList titles(const QList<TodoItem> &todos)
{
    QStringList out;
    for (const TodoItem &t : todos)
        out.append(t.title);
    return out;
}

// Holds what a store needs and the store itself. Members are destroyed in reverse order of
// declaration, so the store goes before the clock, preferences and zone it works with. That
// matters because a store with unsaved edits still writes to the preferences while it is being
// destroyed.
class TodoStoreTest : public ::testing::Test {
protected:
    ScopedTimeZone zone{"UTC0"};
    TempPreferences prefs;
    // A Friday.
    ManualClock clock{utc(2026, 3, 13, 9)};
    std::unique_ptr<TodoStore> store;
    // Counts change signals for the list's key since open() or the last settle(). A change to
    // another key, such as the backup of an unreadable value, doesn't count.
    int writes = 0;

    // Writes straight to the domain, past the store. An earlier store must have settled first:
    // open() destroys it, and an edit still pending there would then overwrite the seeded value.
    void seed(const QList<TodoItem> &todos) { prefs->set(kTodosKey, StoredArray::encode(todos)); }

    // Kept so that open() can drop the previous connection. The domain is both sender and context,
    // so without that each further open() would add a handler and count one write several times.
    QMetaObject::Connection counting;

    // A store over what is stored now; writes count from here.
    TodoStore &open()
    {
        // The old store goes first, so a last write of its own lands before the counter is cleared
        // and before the new store reads the domain.
        store.reset();
        QObject::disconnect(counting);
        writes = 0;
        counting = QObject::connect(prefs.domain.get(), &PreferencesDomain::valueChanged, prefs.domain.get(),
                                    [this](const QString &key) { writes += key == kTodosKey ? 1 : 0; });
        store = std::make_unique<TodoStore>(*prefs, kTodosKey, clock);
        // Starts the decode on the pool and returns at once, so isLoaded() is still false here. A
        // test may nevertheless read items() straight away and gets the list without turning the
        // event loop.
        store->loadInBackground(); // as the application does after its first frame
        return *store;
    }

    // Lets the turn's queued write reach the domain; the writes of the list since the last call.
    int settle()
    {
        // The edits of a turn are written by a queued step, so the loop has to run before the
        // encoding can even start on the pool.
        drainEvents();
        // The encoding ends on another thread and its result comes back through the loop, so one
        // drain may not be enough. An expectation on the spin reports a write that doesn't finish
        // instead of hanging the test.
        EXPECT_TRUE(spinUntil([this] { return !store->hasPendingWrite(); }));
        // Reading and clearing in one step makes each result cover just the edits since the
        // previous call: two rounds of edits give 1 and 1, not 1 and 2.
        return std::exchange(writes, 0);
    }

    // Decodes what the domain holds now and doesn't ask the store, so comparing it with items()
    // shows whether the write took place and was complete.
    QList<TodoItem> stored() { return StoredArray::load<TodoItem>(*prefs, kTodosKey, TulnLog::island()).items; }

    TodoItem itemTitled(const char *title)
    {
        for (const TodoItem &t : store->items())
            if (t.title == QString::fromUtf8(title))
                return t;
        ADD_FAILURE() << "no todo " << title;
        return {};
    }
};

// Loading and storing

TEST_F(TodoStoreTest, HandWrittenListSurvivesARestartByteForByte)
{
    const QByteArray fixture = readFixture(QStringLiteral("Models/todos.json"));
    prefs->set(kTodosKey, fixture);
    TodoStore &s = open();
    ASSERT_EQ(titles(s.items()), (QStringList{"写周报", "买牛奶"}));
    EXPECT_EQ(settle(), 0) << "loading writes nothing";

    const QList<TodoItem> loaded = s.items();
    // The two toggles cancel out, yet the list still counts as edited and is written once. That
    // forces a full encoding of an unchanged list, which is what the comparison with the fixture
    // needs.
    s.toggleDone(loaded[1].id); // reopened
    s.toggleDone(loaded[1].id); // done again: the list is as it was
    EXPECT_EQ(settle(), 1);
    // The fixture is reduced to compact JSON first, so its spacing doesn't matter. A field that
    // was dropped, added or written differently by the round trip still shows.
    EXPECT_EQ(prefs->storedObject(kTodosKey).toByteArray(), QJsonDocument::fromJson(fixture).toJson(QJsonDocument::Compact));

    // The store is destroyed before the preferences are reopened, so the list read next can come
    // from storage alone.
    store.reset();
    prefs.reopen();
    EXPECT_EQ(open().items(), loaded);
}

TEST_F(TodoStoreTest, OneUnreadableTodoKeepsTheOthersAndIsKeptAside)
{
    // The middle todo has the priority "Important": only it is lost, and the stored value is kept.
    const QByteArray raw = readFixture(QStringLiteral("Models/todos-one-bad.json"));
    prefs->set(kTodosKey, raw);
    TodoStore &s = open();
    EXPECT_EQ(titles(s.items()), (QStringList{"第一条", "第三条"}));
    // Reads the domain anew at each call, so the second check sees the state after the write. The
    // backup is a map, and its values are compared without relying on its keys.
    const auto keptValues = [&] { return prefs->storedObject(StoredArray::backupKey(kTodosKey)).toMap().values(); };
    EXPECT_EQ(keptValues(), QVariantList{raw});

    s.add(QStringLiteral("新的"));
    settle();
    EXPECT_EQ(titles(stored()), (QStringList{"第一条", "第三条", "新的"}));
    EXPECT_EQ(keptValues(), QVariantList{raw}) << "the unreadable value survives the next write";
}

// The selected day starts as the clock's day, 13 March in UTC. Showing an empty list must not
// create the key, or a mere start would count as a stored list.
TEST_F(TodoStoreTest, NothingStoredStartsEmptyOnTodayWithoutWriting)
{
    TodoStore &s = open();
    EXPECT_TRUE(s.items().isEmpty());
    EXPECT_EQ(s.selectedDayKey(), QStringLiteral("2026-03-13"));
    EXPECT_EQ(s.todayKey(), s.selectedDayKey());
    EXPECT_EQ(settle(), 0);
    EXPECT_FALSE(prefs->contains(kTodosKey));
}

TEST_F(TodoStoreTest, LegacySortOrdersAreNumberedPerDayByCreationOnce)
{
    // All sort orders are 0, which marks a list from before numbering. Within 10 March the
    // creation times decide: a at 10:00 gets 0, b at 10:01 gets 1, c at 10:02 gets 2. The other
    // day starts again at 0. Read in store order (c, a, other day, b) this gives 2, 0, 0, 1.
    seed({make({"c", "2026-03-10"}, utc(2026, 3, 10, 10, 2)), make({"a", "2026-03-10"}, utc(2026, 3, 10, 10, 0)),
          make({"other day", "2026-03-11"}), make({"b", "2026-03-10"}, utc(2026, 3, 10, 10, 1))});
    TodoStore &s = open();
    QList<qint64> orders;
    for (const TodoItem &t : s.items())
        orders.append(t.sortOrder);
    EXPECT_EQ(orders, (QList<qint64>{2, 0, 0, 1}));
    EXPECT_EQ(titles(s.items()), (QStringList{"c", "a", "other day", "b"})) << "store order stays";
    // Numbering is a change of the list, so this load writes once. Loading a list that needs no
    // numbering writes nothing, as the loop below checks.
    EXPECT_EQ(settle(), 1);
    EXPECT_EQ(stored(), s.items());

    // One todo per day, or any todo already numbered: nothing to do, nothing written.
    for (const QList<TodoItem> &list : {QList<TodoItem>{make({"x", "2026-03-10"}), make({"y", "2026-03-11"})},
                                        QList<TodoItem>{make({"x", "2026-03-10"}), make({"y", "2026-03-10", {}, {}, 3}),
                                                        make({"z", "2026-03-10"})}}) {
        seed(list);
        writes = 0;
        // In the second list y already has order 3, so x and z keep their equal orders of 0.
        // Numbering them again would destroy an order that was set by hand.
        EXPECT_EQ(open().items(), list);
        EXPECT_EQ(settle(), 0);
    }
}

// The write hangs on the turn of the event loop and not on the number of edits: 50 adds give one
// write holding all 50. The check for the missing key has to come before the loop runs.
TEST_F(TodoStoreTest, EditsOfOneTurnAreStoredOnceAfterTheTurn)
{
    TodoStore &s = open();
    for (int i = 0; i < 50; ++i)
        s.add(QStringLiteral("t%1").arg(i));
    EXPECT_FALSE(prefs->contains(kTodosKey)) << "nothing is encoded inside the edits";
    EXPECT_TRUE(s.hasPendingWrite());
    EXPECT_EQ(settle(), 1);
    EXPECT_EQ(stored(), s.items());
}

TEST_F(TodoStoreTest, ALateEncodingOfAnOlderListIsDropped)
{
    // Builds a race on purpose. The list with just "first" is handed to the pool, then "second" is
    // added and flushed while the older encoding may still be running or waiting to be delivered.
    TodoStore &s = open();
    s.add(QStringLiteral("first"));
    QCoreApplication::processEvents(); // the first list goes to the pool
    s.add(QStringLiteral("second"));
    s.flushPendingWrite();
    // Waiting for the pool and then draining makes sure the older result has been delivered by the
    // time of the check. If it were stored on arrival, "second" would be lost.
    BackgroundWork::pool().waitForDone();
    drainEvents();
    EXPECT_EQ(titles(stored()), (QStringList{"first", "second"}));
}

TEST_F(TodoStoreTest, EachStoredListIsTheFullEncodingAfterEveryKindOfEdit)
{
    // Unchanged todos reuse their earlier encoding: every stored list must still
    // be byte for byte what encoding the whole list gives.
    TodoItem a = make({"a", "2026-03-13"});
    a.checklist = {{QUuid::createUuid(), QStringLiteral("第一步"), false}};
    seed({a, make({"b", "2026-03-13"}), make({"c", "2026-03-12"})});
    TodoStore &s = open();
    const QUuid b = itemTitled("b").id;
    // The edits run in this order on one store: b is renamed before it is removed, and a changes
    // day last. The new title holds quotes and a line break, which need escaping in JSON.
    const QList<std::function<void()>> edits{
        [&] { s.toggleDone(a.id); },
        [&] { s.toggleDone(a.id); },
        [&] { s.updateTitle(b, QStringLiteral("b \"引号\"\n")); },
        [&] { s.toggleChecklistItem(a.id, a.checklist[0].id); },
        [&] { s.add(QStringLiteral("d")); },
        [&] { s.remove(b); },
        [&] {
            s.updateSchedule(a.id, QStringLiteral("2026-03-14"), TodoPriority::important, TodoScheduleKind::timed, 600);
        },
    };
    for (qsizetype i = 0; i < edits.size(); ++i) {
        edits[i]();
        // Settling after each edit stores a list each time, so the next edit starts from encodings
        // that can be reused. Without it all edits would share one write and reuse would hardly be
        // tested.
        settle();
        EXPECT_EQ(prefs->storedObject(kTodosKey).toByteArray(), StoredArray::encode(s.items())) << "after edit " << i;
    }
    // Left unsettled on purpose, so the destructor has to write it. The expected bytes are taken
    // first because the store is gone afterwards.
    s.toggleDone(a.id);
    const QByteArray expected = StoredArray::encode(s.items());
    store.reset(); // written at once, without the pool
    EXPECT_EQ(prefs->storedObject(kTodosKey).toByteArray(), expected);
}

// Each change names every todo it added, changed or removed (a view follows
// only those), or says it cannot; the counts follow every change.
TEST_F(TodoStoreTest, EachChangeNamesTheTodosItTouched)
{
    TodoItem daily = make({"daily", "2026-03-13"});
    daily.repeatRule = TodoRepeatRule::daily;
    daily.checklist = {{QUuid::createUuid(), QStringLiteral("步"), false}};
    seed({daily, make({"a", "2026-03-13", TodoScheduleKind::allDay, std::nullopt, 1}),
          make({"b", "2026-03-12", TodoScheduleKind::allDay}), make({"c", "2026-03-13", {}, {}, 2})});
    TodoStore &s = open();
    const QUuid a = itemTitled("a").id;
    const QUuid b = itemTitled("b").id;
    const QUuid c = itemTitled("c").id;
    drainEvents(); // the loaded list announced whole
    const struct {
        const char *edit;
        std::function<void()> run;
        bool named; // false: the store says it cannot name them
    } edits[] = {
        {"complete a repeating todo", [&] { s.toggleDone(daily.id); }, true},
        {"reopen it", [&] { s.setDone(daily.id, false); }, true},
        {"a move", [&] { s.moveTodayOpenItems({0}, 2); }, true},
        {"complete several",
         [&] {
             s.complete({a, b});
         },
         true},
        {"a step", [&] { s.toggleChecklistItem(daily.id, daily.checklist[0].id); }, true},
        {"a title", [&] { s.updateTitle(c, QStringLiteral("c2")); }, true},
        {"a day", [&] { s.updateSchedule(c, QStringLiteral("2026-03-10"), {}, TodoScheduleKind::allDay, {}); }, true},
        {"an add", [&] { s.add(QStringLiteral("d")); }, true},
        {"a quick add", [&] { s.parseNaturalLanguage(QStringLiteral("e，f"), clock.now()); }, true},
        {"samples", [&] { s.importSamples(); }, true},
        {"an outside todo merged",
         [&] {
             TodoItem outside = make({"d", "2026-03-13"});
             outside.reminderIdentifier = QStringLiteral("r1");
             s.upsertExternal(outside);
         },
         true},
        {"a removal", [&] { s.remove(a); }, true},
        {"removals",
         [&] {
             s.remove(QSet<QUuid>{b, c});
         },
         true},
        {"a batch",
         [&] {
             // The batch closes when the lambda returns, before changedSince() is asked, so the
             // answer has to cover both adds.
             TodoStore::Batch batch(s);
             s.add(QStringLiteral("g"));
             s.add(QStringLiteral("h"));
         },
         true},
        {"the whole list set",
         [&] {
             s.setItems({make({"x", "2026-03-13"})});
         },
         false},
    };
    for (const auto &e : edits) {
        SCOPED_TRACE(e.edit);
        QHash<QUuid, TodoItem> before;
        for (const TodoItem &t : s.items())
            before.insert(t.id, t);
        const quint64 revision = s.revision();
        e.run();
        const std::optional<QSet<QUuid>> named = s.changedSince(revision);
        ASSERT_EQ(named.has_value(), e.named);
        if (named) {
            QSet<QUuid> touched;
            for (const TodoItem &t : s.items())
                if (!before.contains(t.id) || before.take(t.id) != t)
                    touched.insert(t.id);
            touched.unite(QSet<QUuid>(before.keyBegin(), before.keyEnd())); // removed
            EXPECT_TRUE(named->contains(touched));
        }
        // The counts are compared with the lists themselves after each edit, so a count that isn't
        // kept up for one kind of edit fails under that edit's name.
        const TodoStore::Counts counts = s.counts();
        EXPECT_EQ(counts.open,
                  std::count_if(s.items().cbegin(), s.items().cend(), [](const TodoItem &t) { return !t.isDone; }));
        EXPECT_EQ(counts.overdue, s.overdueItems().size());
        EXPECT_EQ(counts.todayOpen, s.todayOpenItems().size());
        EXPECT_EQ(counts.inboxOpen, s.inboxOpenItems().size());
    }
    // A revision long past cannot be followed any more.
    const quint64 old = s.revision();
    for (int i = 0; i < 40; ++i)
        s.updateTitle(itemTitled("x").id, QStringLiteral("x"));
    EXPECT_FALSE(s.changedSince(old));
    // An empty set means nothing has changed, while no value means the store can't tell and a view
    // must take the whole list again. The two must not be mixed up.
    EXPECT_EQ(s.changedSince(s.revision()), QSet<QUuid>());
}

// The queued write belongs to a loop turn that doesn't come here, so the destructor itself has to
// store the edit.
TEST_F(TodoStoreTest, PendingChangesReachTheDomainWhenTheStoreGoesAway)
{
    open().add(QStringLiteral("写完就退出"));
    store.reset(); // no event loop turn in between, as on quit
    prefs.reopen();
    EXPECT_EQ(titles(open().items()), QStringList{"写完就退出"});
}

TEST_F(TodoStoreTest, TheStoredListIsDecodedOffTheConstructorAndPublishedWhole)
{
    const QList<TodoItem> list{make({"a", "2026-03-13"}), make({"b", "2026-03-12", {}, {}, 1, true})};
    seed(list);
    TodoStore &s = open();
    EXPECT_FALSE(s.isLoaded()) << "the decode runs on the pool, not here";
    int loadedSignals = 0;
    int itemsSignals = 0;
    // Connected before the loop runs. The decoded list is published in a later turn on this
    // thread, so neither signal can be missed.
    QObject::connect(&s, &TodoStore::loadedChanged, [&] { ++loadedSignals; });
    QObject::connect(&s, &TodoStore::itemsChanged, [&] {
        ++itemsSignals;
        EXPECT_TRUE(s.isLoaded()) << "views hear of the list once it is in";
    });
    // Waits on isLoaded(), which merely asks. Reading items() first would deliver the list without
    // waiting for the loop and bypass the background path tested here.
    ASSERT_TRUE(spinUntil([&] { return s.isLoaded(); }));
    EXPECT_EQ(loadedSignals, 1);
    EXPECT_EQ(itemsSignals, 1);
    EXPECT_EQ(s.items(), list);
    EXPECT_EQ(settle(), 0) << "loading writes nothing";
}

TEST_F(TodoStoreTest, AnEditWhileTheListLoadsIsKeptWithTheWholeList)
{
    const QList<TodoItem> list{make({"a", "2026-03-13"}), make({"b", "2026-03-13", {}, {}, 1}),
                               make({"c", "2026-03-12", {}, {}, 0, true})};
    const QUuid a = list[0].id;
    const QUuid b = list[1].id;
    TodoItem fromSync = make({"d", "2026-03-14"});
    fromSync.reminderIdentifier = QStringLiteral("r-1");
    TodoItem renamed = list[0];
    renamed.title = QStringLiteral("a2");
    // The edit takes the store as an argument because each run opens a new one. The titles are in
    // store order, which a reorder doesn't change; that is why the reorder case expects a, b, c.
    struct Case {
        const char *name;
        std::function<void(TodoStore &)> edit;
        QStringList titles;
        QStringList doneTitles;
    };
    const QList<Case> cases{
        {"quick add", [](TodoStore &s) { s.add(QStringLiteral("新的")); }, {"a", "b", "c", "新的"}, {"c"}},
        {"phrase",
         [](TodoStore &s) { s.parseNaturalLanguage(QStringLiteral("买菜"), utc(2026, 3, 13, 9)); },
         {"a", "b", "c", "买菜"},
         {"c"}},
        {"toggle", [&](TodoStore &s) { s.toggleDone(a); }, {"a", "b", "c"}, {"a", "c"}},
        {"sync adds", [&](TodoStore &s) { s.upsertExternal(fromSync); }, {"a", "b", "c", "d"}, {"c"}},
        {"sync replaces", [&](TodoStore &s) { s.replace(renamed); }, {"a2", "b", "c"}, {"c"}},
        {"remove", [&](TodoStore &s) { s.remove(b); }, {"a", "c"}, {"c"}},
        {"reorder", [](TodoStore &s) { s.moveTodayOpenItems({1}, 0); }, {"a", "b", "c"}, {"c"}},
    };
    const auto doneTitles = [](const QList<TodoItem> &todos) {
        QStringList out;
        for (const TodoItem &t : todos)
            if (t.isDone)
                out.append(t.title);
        return out;
    };
    // The edit lands while the pool may still decode, or after it has decoded
    // but before the list was published: a late publication must not undo it.
    for (const bool poolDone : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (poolDone ? ", after the pool's decode" : ""));
            seed(list);
            TodoStore &s = open();
            ASSERT_FALSE(s.isLoaded());
            // Waiting for the pool here finishes the decode, but its result still sits in the
            // event queue because the loop hasn't run. That gives the second of the two timings.
            if (poolDone)
                BackgroundWork::pool().waitForDone();
            c.edit(s);
            EXPECT_TRUE(s.isLoaded());
            // Lets a decode that is still running finish, and settle() then delivers its late
            // result. The single write is the edit's own, and the list must still contain the
            // edit.
            BackgroundWork::pool().waitForDone();
            EXPECT_EQ(settle(), 1);
            EXPECT_EQ(titles(s.items()), c.titles);
            EXPECT_EQ(doneTitles(s.items()), c.doneTitles);
            EXPECT_EQ(stored(), s.items());
        }
    }
    seed(list);
    open().moveTodayOpenItems({1}, 0);
    EXPECT_EQ(titles(store->todayOpenItems()), (QStringList{"b", "a"})) << "the reorder worked on the whole list";
}

// Order

TEST_F(TodoStoreTest, SortTodoComparesSortOrderThenPriorityThenDueThenAge)
{
    const auto todo = [](qint64 order, TodoPriority p, std::optional<qint64> due, int createdMinute) {
        TodoItem t = make({"t", "2026-03-10", TodoScheduleKind::timed, due, order}, utc(2026, 3, 1, 8, createdMinute));
        t.priority = p;
        return t;
    };
    const TodoPriority imp = TodoPriority::important, nor = TodoPriority::normal;
    const struct {
        TodoItem a, b;
        bool aFirst, bFirst;
    } cases[] = {
        {todo(1, nor, 900, 0), todo(2, imp, 540, 0), true, false},
        {todo(0, imp, 900, 5), todo(0, nor, 540, 0), true, false},
        {todo(0, nor, 540, 5), todo(0, nor, 600, 0), true, false},
        {todo(0, nor, 600, 5), todo(0, nor, std::nullopt, 0), true, false},
        {todo(0, nor, std::nullopt, 0), todo(0, nor, std::nullopt, 5), true, false},
        {todo(0, nor, 600, 1), todo(0, nor, 600, 1), false, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TodoStore::sortTodo(c.a, c.b), c.aFirst);
        EXPECT_EQ(TodoStore::sortTodo(c.b, c.a), c.bFirst);
    }
}

TEST_F(TodoStoreTest, SortOrdersOfADayAndNewOrders)
{
    seed({make({"a", "2026-03-10", {}, {}, 0}), make({"b", "2026-03-10", {}, {}, 4}),
          make({"c", "2026-03-10", {}, {}, 7, true}), make({"d", "2026-03-11", {}, {}, 9})});
    TodoStore &s = open();
    EXPECT_EQ(s.nextSortOrder(QStringLiteral("2026-03-10")), 8);
    EXPECT_EQ(s.nextSortOrder(QStringLiteral("2026-03-12")), 0);

    s.applySortOrder({});
    EXPECT_EQ(settle(), 0);
    // Numbers run along the given list and ignore days: d gets 0, a gets 1, b gets 2. c isn't in
    // the list and keeps 7, so in store order the result is 1, 2, 7, 0.
    s.applySortOrder({s.items()[3], s.items()[0], s.items()[1]});
    EXPECT_EQ(settle(), 1);
    QList<qint64> orders;
    for (const TodoItem &t : s.items())
        orders.append(t.sortOrder);
    EXPECT_EQ(orders, (QList<qint64>{1, 2, 7, 0}));
}

TEST_F(TodoStoreTest, MovesNumberTheirListRegardlessOfDays)
{
    seed({make({"old", "2026-03-06", TodoScheduleKind::allDay, {}, 0}),
          make({"older", "2026-03-01", TodoScheduleKind::allDay, {}, 1}),
          make({"recent", "2026-03-12", TodoScheduleKind::timed, 600, 5}),
          make({"today", "2026-03-13", TodoScheduleKind::allDay, {}, 0})});
    TodoStore &s = open();
    ASSERT_EQ(titles(s.overdueItems()), (QStringList{"old", "older", "recent"}));
    // The target is a position in the list before the move. Taking index 2 to 0 gives recent, old,
    // older, numbered 0, 1, 2.
    s.moveOverdueItems({2}, 0);
    EXPECT_EQ(titles(s.overdueItems()), (QStringList{"recent", "old", "older"}));
    EXPECT_EQ(s.item(itemTitled("older").id)->sortOrder, 2);
    // Position 3 is the end of the three entries, counted before anything is taken out. recent and
    // old keep their order and land behind older.
    s.moveOverdueItems({0, 1}, 3);
    EXPECT_EQ(titles(s.overdueItems()), (QStringList{"older", "recent", "old"}));
    EXPECT_EQ(itemTitled("today").sortOrder, 0) << "only the moved list is numbered";
    EXPECT_EQ(settle(), 1);
}

// Queries

TEST_F(TodoStoreTest, ListsAndLabelsFollowLocalDaysAcrossDaylightSavingChanges)
{
    // 2026-03-08 has 23 hours and 2026-11-01 has 25 in this zone.
    ScopedTimeZone newYork("EST5EDT,M3.2.0,M11.1.0");
    using K = TodoScheduleKind;
    // The orders and minutes are chosen so that the overdue order can be worked out. By November
    // F, B, E and G have order 0 and come by minute: 480, 540, 600, then G without one. A has
    // order 1 and comes last. C is unscheduled and D is done, so neither is listed as overdue.
    seed({make({"F", "2026-03-06", K::timed, 480, 0}), make({"A", "2026-03-07", K::allDay, {}, 1}),
          make({"B", "2026-03-08", K::timed, 540, 0}), make({"C", "2026-03-08", K::none, {}, 1}),
          make({"D", "2026-03-08", K::allDay, {}, 2, true}), make({"E", "2026-03-09", K::timed, 600, 0}),
          make({"G", "2026-10-31", K::allDay, {}, 0})});
    TodoStore &s = open();

    // Flattens the sections to text such as "title:F,A|title:B,C". An empty section that is still
    // returned would leave its title in the text and fail the comparison.
    const auto sections = [&] {
        QStringList out;
        for (const TodoIslandSection &section : s.islandDisplaySections())
            out.append(section.title + QLatin1Char(':') + titles(section.items).join(QLatin1Char(',')));
        return out.join(QLatin1Char('|'));
    };
    const struct {
        QDateTime now;
        const char *today;
        const char *selected; // nullptr: today
        const char *overdue;
        const char *todayOpen;
        const char *island;
        const char *labelOf;
        const char *label;
    } rows[] = {
        // 23:59:59 EST on the 7th, then midnight.
        {utc(2026, 3, 8, 4, 59, 59), "2026-03-07", nullptr, "F", "A", "逾期:F|今天:A", "B", "2026-03-08 09:00"},
        {utc(2026, 3, 8, 5), "2026-03-08", nullptr, "F,A", "B,C", "逾期:F,A|今天:B,C", "A", "昨天 全天"},
        // The short day ends at 04:00 UTC.
        {utc(2026, 3, 9, 3, 59, 59), "2026-03-08", nullptr, "F,A", "B,C", "逾期:F,A|今天:B,C", "F", "2026-03-06 08:00"},
        {utc(2026, 3, 9, 4), "2026-03-09", nullptr, "F,B,A", "E", "逾期:F,B,A|今天:E", "B", "昨天 09:00"},
        // 00:30 EDT: 24 hours earlier is still the 7th, but yesterday is the 8th.
        {utc(2026, 3, 9, 4, 30), "2026-03-09", nullptr, "F,B,A", "E", "逾期:F,B,A|今天:E", "A", "2026-03-07 全天"},
        {utc(2026, 3, 9, 4, 30), "2026-03-09", "2026-03-08", "F,B,A", "E", "逾期:F,B,A|2026-03-08:C", "E",
         "今天 10:00"},
        // 23:30 EST at the end of the long day: 24 hours earlier is still the 1st.
        {utc(2026, 11, 2, 4, 30), "2026-11-01", nullptr, "F,B,E,G,A", "", "逾期:F,B,E,G,A", "G", "昨天 全天"},
        {utc(2026, 11, 2, 5), "2026-11-02", "2026-10-31", "F,B,E,G,A", "", "逾期:F,B,E,G,A", "G", "2026-10-31 全天"},
    };
    for (const auto &r : rows) {
        clock.setWallClock(r.now);
        // Set again for each row, after the clock has moved, so a day selected in one row doesn't
        // carry over to the next.
        s.setSelectedDayKey(r.selected ? QString::fromLatin1(r.selected) : s.todayKey());
        const std::string at = r.now.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(s.todayKey(), QString::fromLatin1(r.today)) << at;
        EXPECT_EQ(titles(s.overdueItems()).join(QLatin1Char(',')), QString::fromLatin1(r.overdue)) << at;
        EXPECT_EQ(titles(s.todayOpenItems()).join(QLatin1Char(',')), QString::fromLatin1(r.todayOpen)) << at;
        EXPECT_EQ(sections(), QString::fromUtf8(r.island)) << at;
        EXPECT_EQ(s.dueLabel(itemTitled(r.labelOf), r.now), QString::fromUtf8(r.label)) << at;
    }
}

TEST_F(TodoStoreTest, InboxOverdueAndDoneListsSplitByStateAndSchedule)
{
    using K = TodoScheduleKind;
    seed({make({"last week", "2026-03-06"}, utc(2026, 3, 6)),
          make({"past due time", "2026-03-13", K::timed, 60}, utc(2026, 3, 7)),
          make({"done long ago", "2026-03-02", K::allDay, {}, 5, true}, utc(2026, 3, 2)),
          make({"done today", "2026-03-13", K::none, {}, 0, true}, utc(2026, 3, 8))});
    TodoStore &s = open();
    EXPECT_EQ(titles(s.inboxOpenItems()), QStringList{"last week"});
    EXPECT_TRUE(s.overdueItems().isEmpty()) << "unscheduled todos and the time of day do not count";
    EXPECT_EQ(titles(s.todayOpenItems()), QStringList{"past due time"});
    EXPECT_EQ(titles(s.todayDoneItems()), QStringList{"done today"});
    EXPECT_EQ(titles(s.allDoneItems()), (QStringList{"done today", "done long ago"}));
    EXPECT_EQ(titles(s.doneItems(QStringLiteral("2026-03-02"))), QStringList{"done long ago"});
    EXPECT_EQ(s.count(QStringLiteral("2026-03-13")), 2);
    EXPECT_EQ(s.inProgressCount(), 2);
    EXPECT_EQ(s.doneCount(), 2);

    s.updateSchedule(itemTitled("last week").id, std::nullopt, std::nullopt, K::allDay, std::nullopt);
    EXPECT_EQ(titles(s.overdueItems()), QStringList{"last week"});
    EXPECT_TRUE(s.inboxOpenItems().isEmpty());
    EXPECT_EQ(s.islandVisibleOpenCount(), 2);
}

TEST_F(TodoStoreTest, DueLabels)
{
    TodoStore &s = open();
    const QDateTime now = clock.now();
    using K = TodoScheduleKind;
    const struct {
        Spec todo;
        const char *label;
    } cases[] = {
        {{"", "2026-03-13", K::none}, "未排期"},
        {{"", "2026-03-01", K::none}, "未排期"},
        {{"", "2026-03-13", K::allDay}, "今天 全天"},
        {{"", "2026-03-12", K::timed, 545}, "昨天 09:05"},
        {{"", "2026-03-14", K::timed, 870}, "2026-03-14 14:30"},
        {{"", "2026-03-13", K::timed}, "今天 00:00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(s.dueLabel(make(c.todo), now), QString::fromUtf8(c.label)) << c.label;
}

TEST_F(TodoStoreTest, IslandSectionsAreEmptyWithNothingOverdueOrOpen)
{
    seed({make({"done", "2026-03-13", TodoScheduleKind::none, {}, 0, true}),
          make({"tomorrow", "2026-03-14", TodoScheduleKind::allDay})});
    TodoStore &s = open();
    EXPECT_TRUE(s.islandDisplaySections().isEmpty());
    EXPECT_EQ(s.islandVisibleOpenCount(), 0);
}

TEST_F(TodoStoreTest, SearchAndDayStrip)
{
    TodoItem mail = make({"回复 mail", "2026-03-13"});
    TodoItem steps = make({"整理", "2026-03-13"});
    steps.checklist = {{QUuid::createUuid(), QStringLiteral("Mailbox"), false}};
    const TodoItem other = make({"买菜", "2026-03-13"});
    const QList<TodoItem> all{mail, other, steps};
    // A query of blanks counts as no query and returns the list unchanged, in its order.
    EXPECT_EQ(TodoStore::filter(all, QStringLiteral("  ")), all);
    // The query is trimmed and compared without regard to case, and the steps are searched too:
    // the second hit comes from its step "Mailbox". The third check shows that the whole query has
    // to occur, as "mails" finds neither.
    EXPECT_EQ(titles(TodoStore::filter(all, QStringLiteral(" MAIL\n"))), (QStringList{"回复 mail", "整理"}));
    EXPECT_TRUE(TodoStore::filter(all, QStringLiteral("mails")).isEmpty());

    // Clocks skip from 00:00 to 01:00 on 2018-10-21 here.
    ScopedTimeZone brazil("BRT3BRST,M10.3.0/0,M2.3.0/0");
    const QList<QDate> days = TodoStore::daysAround(utc(2018, 10, 21, 18), 14); // 15:00 local
    // The strip starts three days before today, so 14 days run from the 18th to the 31st with
    // today at index 3. Midnight of the 21st doesn't exist in this zone, so counting through local
    // midnights could skip or repeat a day.
    ASSERT_EQ(days.size(), 14);
    EXPECT_EQ(days.first(), QDate(2018, 10, 18));
    EXPECT_EQ(days[3], QDate(2018, 10, 21));
    EXPECT_EQ(days.last(), QDate(2018, 10, 31));
    EXPECT_TRUE(TodoStore::daysAround(utc(2018, 10, 21, 18), 0).isEmpty());
}

// Editing

TEST_F(TodoStoreTest, AddNormalisesTitleDayAndDueMinute)
{
    TodoStore &s = open();
    s.setSelectedDayKey(QStringLiteral("2026-03-20"));
    using K = TodoScheduleKind;
    const struct {
        const char *title;
        const char *day; // nullptr: the selected day
        K kind;
        std::optional<qint64> minute;
        const char *wantTitle;
        const char *wantDay;
        std::optional<qint64> wantMinute;
        qint64 wantOrder;
    } cases[] = {
        {"   ", nullptr, K::none, std::nullopt, "未命名任务", "2026-03-20", std::nullopt, 0},
        {" 写周报\n", "2026-03-21", K::timed, std::nullopt, "写周报", "2026-03-21", 540, 0},
        {"a", "2026-03-21", K::timed, 2000, "a", "2026-03-21", 1439, 1},
        {"b", "2026-03-21", K::timed, -5, "b", "2026-03-21", 0, 2},
        {"c", "2026-03-21", K::allDay, 600, "c", "2026-03-21", std::nullopt, 3},
        {"d", nullptr, K::none, 600, "d", "2026-03-20", std::nullopt, 1},
    };
    for (const auto &c : cases) {
        const TodoItem t =
            s.add(QString::fromUtf8(c.title), c.day ? std::optional<QString>(QString::fromLatin1(c.day)) : std::nullopt,
                  TodoPriority::normal, c.kind, c.minute);
        EXPECT_EQ(t.title, QString::fromUtf8(c.wantTitle)) << c.title;
        EXPECT_EQ(t.dayKey, QString::fromLatin1(c.wantDay)) << c.title;
        EXPECT_EQ(t.dueMinuteOfDay, c.wantMinute) << c.title;
        EXPECT_EQ(t.sortOrder, c.wantOrder) << c.title;
        EXPECT_EQ(t.createdAt, clock.now());
        EXPECT_EQ(s.items().last(), t);
    }
    EXPECT_EQ(settle(), 1);
}

TEST_F(TodoStoreTest, ReplaceAndUpsertFromOutside)
{
    using K = TodoScheduleKind;
    TodoItem timed = make({"开会", "2026-03-13", K::timed, 615, 3});
    timed.reminderIdentifier = QStringLiteral("R-old");
    seed({timed, make({"买菜", "2026-03-13", K::none, {}, 1}), make({"做完的", "2026-03-13", K::none, {}, 2, true})});
    TodoStore &s = open();

    EXPECT_FALSE(s.replace(make({"陌生", "2026-03-13"})));
    EXPECT_EQ(settle(), 0);

    // Same title and day, another identifier: merged into the open todo.
    TodoItem incoming = make({"开会", "2026-03-13", K::allDay});
    incoming.calendarEventIdentifier = QStringLiteral("EV-1");
    TodoItem merged = s.upsertExternal(incoming);
    EXPECT_EQ(merged.id, timed.id);
    EXPECT_EQ(merged.scheduleKind, K::timed) << "a timed todo keeps its time";
    EXPECT_EQ(merged.dueMinuteOfDay, 615);
    EXPECT_EQ(merged.reminderIdentifier, QStringLiteral("R-old"));
    EXPECT_EQ(merged.calendarEventIdentifier, QStringLiteral("EV-1"));

    TodoItem allDay = make({"买菜", "2026-03-13", K::allDay});
    allDay.reminderIdentifier = QStringLiteral("R-2");
    merged = s.upsertExternal(allDay);
    EXPECT_EQ(merged.scheduleKind, K::allDay) << "an unscheduled todo takes the incoming kind";
    EXPECT_FALSE(merged.dueMinuteOfDay);
    EXPECT_EQ(merged.reminderIdentifier, QStringLiteral("R-2"));
    EXPECT_EQ(merged.sortOrder, 1);

    // A done namesake is not merged into.
    const TodoItem fresh = s.upsertExternal(make({"做完的", "2026-03-13"}));
    EXPECT_EQ(s.items().size(), 4);
    EXPECT_EQ(s.items().last(), fresh);

    // A known identifier replaces the todo whole.
    TodoItem renamed = fresh;
    renamed.title = QStringLiteral("改名");
    EXPECT_EQ(s.upsertExternal(renamed), renamed);
    EXPECT_EQ(s.items().last(), renamed);
    // All the merges fall into one turn and are stored together. The refused replace() had already
    // been settled with no write.
    EXPECT_EQ(settle(), 1);
}

TEST_F(TodoStoreTest, CompletingARepeatingTodoAddsItsNextOccurrence)
{
    TodoItem daily = make({"晨跑", "2026-03-13", TodoScheduleKind::timed, 420, 0}); // a Friday
    daily.repeatRule = TodoRepeatRule::daily;
    daily.checklist = {{QUuid::createUuid(), QStringLiteral("热身"), false},
                       {QUuid::createUuid(), QStringLiteral("跑步"), true}};
    TodoItem weekdays = make({"站会", "2026-03-13", TodoScheduleKind::allDay, {}, 1});
    weekdays.repeatRule = TodoRepeatRule::weekdays;
    seed({daily, weekdays, make({"已有", "2026-03-14", TodoScheduleKind::none, {}, 4})});
    TodoStore &s = open();
    // Moved on after opening, so the creation time of the next occurrences (20:00) can't be
    // confused with the seeded one or the time of opening.
    clock.setWallClock(utc(2026, 3, 13, 20));

    s.toggleDone(daily.id);
    s.toggleDone(weekdays.id);
    ASSERT_EQ(s.items().size(), 5);
    const TodoItem done = *s.item(daily.id);
    EXPECT_TRUE(done.isDone);
    EXPECT_TRUE(done.checklist[0].isDone && done.checklist[1].isDone);

    const TodoItem next = s.items()[3];
    EXPECT_EQ(next.dayKey, QStringLiteral("2026-03-14"));
    EXPECT_FALSE(next.isDone);
    EXPECT_NE(next.id, daily.id);
    EXPECT_EQ(next.createdAt, clock.now());
    EXPECT_EQ(next.sortOrder, 5);
    EXPECT_EQ(next.dueMinuteOfDay, 420);
    EXPECT_EQ(next.repeatRule, TodoRepeatRule::daily);
    ASSERT_EQ(next.checklist.size(), 2);
    for (qsizetype i = 0; i < 2; ++i) {
        EXPECT_EQ(next.checklist[i].title, daily.checklist[i].title);
        EXPECT_FALSE(next.checklist[i].isDone);
        EXPECT_NE(next.checklist[i].id, daily.checklist[i].id);
    }
    EXPECT_EQ(s.items()[4].dayKey, QStringLiteral("2026-03-16")) << "weekdays: Friday leads to Monday";
    EXPECT_EQ(settle(), 1);
}

TEST_F(TodoStoreTest, ReopeningAndCompletingAgainKeepsOneOpenSuccessor)
{
    TodoItem weekly = make({"周报", "2026-03-13", TodoScheduleKind::allDay});
    weekly.repeatRule = TodoRepeatRule::weekly;
    weekly.checklist = {{QUuid::createUuid(), QStringLiteral("数据"), false}};
    seed({weekly});
    TodoStore &s = open();

    s.toggleDone(weekly.id);
    s.toggleDone(weekly.id); // reopened: the successor stays, the steps stay done
    EXPECT_FALSE(s.item(weekly.id)->isDone);
    EXPECT_TRUE(s.item(weekly.id)->checklist[0].isDone);
    ASSERT_EQ(s.items().size(), 2);
    s.setDone(weekly.id, true);
    s.complete({weekly.id});
    s.toggleDone(weekly.id);
    s.toggleDone(weekly.id);
    EXPECT_EQ(titles(s.openItems(QStringLiteral("2026-03-20"))), QStringList{"周报"});
    EXPECT_EQ(s.items().size(), 2);

    // A successor completed in between is no open copy: the next completion adds one again.
    s.toggleDone(weekly.id);
    // Completes the copy of 20 March, which repeats weekly itself and so leads to 27 March. The
    // 20th then has no open copy, and completing the original next adds one there.
    s.toggleDone(s.items()[1].id);
    s.toggleDone(weekly.id);
    s.toggleDone(weekly.id);
    EXPECT_EQ(titles(s.openItems(QStringLiteral("2026-03-20"))), QStringList{"周报"});
}

TEST_F(TodoStoreTest, CompleteAndSetDoneStoreOnlyWhenSomethingChanged)
{
    seed({make({"open", "2026-03-13"}), make({"done", "2026-03-13", TodoScheduleKind::none, {}, 1, true})});
    TodoStore &s = open();
    // The local name open hides the fixture's open() from here on, so the store has to be opened
    // before this line.
    const QUuid open = s.items()[0].id, done = s.items()[1].id;

    s.complete({});
    s.complete({done});
    s.setDone(done, true);
    s.setDone(QUuid::createUuid(), false);
    s.toggleDone(QUuid::createUuid());
    EXPECT_EQ(settle(), 0);

    // One of the two is already done. The other still changes, so there is one write for the call.
    s.complete({open, done});
    EXPECT_TRUE(s.item(open)->isDone);
    EXPECT_EQ(settle(), 1);
    s.setDone(open, false);
    EXPECT_FALSE(s.item(open)->isDone);
    EXPECT_EQ(settle(), 1);
    s.setDone(open, false); // already open: the stored list stays as it is
    EXPECT_EQ(settle(), 0);
}

TEST_F(TodoStoreTest, UpdateSchedule)
{
    using K = TodoScheduleKind;
    seed({make({"timed", "2026-03-13", K::timed, 615, 2}), make({"plain", "2026-03-13", K::none, {}, 3})});
    TodoStore &s = open();
    const QUuid timed = s.items()[0].id, plain = s.items()[1].id;

    s.updateSchedule(timed, std::nullopt, std::nullopt, K::timed, std::nullopt);
    EXPECT_EQ(s.item(timed)->dueMinuteOfDay, 615);
    s.updateSchedule(plain, std::nullopt, std::nullopt, std::nullopt, 600);
    EXPECT_EQ(s.item(plain)->dueMinuteOfDay, 600);
    EXPECT_EQ(s.item(plain)->scheduleKind, K::none) << "a minute alone leaves the kind";
    // An unscheduled kind that is set explicitly clears the minute, even when one is passed along.
    // Clearing it here is also what lets the next call show the default of 540; otherwise the 600
    // from before would have been kept.
    s.updateSchedule(plain, std::nullopt, std::nullopt, K::none, 700);
    EXPECT_FALSE(s.item(plain)->dueMinuteOfDay);
    s.updateSchedule(plain, std::nullopt, std::nullopt, K::timed, std::nullopt);
    EXPECT_EQ(s.item(plain)->dueMinuteOfDay, 540);
    // 5000 is held to 1439, the last minute of a day, the same limit add() applies.
    s.updateSchedule(plain, QStringLiteral("2026-03-20"), TodoPriority::important, K::timed, 5000);
    const TodoItem moved = *s.item(plain);
    EXPECT_EQ(moved.dayKey, QStringLiteral("2026-03-20"));
    EXPECT_EQ(moved.priority, TodoPriority::important);
    EXPECT_EQ(moved.dueMinuteOfDay, 1439);
    EXPECT_EQ(moved.sortOrder, 3) << "moving to another day keeps the sort order";
    EXPECT_EQ(settle(), 1);
    s.updateSchedule(QUuid::createUuid(), QStringLiteral("2026-03-21"), std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(settle(), 0);
}

TEST_F(TodoStoreTest, StepsTitlesAndRemoval)
{
    seed({make({"a", "2026-03-13"}), make({"b", "2026-03-13", TodoScheduleKind::none, {}, 1})});
    TodoStore &s = open();
    const QUuid a = s.items()[0].id, b = s.items()[1].id;

    // A step that is blank after trimming is dropped, and the unknown ids after it change nothing,
    // so the four calls together cause no write.
    s.addChecklistItem(a, QStringLiteral(" \n "));
    s.addChecklistItem(QUuid::createUuid(), QStringLiteral("x"));
    s.toggleChecklistItem(a, QUuid::createUuid());
    s.updateTitle(QUuid::createUuid(), QStringLiteral("x"));
    EXPECT_EQ(settle(), 0);

    s.addChecklistItem(a, QStringLiteral(" 步骤 "));
    // value(0) returns a default step if the list is empty, so a failure shows in the next
    // expectation and not as an access out of range.
    const TodoChecklistItem step = s.item(a)->checklist.value(0);
    EXPECT_EQ(step.title, QStringLiteral("步骤"));
    s.toggleChecklistItem(a, step.id);
    EXPECT_TRUE(s.item(a)->checklist[0].isDone);
    // Unlike add(), which trims and puts a default in place of a blank title, updateTitle() stores
    // the text unchanged.
    s.updateTitle(a, QString());
    EXPECT_EQ(s.item(a)->title, QString()) << "titles are taken as given";
    EXPECT_EQ(settle(), 1);

    s.removeChecklistItem(a, QUuid::createUuid());
    EXPECT_EQ(settle(), 0) << "no step matched: the file is not written";
    s.remove(QUuid::createUuid());
    EXPECT_EQ(settle(), 0) << "no todo matched: the file is not written";
    s.remove(QSet<QUuid>{a, b});
    EXPECT_TRUE(s.items().isEmpty());
    EXPECT_EQ(settle(), 1);
}

TEST_F(TodoStoreTest, SamplesGoToTheSelectedDayWithSortOrderZero)
{
    TodoStore &s = open();
    s.setSelectedDayKey(QStringLiteral("2026-03-20"));
    s.add(QStringLiteral("已有"));
    // Settled here so that the write of this add isn't counted with that of the samples.
    settle();
    s.importSamples();
    EXPECT_EQ(settle(), 1);
    const QList<TodoItem> samples = s.items().mid(1);
    EXPECT_EQ(titles(samples), (QStringList{"回复重要邮件", "完成设计评审", "整理本周待办", "运动 30 分钟"}));
    for (const TodoItem &t : samples) {
        EXPECT_EQ(t.dayKey, QStringLiteral("2026-03-20"));
        EXPECT_EQ(t.sortOrder, 0);
    }
    EXPECT_EQ(samples[0].priority, TodoPriority::important);
    EXPECT_EQ(samples[2].scheduleKind, TodoScheduleKind::allDay);
    EXPECT_EQ(samples[3].dueMinuteOfDay, 1140);
}

// Quick add

TEST_F(TodoStoreTest, QuickAddMakesOneTodoPerPieceOnTheBaseDay)
{
    seed({make({"已有", "2026-03-20", TodoScheduleKind::none, {}, 4})});
    TodoStore &s = open();
    // The text is split at commas, semicolons, enumeration commas and line breaks, and blank
    // pieces are dropped. In the second piece the clock time is taken out of the title and becomes
    // 15 × 60 = 900.
    const QList<TodoItem> created =
        s.parseNaturalLanguage(QStringLiteral(" 买菜，下午3点开会；明天、\n"), utc(2026, 3, 20, 23, 30));
    EXPECT_EQ(titles(created), (QStringList{"买菜", "下午开会", "明天"}));
    EXPECT_EQ(s.items().mid(1), created);
    // A piece that names a day counts it from today (the clock's 2026-03-13),
    // not from the base day; it starts that day's order.
    QList<qint64> orders;
    QStringList days;
    for (const TodoItem &t : created) {
        days.append(t.dayKey);
        orders.append(t.sortOrder);
    }
    EXPECT_EQ(days, (QStringList{"2026-03-20", "2026-03-20", "2026-03-14"}));
    EXPECT_EQ(orders, (QList<qint64>{5, 6, 0}));
    EXPECT_EQ(created[0].scheduleKind, TodoScheduleKind::none);
    EXPECT_EQ(created[1].dueMinuteOfDay, 900);
    EXPECT_FALSE(created[2].dueMinuteOfDay);
    EXPECT_EQ(settle(), 1);

    EXPECT_TRUE(s.parseNaturalLanguage(QStringLiteral("，、;\n"), utc(2026, 3, 20)).isEmpty());
    EXPECT_EQ(settle(), 0);
}

TEST_F(TodoStoreTest, BlankQuickAddSuggestsTwoTodosOnTheSelectedDay)
{
    TodoStore &s = open();
    s.setSelectedDayKey(QStringLiteral("2026-03-18"));
    // The base time lies in another year to show that it isn't used: the suggestions go to the
    // selected day, numbered 0 and 1.
    const QList<TodoItem> created = s.parseNaturalLanguage(QStringLiteral(" \n\t "), utc(2027, 1, 1));
    EXPECT_EQ(titles(created), (QStringList{"AI 建议：整理收件箱", "AI 建议：规划明日重点"}));
    EXPECT_EQ(created[0].dayKey, QStringLiteral("2026-03-18"));
    EXPECT_EQ(created[0].sortOrder, 0);
    EXPECT_EQ(created[1].sortOrder, 1);
    EXPECT_EQ(created[1].scheduleKind, TodoScheduleKind::none);
    EXPECT_EQ(settle(), 1);
}

TEST(TodoStoreInAppState, TheApplicationKeepsItsTodosUnderTheirKey)
{
    ScopedTimeZone zone("UTC0");
    TempPreferences prefs;
    ManualClock clock;
    {
        // The inner scope ends the first application before the preferences are reopened. Its
        // store then writes the add, as no loop turn has done so.
        auto app = makeQuietAppState(*prefs, clock);
        ASSERT_TRUE(app->todos());
        app->todos()->add(QStringLiteral("从应用添加"));
    }
    prefs.reopen();
    auto app = makeQuietAppState(*prefs, clock);
    EXPECT_EQ(titles(app->todos()->items()), QStringList{"从应用添加"});
    EXPECT_TRUE(prefs->contains(QStringLiteral("tulnar.todos")));
}

TEST(TodoStoreInAppState, TheListIsDecodedAfterTheFirstFrameAndAQuickAddBeforeItKeepsIt)
{
    ScopedTimeZone zone("UTC0");
    TempPreferences prefs;
    ManualClock clock{utc(2026, 3, 13, 9)};
    const QList<TodoItem> list{make({"已有一", "2026-03-13"}), make({"已有二", "2026-03-12", {}, {}, 0, true})};
    prefs->set(kTodosKey, StoredArray::encode(list));
    // The environment holds plain pointers to the preferences and the clock, so both are declared
    // before the application and outlive it.
    const auto start = [&] {
        AppStateEnvironment env;
        env.preferences = &*prefs;
        env.clock = &clock;
        env.startMonitors = false;
        env.enableSitTracker = false;
        env.servicesWaitForFirstFrame = true;
        return std::make_unique<AppState>(std::move(env));
    };

    auto app = start();
    // Gives a decode that had started too early the time to finish and be published. Without this
    // wait isLoaded() could be false merely because the result was still on its way.
    BackgroundWork::pool().waitForDone();
    drainEvents();
    EXPECT_FALSE(app->todos()->isLoaded()) << "nothing decodes the list before the first frame";
    app->firstFrameShown();
    ASSERT_TRUE(spinUntil([&] { return app->todos()->isLoaded(); }));
    EXPECT_EQ(app->todos()->items(), list);

    // A quick add from the island before the first frame.
    app = start();
    app->todos()->add(QStringLiteral("抢先添加"));
    app.reset();
    EXPECT_EQ(titles(StoredArray::load<TodoItem>(*prefs, kTodosKey, TulnLog::island()).items),
              (QStringList{"已有一", "已有二", "抢先添加"}));
}

TEST(TodoStoreInAppState, TheAssistantsTodoCardsLandInTheTodoList)
{
    ScopedTimeZone zone("UTC0");
    TempPreferences prefs;
    ManualClock clock;
    auto app = makeQuietAppState(*prefs, clock);
    TodoStoreAISink sink(*app->todos());
    AIActionCard card;
    card.kind = AIActionCardKind::todos;
    card.payloadJSON = QStringLiteral(R"({"items":[{"title":"买菜"},{"title":"做饭"}]})");
    EXPECT_EQ(app->aiChat()->applyActionCard(card, sink, *app->notifications()), QStringLiteral("已写入 2 条待办"));
    EXPECT_EQ(titles(app->todos()->items()), (QStringList{"买菜", "做饭"}));
}

} // namespace
