#include "Stores/TodoSyncService.h"

#include "Platform/Calendars/VdirCalendarBackend.h"
#include "Stores/TodoStore.h"
#include "support/ChildProcess.h"
#include "support/EventLoop.h"
#include "support/KillMidWrite.h"
#include "support/ManualClock.h"
#include "support/ReadOnlyFolder.h"
#include "support/ScopedTimeZone.h"
#include "support/TempPreferences.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <csignal>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// This process without the capabilities that let the superuser read and enter
// any folder (nothing to give up for anyone else): permission bits then bind it.
bool withoutReadingAnyFolder()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    // access(2) checks a superuser with its permitted set: gone from all three.
    for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
        const auto bit = ~(1U << (cap % 32));
        data[cap / 32].effective &= bit;
        data[cap / 32].permitted &= bit;
        data[cap / 32].inheritable &= bit;
    }
    return ::syscall(SYS_capset, &header, data) == 0;
}

// 2027-01-15 08:00 UTC.
const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1'800'000'000, QTimeZone::utc());

class TodoSyncFixture : public ::testing::Test {
protected:
    ScopedTimeZone zone{"UTC"};
    TempPreferences prefs;
    ManualClock clock{kNow};
    TodoStore store{*prefs, TodoStore::kStorageKey, clock};
    QTemporaryDir tmp;
    QString root = tmp.filePath(QStringLiteral("calendars"));
    std::shared_ptr<VdirCalendarBackend> backend = makeBackend();
    // Another program working on the same folders.
    VdirCalendarBackend other{root};
    std::unique_ptr<TodoSyncService> service = makeService();

    std::shared_ptr<VdirCalendarBackend> makeBackend()
    {
        auto b = std::make_shared<VdirCalendarBackend>(root);
        EXPECT_TRUE(b->requestAccess());
        return b;
    }

    // As the program starts it; with access, once the lists are read.
    std::unique_ptr<TodoSyncService> makeService(bool withAccess = true)
    {
        auto s =
            std::make_unique<TodoSyncService>(*prefs, TodoSyncService::kHandlingKey, TodoSyncService::kReminderListKey,
                                              TodoSyncService::kCalendarNameKey, clock, backend);
        s->setTodoStore(&store);
        if (withAccess) {
            EXPECT_TRUE(spinUntil([&] { return !s->availableReminderLists().isEmpty(); }));
        }
        return s;
    }

    SyncResult pass()
    {
        std::optional<SyncResult> result;
        service->syncOnce(store, [&](SyncResult r) { result = r; });
        EXPECT_TRUE(spinUntil([&] { return result.has_value(); }));
        return result.value_or(SyncResult{});
    }

    void waitMirror(const std::function<void()> &call)
    {
        bool done = false;
        auto c = QObject::connect(service.get(), &TodoSyncService::mirrorFinished, [&] { done = true; });
        call();
        EXPECT_TRUE(spinUntil([&] { return done; }));
        QObject::disconnect(c);
    }

    TodoItem add(const QString &title, const QString &day, TodoScheduleKind kind = TodoScheduleKind::none,
                 std::optional<qint64> minute = std::nullopt, TodoPriority priority = TodoPriority::normal)
    {
        return store.add(title, day, priority, kind, minute);
    }

    TodoItem current(const TodoItem &t) { return store.item(t.id).value(); }

    // As the views do: complete or reopen, then mirror onto the reminder.
    void setDone(const TodoItem &t, bool done)
    {
        store.setDone(t.id, done);
        waitMirror([&] { service->pushReminderMirror(current(t)); });
    }

    QMap<QString, qint64> mtimes()
    {
        QMap<QString, qint64> out;
        QDirIterator it(root, {QStringLiteral("*.ics")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            struct stat st {};
            ::stat(QFile::encodeName(path).constData(), &st);
            out.insert(path, qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec);
        }
        return out;
    }
};

TEST_F(TodoSyncFixture, APassExportsTodosThatReadBackWithTheirFieldsAndASecondPassWritesNothing)
{
    const TodoItem allDay = add(QStringLiteral("交房租"), QStringLiteral("2027-01-20"), TodoScheduleKind::allDay,
                                std::nullopt, TodoPriority::important);
    const TodoItem timed =
        add(QStringLiteral("开会"), QStringLiteral("2027-01-16"), TodoScheduleKind::timed, 14 * 60 + 30);
    const TodoItem loose = add(QStringLiteral("读书"), QStringLiteral("2027-01-10"));

    const SyncResult first = pass();
    EXPECT_EQ(first.message, QStringLiteral("写入提醒事项 3 · 写入日历 2"));
    EXPECT_EQ(first.exported, 5);
    EXPECT_FALSE(service->isSyncing());

    const std::optional<ReminderRecord> rent = other.reminder(current(allDay).reminderIdentifier.value());
    ASSERT_TRUE(rent);
    EXPECT_EQ(rent->title, QStringLiteral("交房租"));
    EXPECT_EQ(rent->priority, 1);
    EXPECT_EQ(rent->due, (CalendarDue{QDate(2027, 1, 20), std::nullopt}));
    EXPECT_EQ(other.reminder(current(timed).reminderIdentifier.value())->due,
              (CalendarDue{QDate(2027, 1, 16), 14 * 60 + 30}));
    EXPECT_FALSE(other.reminder(current(loose).reminderIdentifier.value())->due);
    EXPECT_FALSE(current(loose).calendarEventIdentifier);
    const std::optional<EventRecord> meeting = other.event(current(timed).calendarEventIdentifier.value());
    ASSERT_TRUE(meeting);
    EXPECT_EQ(meeting->start, QDateTime(QDate(2027, 1, 16), QTime(14, 30)));
    EXPECT_EQ(meeting->end, QDateTime(QDate(2027, 1, 16), QTime(15, 30)));
    const std::optional<EventRecord> rentEvent = other.event(current(allDay).calendarEventIdentifier.value());
    ASSERT_TRUE(rentEvent);
    EXPECT_TRUE(rentEvent->allDay);
    EXPECT_EQ(rentEvent->end.date(), QDate(2027, 1, 21));

    const auto before = mtimes();
    EXPECT_EQ(before.size(), 5);
    const QList<TodoItem> todos = store.items();
    const SyncResult second = pass();
    EXPECT_EQ(second.message, QStringLiteral("没有改动"));
    EXPECT_EQ(mtimes(), before);
    EXPECT_EQ(store.items(), todos);
}

TEST_F(TodoSyncFixture, RemindersMadeOrClosedElsewhereReachTheTodos)
{
    const std::optional<QString> id = other.createReminder({{},
                                                            VdirCalendarBackend::kDefaultTitle,
                                                            QStringLiteral("  取快递 \n"),
                                                            false,
                                                            3,
                                                            CalendarDue{QDate(2027, 1, 18), 600}});
    other.createReminder({{}, VdirCalendarBackend::kDefaultTitle, QStringLiteral("旧的"), true, 0, std::nullopt});
    other.createReminder({{}, VdirCalendarBackend::kDefaultTitle, QStringLiteral("  "), false, 0, std::nullopt});
    ASSERT_TRUE(id);
    EXPECT_EQ(pass().imported, 1);
    ASSERT_EQ(store.items().size(), 1);
    TodoItem parcel = store.items().first();
    EXPECT_EQ(parcel.title, QStringLiteral("取快递"));
    EXPECT_EQ(parcel.dayKey, QStringLiteral("2027-01-18"));
    EXPECT_EQ(parcel.scheduleKind, TodoScheduleKind::timed);
    EXPECT_EQ(parcel.dueMinuteOfDay, 600);
    EXPECT_EQ(parcel.priority, TodoPriority::important);
    EXPECT_EQ(parcel.reminderIdentifier, id);

    ReminderRecord closed = *other.reminder(*id);
    closed.isCompleted = true;
    ASSERT_TRUE(other.updateReminder(closed));
    const SyncResult result = pass();
    EXPECT_EQ(result.imported, 1);
    EXPECT_TRUE(current(parcel).isDone);
    EXPECT_EQ(store.items().size(), 1); // no repeat successor, nothing re-imported
}

// An unlinked reminder must not take over a todo that is linked to another one:
// the link would flip on every pass and each pass would count an import.
TEST_F(TodoSyncFixture, AnUnlinkedReminderMergesOnlyIntoAnUnlinkedTodo)
{
    const TodoItem groceries = add(QStringLiteral("买菜"), QStringLiteral("2027-01-16"), TodoScheduleKind::allDay);
    pass();
    const QString firstLink = current(groceries).reminderIdentifier.value();
    other.createReminder({{},
                          VdirCalendarBackend::kDefaultTitle,
                          QStringLiteral("买菜"),
                          false,
                          0,
                          CalendarDue{QDate(2027, 1, 16), std::nullopt}});

    EXPECT_EQ(pass().imported, 1);
    EXPECT_EQ(current(groceries).reminderIdentifier, firstLink);
    EXPECT_EQ(store.items().size(), 2);
    EXPECT_EQ(pass().imported, 0);
    EXPECT_EQ(current(groceries).reminderIdentifier, firstLink);

    // An unlinked todo of the same title and day does take the reminder.
    const TodoItem plain = add(QStringLiteral("跑步"), QStringLiteral("2027-01-17"), TodoScheduleKind::allDay);
    const std::optional<QString> run = other.createReminder({{},
                                                             VdirCalendarBackend::kDefaultTitle,
                                                             QStringLiteral("跑步"),
                                                             false,
                                                             0,
                                                             CalendarDue{QDate(2027, 1, 17), std::nullopt}});
    pass();
    EXPECT_EQ(current(plain).reminderIdentifier, run);
    EXPECT_EQ(store.items().size(), 3);
}

// An unscheduled todo keeps its day through passes, and unscheduling a todo
// clears its reminder's due date instead of bringing the old one back.
TEST_F(TodoSyncFixture, UnscheduledTodosKeepTheirDayAndClearTheDueDate)
{
    const TodoItem loose = add(QStringLiteral("想想"), QStringLiteral("2027-01-10"));
    pass();
    pass();
    EXPECT_EQ(current(loose).dayKey, QStringLiteral("2027-01-10"));
    EXPECT_EQ(current(loose).scheduleKind, TodoScheduleKind::none);

    const TodoItem dated = add(QStringLiteral("体检"), QStringLiteral("2027-01-19"), TodoScheduleKind::allDay);
    pass();
    const QString id = current(dated).reminderIdentifier.value();
    ASSERT_TRUE(other.reminder(id)->due);
    store.updateSchedule(dated.id, std::nullopt, std::nullopt, TodoScheduleKind::none, std::nullopt);
    waitMirror([&] { service->pushReminderMirror(current(dated)); });
    EXPECT_FALSE(other.reminder(id)->due);
    pass();
    EXPECT_EQ(current(dated).scheduleKind, TodoScheduleKind::none);
    EXPECT_EQ(current(dated).dayKey, QStringLiteral("2027-01-19"));
}

// A write that fails leaves the todo unlinked, is not counted, and is named in
// the status; the next pass tries again.
TEST_F(TodoSyncFixture, AFailedWriteKeepsNoLinkAndIsReported)
{
    const TodoItem todo = add(QStringLiteral("写信"), QStringLiteral("2027-01-16"), TodoScheduleKind::allDay);
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit tiny = old;
    tiny.rlim_cur = 16; // every new item file is larger
    ::setrlimit(RLIMIT_FSIZE, &tiny);
    const SyncResult failed = pass();
    ::setrlimit(RLIMIT_FSIZE, &old);

    EXPECT_EQ(failed.message, QStringLiteral("失败 2"));
    EXPECT_FALSE(current(todo).reminderIdentifier);
    EXPECT_FALSE(current(todo).calendarEventIdentifier);
    EXPECT_TRUE(mtimes().isEmpty());

    EXPECT_EQ(pass().exported, 2);
    EXPECT_TRUE(current(todo).reminderIdentifier && current(todo).calendarEventIdentifier);
}

// A change made here that its reminder cannot take (a full disk; here a file
// size limit) is not undone by the stale reminder: the passes while the disk
// refuses keep the todo as the user left it, also after a restart, the user is
// told what to do, and the first pass once the disk takes writes again writes
// the change and the notice goes.
TEST_F(TodoSyncFixture, AChangeItsReminderCouldNotTakeIsWrittenLaterNeverUndone)
{
    const TodoItem todo = add(QStringLiteral("交电费"), QStringLiteral("2027-01-16"));
    const TodoItem parcelTodo = add(QStringLiteral("取包裹"), QStringLiteral("2027-01-16"));
    pass();
    const QString id = current(todo).reminderIdentifier.value();
    const QString diskFull = QStringLiteral("待办未能写入提醒事项：磁盘已满，请清理磁盘空间后再同步");
    struct FileSizeLimit {                     // this process's, lifted at the end whatever happens
        FileSizeLimit() { limitFileSize(16); } // less than any item file
        ~FileSizeLimit() { limitFileSize(RLIM_INFINITY); }
    };
    {
        FileSizeLimit limit;
        setDone(todo, true);
        EXPECT_FALSE(other.reminder(id)->isCompleted);
        EXPECT_EQ(service->writeProblem(), diskFull);

        EXPECT_EQ(pass().message, QStringLiteral("失败 1 · 尚未写入的改动 1"));
        EXPECT_TRUE(current(todo).isDone);
        service.reset();
        backend = makeBackend();
        service = makeService();
        // Told from the start, before the pass finds out why.
        EXPECT_EQ(service->writeProblem(),
                  QStringLiteral("待办未能写入提醒事项：请检查提醒与日历文件夹能否写入，再同步"));
        EXPECT_EQ(pass().message, QStringLiteral("失败 1 · 尚未写入的改动 1"));
        EXPECT_TRUE(current(todo).isDone);
        EXPECT_EQ(service->writeProblem(), diskFull);
    }
    // A change made elsewhere to another todo still comes in meanwhile.
    ReminderRecord parcel = *other.reminder(current(parcelTodo).reminderIdentifier.value());
    parcel.isCompleted = true;
    ASSERT_TRUE(other.updateReminder(parcel));

    EXPECT_EQ(pass().message, QStringLiteral("更新待办 1 · 写入提醒事项 1"));
    EXPECT_TRUE(current(todo).isDone);
    EXPECT_TRUE(current(parcelTodo).isDone);
    EXPECT_TRUE(other.reminder(id)->isCompleted);
    EXPECT_EQ(service->writeProblem(), QString());
    EXPECT_TRUE(service->unsentChanges().isEmpty());
    EXPECT_FALSE(prefs->contains(TodoSyncService::kUnsentKey));
    EXPECT_EQ(pass().message, QStringLiteral("没有改动"));

    // Once written, the reminder wins again.
    ReminderRecord reopened = *other.reminder(id);
    reopened.isCompleted = false;
    ASSERT_TRUE(other.updateReminder(reopened));
    pass();
    EXPECT_FALSE(current(todo).isDone);
}

// The folders read-only from the start (a read-only mount, a disk the kernel
// remounted read-only): a todo completed then is kept and marked unsent, the
// user is told that the folder cannot be written, also by the pass and after a
// restart, and the first pass once the folder takes writes writes the change
// instead of reopening the todo.
TEST_F(TodoSyncFixture, AChangeMadeWhileTheFolderIsReadOnlyFromTheStartIsWrittenOnceItTakesWrites)
{
    if (!ReadOnlyFolder::inHere())
        return;
    const TodoItem todo = add(QStringLiteral("续签合同"), QStringLiteral("2027-01-16"));
    pass();
    const QString id = current(todo).reminderIdentifier.value();
    const QString readOnly = QStringLiteral("待办未能写入提醒事项：提醒与日历文件夹只读，请让它可写后再同步");
    service.reset();
    {
        ReadOnlyFolder folder(root);
        ASSERT_TRUE(folder.refusesWrites());
        service = makeService(false);
        EXPECT_EQ(service->remindersAuth(), AuthState::restricted);

        setDone(todo, true);
        EXPECT_EQ(service->unsentChanges(), QSet<QUuid>{todo.id});
        EXPECT_EQ(service->writeProblem(), readOnly);
        EXPECT_EQ(pass().message, TodoSyncService::kReadOnlyStatus);
        EXPECT_TRUE(current(todo).isDone);

        service.reset();
        service = makeService(false);
        EXPECT_EQ(service->writeProblem(), readOnly);
        EXPECT_FALSE(other.reminder(id)->isCompleted);
    }
    EXPECT_EQ(pass().message, QStringLiteral("写入提醒事项 1"));
    EXPECT_TRUE(current(todo).isDone);
    EXPECT_TRUE(other.reminder(id)->isCompleted);
    EXPECT_EQ(service->writeProblem(), QString());
    EXPECT_FALSE(prefs->contains(TodoSyncService::kUnsentKey));
}

TEST_F(TodoSyncFixture, ARemovedOrMissingEventIsForgottenSoReopeningRecreatesIt)
{
    const TodoItem todo = add(QStringLiteral("复诊"), QStringLiteral("2027-01-16"), TodoScheduleKind::timed, 9 * 60);
    pass();
    const QString first = current(todo).calendarEventIdentifier.value();
    setDone(todo, true);
    pass();
    EXPECT_FALSE(other.event(first));
    EXPECT_FALSE(current(todo).calendarEventIdentifier);

    setDone(todo, false);
    pass();
    const QString second = current(todo).calendarEventIdentifier.value();
    EXPECT_NE(second, first);
    ASSERT_TRUE(other.event(second));

    // Deleted by the user elsewhere: found missing, the link goes and a new event comes.
    ASSERT_TRUE(other.removeItem(second));
    pass();
    const QString third = current(todo).calendarEventIdentifier.value();
    EXPECT_NE(third, second);
    EXPECT_TRUE(other.event(third));
}

// Completing marks the kept event once; reopening the todo takes the mark off
// the same event again.
TEST_F(TodoSyncFixture, KeepAndRenameMarksTheEventOnceAndReopeningUnmarksIt)
{
    service->setCompletionHandling(TodoCompletionHandling::keepAndRename);
    const TodoItem todo = add(QStringLiteral("交作业"), QStringLiteral("2027-01-16"), TodoScheduleKind::allDay);
    pass();
    const QString id = current(todo).calendarEventIdentifier.value();
    setDone(todo, true);
    pass();
    pass();
    EXPECT_EQ(other.event(id)->title, QStringLiteral("✓ 交作业"));
    EXPECT_EQ(current(todo).calendarEventIdentifier, id);

    setDone(todo, false);
    pass();
    pass();
    EXPECT_EQ(other.event(id)->title, QStringLiteral("交作业"));
    EXPECT_EQ(current(todo).calendarEventIdentifier, id);
}

// A reminder deleted elsewhere deletes its todo and the todo's event, but only
// after a scan that read everything: one that skipped a file proves nothing,
// and the todo is not exported again meanwhile.
TEST_F(TodoSyncFixture, AReminderDeletedElsewhereDeletesItsTodoOnlyAfterACompleteScan)
{
    const TodoItem todo = add(QStringLiteral("缴费"), QStringLiteral("2027-01-16"), TodoScheduleKind::allDay);
    pass();
    const QString id = current(todo).reminderIdentifier.value();
    const QString event = current(todo).calendarEventIdentifier.value();
    ASSERT_TRUE(other.removeItem(id));

    const QString broken = QDir(root).filePath(VdirCalendarBackend::kDefaultFolder + QStringLiteral("/broken.ics"));
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\nUID:");
    f.close();
    const auto files = mtimes();
    const SyncResult skipped = pass();
    EXPECT_EQ(skipped.imported, 0);
    EXPECT_EQ(skipped.message, QStringLiteral("跳过无法读取的日历文件 1"));
    EXPECT_EQ(current(todo).reminderIdentifier, id);
    EXPECT_EQ(mtimes(), files);

    QFile::remove(broken);
    EXPECT_EQ(pass().imported, 1);
    EXPECT_FALSE(store.item(todo.id));
    EXPECT_FALSE(other.event(event));
    EXPECT_TRUE(other.scan().reminders.isEmpty());
}

// A reminder whose list folder went away was not deleted by anyone: its todo
// stays linked and nothing is exported in its place, also after a restart.
TEST_F(TodoSyncFixture, AReminderOfAListThatWentAwayKeepsItsTodo)
{
    const QString shared = QDir(root).filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_TRUE(other.createReminder({{}, QStringLiteral("shared"), QStringLiteral("共享的"), false, 0, std::nullopt}));
    pass();
    const auto imported = std::find_if(store.items().cbegin(), store.items().cend(),
                                       [](const TodoItem &t) { return t.title == QStringLiteral("共享的"); });
    ASSERT_NE(imported, store.items().cend());
    const TodoItem todo = *imported;
    ASSERT_TRUE(todo.reminderIdentifier);

    ASSERT_TRUE(QDir(shared).removeRecursively());
    service.reset();
    backend = makeBackend();
    service = makeService();
    // A change made meanwhile has nothing left to take it: not kept unsent for ever.
    setDone(todo, true);
    EXPECT_EQ(service->unsentChanges(), QSet<QUuid>{todo.id});
    pass();
    EXPECT_EQ(current(todo).reminderIdentifier, todo.reminderIdentifier);
    EXPECT_TRUE(current(todo).isDone);
    EXPECT_TRUE(service->unsentChanges().isEmpty());
    EXPECT_TRUE(mtimes().isEmpty());
}

// Three linked todos, one completed; the calendar folder goes missing (its disk
// not mounted). The user does what the status says: 允许访问, then 立即同步, and
// even makes an empty folder in its place (as an empty mount point is). No todo
// goes, and one completed meanwhile waits for its reminder: the empty folder is
// told as the missing one is, never as "nothing changed", and the notice stays,
// also after a restart. When the disk comes back everything links again,
// nothing twice, the completed todos stay completed, and a deletion made in it
// elsewhere is told again.
TEST_F(TodoSyncFixture, AMissingCalendarFolderThenAllowAccessKeepsEveryTodo)
{
    const TodoItem water = add(QStringLiteral("交水电费"), QStringLiteral("2027-01-16"));
    const TodoItem parcel = add(QStringLiteral("取快递"), QStringLiteral("2027-01-17"));
    const TodoItem report = add(QStringLiteral("写周报"), QStringLiteral("2027-01-18"));
    pass();
    setDone(report, true);
    QHash<QUuid, QString> links;
    for (const TodoItem &t : store.items())
        links.insert(t.id, t.reminderIdentifier.value());
    const QString away = tmp.filePath(QStringLiteral("unmounted"));
    ASSERT_TRUE(QDir().rename(root, away));
    const QString missing = QStringLiteral("提醒与日历文件夹不存在：") + root;

    EXPECT_TRUE(pass().message.startsWith(missing));
    EXPECT_TRUE(service->folderMissing());
    std::optional<bool> granted;
    service->requestRemindersAccess([&](bool g) { granted = g; });
    EXPECT_TRUE(spinUntil([&] { return granted.has_value(); }));
    EXPECT_EQ(granted, false);
    EXPECT_FALSE(QFileInfo::exists(root));
    EXPECT_TRUE(service->lastSyncStatus().startsWith(missing));
    setDone(parcel, true);
    EXPECT_TRUE(service->writeProblem().contains(QStringLiteral("提醒与日历文件夹不存在")))
        << service->writeProblem().toStdString();
    EXPECT_TRUE(pass().message.startsWith(missing));

    // An empty folder in its place, before and after a restart.
    ASSERT_TRUE(QDir().mkpath(QDir(root).filePath(VdirCalendarBackend::kDefaultFolder)));
    const QString standIn = QStringLiteral("待办未能写入提醒事项：提醒与日历文件夹是空的，请挂载或放回后再同步");
    service->refreshAuthStatus();
    EXPECT_EQ(pass().message, TodoSyncService::standInStatus(root));
    EXPECT_EQ(service->writeProblem(), standIn);
    EXPECT_EQ(service->folderProblemLabel(), QStringLiteral("文件夹是空的"));
    const TodoItem meanwhile = add(QStringLiteral("新的"), QStringLiteral("2027-01-19"));
    service.reset();
    backend = std::make_shared<VdirCalendarBackend>(root);
    service = makeService();
    EXPECT_FALSE(service->writeProblem().isEmpty());
    EXPECT_EQ(pass().message, TodoSyncService::standInStatus(root));
    EXPECT_EQ(service->writeProblem(), standIn);
    // Ticking a todo meanwhile is told too, and waits with the others.
    setDone(water, true);
    setDone(water, false);
    EXPECT_EQ(service->writeProblem(), standIn);
    EXPECT_EQ(service->owedChanges(), 2);
    EXPECT_TRUE(QDir(QDir(root).filePath(VdirCalendarBackend::kDefaultFolder)).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(backend->seenPath()));
    ASSERT_EQ(store.items().size(), 4);
    store.remove(meanwhile.id);
    for (const TodoItem &t : store.items())
        EXPECT_EQ(t.reminderIdentifier, links.value(t.id)) << t.title.toStdString();

    ASSERT_TRUE(QDir(root).removeRecursively());
    ASSERT_TRUE(QDir().rename(away, root));
    // A todo ticked then finds its reminder: the folder is no longer taken for the empty one.
    setDone(water, true);
    EXPECT_FALSE(service->standIn());
    setDone(water, false);
    EXPECT_EQ(pass().message, QStringLiteral("写入提醒事项 1"));
    ASSERT_EQ(store.items().size(), 3);
    EXPECT_FALSE(current(water).isDone);
    EXPECT_TRUE(current(parcel).isDone);
    EXPECT_TRUE(current(report).isDone);
    EXPECT_TRUE(other.reminder(links.value(parcel.id))->isCompleted);
    EXPECT_TRUE(other.reminder(links.value(report.id))->isCompleted);
    EXPECT_EQ(service->writeProblem(), QString());
    EXPECT_FALSE(service->folderMissing());

    ASSERT_TRUE(other.removeItem(links.value(water.id)));
    EXPECT_EQ(pass().message, QStringLiteral("删除待办 1"));
    EXPECT_FALSE(store.item(water.id));
}

// A linked todo deleted while its reminder cannot be removed (the folder or its
// list read-only): the user is told as for any refused write, no pass imports
// the reminder back, also after a restart, and the first pass that can write
// removes it.
TEST_F(TodoSyncFixture, ADeletionTheFolderRefusedNeverComesBackAndIsCarriedOutOnceItCan)
{
    if (!ReadOnlyFolder::inHere())
        return;
    const struct {
        const char *what;
        bool wholeRoot;
    } cases[] = {{"the folder read-only", true}, {"its list read-only", false}};
    for (const auto &c : cases) {
        const TodoItem todo = add(QStringLiteral("交水电费"), QStringLiteral("2027-01-16"));
        pass();
        const QString id = current(todo).reminderIdentifier.value();
        {
            ReadOnlyFolder folder(c.wholeRoot ? root : QDir(root).filePath(VdirCalendarBackend::kDefaultFolder));
            ASSERT_TRUE(folder.refusesWrites()) << c.what;
            // As the views delete a todo.
            waitMirror([&] { service->removeLinkedReminder(current(todo)); });
            store.remove(todo.id);
            EXPECT_FALSE(service->writeProblem().isEmpty()) << c.what;
            for (int restarted = 0; restarted < 2; ++restarted) {
                const SyncResult refused = pass();
                EXPECT_FALSE(refused.message.contains(QStringLiteral("新增待办"))) << c.what;
                EXPECT_TRUE(store.items().isEmpty()) << c.what;
                EXPECT_TRUE(other.reminder(id)) << c.what;
                service.reset();
                service = makeService(!c.wholeRoot);
                EXPECT_FALSE(service->writeProblem().isEmpty()) << c.what;
            }
        }
        EXPECT_EQ(pass().message, QStringLiteral("写入提醒事项 1")) << c.what;
        EXPECT_FALSE(other.reminder(id)) << c.what;
        EXPECT_TRUE(store.items().isEmpty()) << c.what;
        EXPECT_EQ(service->writeProblem(), QString()) << c.what;
        EXPECT_EQ(pass().message, QStringLiteral("没有改动")) << c.what;
    }
}

TEST_F(TodoSyncFixture, MirrorPushesWriteTheTodoAndRemovalDeletesTheReminder)
{
    const TodoItem todo = add(QStringLiteral("浇花"), QStringLiteral("2027-01-16"), TodoScheduleKind::allDay);
    pass();
    const QString id = current(todo).reminderIdentifier.value();
    store.setDone(todo.id, true);
    waitMirror([&] { service->pushReminderMirror(current(todo)); });
    EXPECT_TRUE(other.reminder(id)->isCompleted);
    store.setDone(todo.id, false);
    store.updateTitle(todo.id, QString());
    TodoItem untitled = current(todo);
    untitled.title.clear();
    waitMirror([&] { service->pushReminderMirror(untitled); });
    EXPECT_FALSE(other.reminder(id)->isCompleted);
    EXPECT_EQ(other.reminder(id)->title, QString());

    waitMirror([&] { service->removeLinkedReminder(current(todo)); });
    EXPECT_FALSE(other.reminder(id));
}

TEST_F(TodoSyncFixture, APressDuringAPassIsAnsweredFromTheCurrentStatus)
{
    std::optional<SyncResult> first;
    std::optional<SyncResult> second;
    service->syncOnce(store, [&](SyncResult r) { first = r; });
    EXPECT_TRUE(service->isSyncing());
    service->syncOnce(store, [&](SyncResult r) { second = r; });
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, (SyncResult{0, 0, TodoSyncService::kNeverSynced}));
    EXPECT_TRUE(spinUntil([&] { return first.has_value(); }));
    clock.advanceMs(5900);
    EXPECT_EQ(first->message, QStringLiteral("没有改动"));
    EXPECT_EQ(service->relativeSyncLabel(), QStringLiteral("最近同步：5秒前 · 没有改动"));
    EXPECT_EQ(service->relativeSyncLabel(kNow.addSecs(-10)), QStringLiteral("最近同步：0秒前 · ") + first->message);
}

TEST_F(TodoSyncFixture, WithoutAccessNothingIsReadAndTheStatusAsksForIt)
{
    QTemporaryDir elsewhere;
    backend = std::make_shared<VdirCalendarBackend>(elsewhere.filePath(QStringLiteral("none")));
    service =
        std::make_unique<TodoSyncService>(*prefs, TodoSyncService::kHandlingKey, TodoSyncService::kReminderListKey,
                                          TodoSyncService::kCalendarNameKey, clock, backend);
    EXPECT_EQ(service->remindersAuth(), AuthState::notDetermined);
    std::optional<SyncResult> result;
    service->syncOnce(store, [&](SyncResult r) { result = r; });
    ASSERT_TRUE(result); // finished before returning
    EXPECT_EQ(result->message, QStringLiteral("请先允许访问提醒事项或日历，再点立即同步"));
    EXPECT_TRUE(service->lastSyncAt());

    bool granted = false;
    service->requestRemindersAccess([&](bool g) { granted = g; });
    EXPECT_TRUE(spinUntil([&] { return granted; }));
    EXPECT_EQ(service->remindersAuth(), AuthState::authorized);
    EXPECT_TRUE(spinUntil([&] { return service->reminderListName() == VdirCalendarBackend::kDefaultTitle; }));
    EXPECT_EQ(prefs->object(TodoSyncService::kReminderListKey).toString(), VdirCalendarBackend::kDefaultTitle);
}

// The calendar folder is the user's, perhaps shared with a group or a calendar
// server: a pass writes our record into it as a file of its own, 0600, and
// never changes the folder's mode, setgid or sticky bits, nor a list's.
TEST_F(TodoSyncFixture, APassLeavesTheModesOfTheUsersFoldersAsTheyAre)
{
    const QString list = QDir(root).filePath(VdirCalendarBackend::kDefaultFolder);
    const auto modeOf = [](const QString &path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
    };
    for (const mode_t mode : {mode_t(02775), mode_t(01777), mode_t(0755)}) {
        ASSERT_EQ(::chmod(QFile::encodeName(root).constData(), mode), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(list).constData(), mode), 0);
        QFile::remove(backend->seenPath());
        add(QStringLiteral("交电费"), QStringLiteral("2027-01-16"));
        const SyncResult result = pass();
        EXPECT_EQ(result.message, QStringLiteral("写入提醒事项 1")) << std::oct << mode;
        EXPECT_EQ(modeOf(root), mode) << std::oct << mode;
        EXPECT_EQ(modeOf(list), mode) << std::oct << mode;
        ASSERT_TRUE(QFileInfo::exists(backend->seenPath())) << std::oct << mode;
        EXPECT_EQ(modeOf(backend->seenPath()), mode_t(0600)) << std::oct << mode;
    }
}

// The record of reminders seen says a reminder was in one list (restored from a
// backup, carried over by a file-sync tool, left stale, as an earlier version
// wrote it); it is in another, and that list goes away (its disk not mounted).
// Nothing proves a deletion: the todo stays, linked.
TEST_F(TodoSyncFixture, ARecordNamingTheWrongListWithTheRealListGoneKeepsTheTodo)
{
    const QString work = QDir(root).filePath(QStringLiteral("work"));
    ASSERT_TRUE(QDir().mkpath(work));
    const std::optional<QString> id =
        other.createReminder({{}, QStringLiteral("work"), QStringLiteral("交季度报告"), false, 0, std::nullopt});
    ASSERT_TRUE(id);
    pass();
    ASSERT_EQ(store.items().size(), 1);
    const TodoItem todo = store.items().first();

    QFile record(backend->seenPath());
    ASSERT_TRUE(record.open(QIODevice::WriteOnly | QIODevice::Truncate));
    record.write(QJsonDocument(QJsonObject{{*id, VdirCalendarBackend::kDefaultFolder}}).toJson());
    record.close();
    service.reset();
    backend = makeBackend();
    service = makeService();
    ASSERT_TRUE(QDir(work).removeRecursively());

    const SyncResult result = pass();
    EXPECT_FALSE(result.message.contains(QStringLiteral("删除待办"))) << result.message.toStdString();
    ASSERT_TRUE(store.item(todo.id));
    EXPECT_EQ(current(todo).reminderIdentifier, id);
}

// The record cannot be written (a full disk; here a file size limit): the pass
// tells it as any refused write, and the first pass once there is room writes
// it, so a reminder deleted elsewhere afterwards still takes its todo along,
// also after a restart.
TEST_F(TodoSyncFixture, ARecordTheDiskRefusedIsToldAndWrittenOnceThereIsRoom)
{
    pass();
    const std::optional<QString> id =
        other.createReminder({{}, VdirCalendarBackend::kDefaultTitle, QStringLiteral("取快递"), false, 0, {}});
    ASSERT_TRUE(id);
    QFile::remove(backend->seenPath()); // as another program's write left it: without the new reminder
    const QString diskFull = QStringLiteral("待办未能写入提醒事项：磁盘已满，请清理磁盘空间后再同步");
    ASSERT_TRUE(limitFileSize(16));
    const SyncResult full = pass();
    limitFileSize(RLIM_INFINITY);
    EXPECT_EQ(full.message, QStringLiteral("新增待办 1 · 失败 1"));
    EXPECT_EQ(service->writeProblem(), diskFull);
    EXPECT_FALSE(QFileInfo::exists(backend->seenPath()));
    EXPECT_EQ(pass().message, QStringLiteral("没有改动"));
    EXPECT_EQ(service->writeProblem(), QString());

    service.reset();
    backend = makeBackend();
    service = makeService();
    ASSERT_EQ(store.items().size(), 1);
    ASSERT_TRUE(QFile::remove(QDir(root).filePath(VdirCalendarBackend::kDefaultFolder + QLatin1Char('/') + *id +
                                                  QStringLiteral(".ics"))));
    EXPECT_EQ(pass().message, QStringLiteral("删除待办 1"));
    EXPECT_TRUE(store.items().isEmpty());
}

// A file, or a folder that cannot be read, where the calendar folder belongs:
// the pass and 允许访问 say what is there and what to do, not to allow access.
TEST_F(TodoSyncFixture, AFileOrAnUnreadableFolderInPlaceOfTheFolderIsToldAsWhatItIs)
{
    const QString moved = tmp.filePath(QStringLiteral("moved"));
    ASSERT_TRUE(QDir().rename(root, moved));
    QFile file(root);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    service = makeService(false);
    EXPECT_EQ(pass().message, TodoSyncService::notAFolderStatus(root));
    std::optional<bool> granted;
    service->requestRemindersAccess([&](bool g) { granted = g; });
    EXPECT_TRUE(spinUntil([&] { return granted.has_value(); }));
    EXPECT_EQ(granted, false);
    EXPECT_EQ(service->lastSyncStatus(), TodoSyncService::notAFolderStatus(root));
    EXPECT_EQ(service->folderProblemLabel(), QStringLiteral("不是文件夹"));
    ASSERT_TRUE(QFile::remove(root));
    ASSERT_TRUE(QDir().rename(moved, root));

    // In a child, which for the superuser gives up the capabilities that let it
    // read any folder. Without access the pass ends before syncOnce returns.
    ASSERT_EQ(::chmod(QFile::encodeName(root).constData(), 0), 0);
    const std::optional<int> code = exitCodeOfChild([&] {
        if (!withoutReadingAnyFolder())
            return 1;
        service = makeService(false);
        std::optional<SyncResult> result;
        service->syncOnce(store, [&](SyncResult r) { result = r; });
        if (!result || result->message != TodoSyncService::unreadableStatus(root))
            return 2;
        return service->folderProblemLabel() == QStringLiteral("无法读取") ? 0 : 3;
    });
    ::chmod(QFile::encodeName(root).constData(), 0700);
    EXPECT_EQ(code, 0);
}

TEST_F(TodoSyncFixture, ChoicesArePersistedOnChangeAndReadBack)
{
    service->setCompletionHandling(TodoCompletionHandling::keepAndRename);
    service->setCalendarTargetName(QStringLiteral("工作"));
    prefs->set(TodoSyncService::kHandlingKey, QStringLiteral("keepAndRename"));
    service = makeService();
    EXPECT_EQ(service->completionHandling(), TodoCompletionHandling::keepAndRename);
    EXPECT_EQ(service->calendarTargetName(), QStringLiteral("工作")); // kept though no list has it
    prefs->set(TodoSyncService::kHandlingKey, QStringLiteral("bogus"));
    service = makeService();
    EXPECT_EQ(service->completionHandling(), TodoCompletionHandling::removeEvent);
    EXPECT_EQ(fromRawValue<AuthState>(u"restricted"), AuthState::restricted);
    EXPECT_FALSE(fromRawValue<AuthState>(u"writeOnly"));
    EXPECT_EQ(authStateLabel(AuthState::denied), QStringLiteral("已拒绝"));
}

} // namespace

namespace {

// The folders as todoman and khal see them: what we export they list, what is
// made or closed with todoman comes back.
class TodoSyncWithOtherTools : public TodoSyncFixture {
protected:
    QString todomanConfig = tmp.filePath(QStringLiteral("todoman.py"));
    QString khalConfig = tmp.filePath(QStringLiteral("khal.conf"));

    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("todoman")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("khal")).isEmpty())
            GTEST_SKIP() << "todoman and khal are not installed (scripts/install-deps.sh)";
        writeText(todomanConfig, QStringLiteral("path = \"%1/*\"\ndate_format = \"%Y-%m-%d\"\ntime_format = \"%H:%M\"\n"
                                                "cache_path = \"%2\"\n")
                                     .arg(root, tmp.filePath(QStringLiteral("todoman.sqlite"))));
        writeText(khalConfig, QStringLiteral("[calendars]\n[[mine]]\npath = %1\ntype = calendar\n[sqlite]\npath = %2\n"
                                             "[locale]\ntimeformat = %H:%M\ndateformat = %Y-%m-%d\n"
                                             "longdateformat = %Y-%m-%d\ndatetimeformat = %Y-%m-%d %H:%M\n"
                                             "longdatetimeformat = %Y-%m-%d %H:%M\nlocal_timezone = UTC\n"
                                             "default_timezone = UTC\n")
                                  .arg(QDir(root).filePath(VdirCalendarBackend::kDefaultFolder),
                                       tmp.filePath(QStringLiteral("khal.db"))));
    }

    static QByteArray readBytes(const QString &path)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    static void writeText(const QString &path, const QString &text)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }

    QByteArray run(const QString &program, const QStringList &args)
    {
        QProcess p;
        p.start(program, args);
        EXPECT_TRUE(p.waitForFinished(60'000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return p.readAllStandardOutput();
    }

    QJsonArray todomanList()
    {
        return QJsonDocument::fromJson(run(QStringLiteral("todoman"),
                                           {QStringLiteral("--config"), todomanConfig, QStringLiteral("--porcelain"),
                                            QStringLiteral("list"), QStringLiteral("--status"), QStringLiteral("ANY")}))
            .array();
    }
};

TEST_F(TodoSyncWithOtherTools, ExportedTodosShowThereAndTheirChangesComeBack)
{
    const TodoItem rent = add(QStringLiteral("交房租"), QStringLiteral("2027-01-20"), TodoScheduleKind::allDay,
                              std::nullopt, TodoPriority::important);
    add(QStringLiteral("开会"), QStringLiteral("2027-01-16"), TodoScheduleKind::timed, 14 * 60 + 30);
    pass();

    QHash<QString, QJsonObject> listed;
    for (const QJsonValue &v : todomanList())
        listed.insert(v[QStringLiteral("summary")].toString(), v.toObject());
    ASSERT_TRUE(listed.contains(QStringLiteral("交房租")));
    EXPECT_EQ(listed[QStringLiteral("交房租")][QStringLiteral("priority")].toInt(), 1);
    EXPECT_EQ(QDateTime::fromSecsSinceEpoch(listed[QStringLiteral("交房租")][QStringLiteral("due")].toInteger(),
                                            QTimeZone::utc())
                  .date(),
              QDate(2027, 1, 20));
    EXPECT_EQ(listed[QStringLiteral("交房租")][QStringLiteral("list")].toString(), VdirCalendarBackend::kDefaultTitle);
    ASSERT_TRUE(listed.contains(QStringLiteral("开会")));

    const QString agenda =
        QString::fromUtf8(run(QStringLiteral("khal"), {QStringLiteral("-c"), khalConfig, QStringLiteral("list"),
                                                       QStringLiteral("2027-01-16"), QStringLiteral("2027-01-21")}));
    EXPECT_TRUE(agenda.contains(QStringLiteral("14:30-15:30 开会"))) << agenda.toStdString();
    EXPECT_TRUE(agenda.contains(QStringLiteral("交房租"))) << agenda.toStdString();

    run(QStringLiteral("todoman"),
        {QStringLiteral("--config"), todomanConfig, QStringLiteral("new"), QStringLiteral("-l"),
         VdirCalendarBackend::kDefaultTitle, QStringLiteral("从命令行来")});
    run(QStringLiteral("todoman"), {QStringLiteral("--config"), todomanConfig, QStringLiteral("done"),
                                    QString::number(listed[QStringLiteral("交房租")][QStringLiteral("id")].toInt())});
    const SyncResult back = pass();
    EXPECT_EQ(back.imported, 2);
    EXPECT_TRUE(current(rent).isDone);
    EXPECT_TRUE(std::any_of(store.items().cbegin(), store.items().cend(),
                            [](const TodoItem &t) { return t.title == QStringLiteral("从命令行来"); }));

    pass(); // the new todo's event, the done todo's event removed
    const auto settled = mtimes();
    EXPECT_EQ(pass().message, QStringLiteral("没有改动"));
    EXPECT_EQ(mtimes(), settled);
}

// A todo deleted with todoman while we were not running is deleted here too,
// with its event, and is not exported again.
TEST_F(TodoSyncWithOtherTools, ATodoDeletedInTodomanStaysDeleted)
{
    const TodoItem dentist =
        add(QStringLiteral("看牙医"), QStringLiteral("2027-01-18"), TodoScheduleKind::timed, 10 * 60);
    const TodoItem kept = add(QStringLiteral("买花"), QStringLiteral("2027-01-18"));
    pass();
    const QString event = current(dentist).calendarEventIdentifier.value();
    int listed = -1;
    for (const QJsonValue &v : todomanList()) {
        if (v[QStringLiteral("summary")].toString() == QStringLiteral("看牙医"))
            listed = v[QStringLiteral("id")].toInt();
    }
    ASSERT_GE(listed, 0);

    service.reset();
    run(QStringLiteral("todoman"), {QStringLiteral("--config"), todomanConfig, QStringLiteral("delete"),
                                    QStringLiteral("--yes"), QString::number(listed)});
    backend = makeBackend();
    service = makeService();
    EXPECT_EQ(pass().imported, 1);
    EXPECT_FALSE(store.item(dentist.id));
    EXPECT_TRUE(store.item(kept.id));
    EXPECT_FALSE(other.event(event));

    pass();
    QStringList titles;
    for (const QJsonValue &v : todomanList())
        titles << v[QStringLiteral("summary")].toString();
    EXPECT_EQ(titles, QStringList{QStringLiteral("买花")});
}

// An item made with todoman comes in as it is: its priority 4 is as important
// as our 1, so nothing is written back, and its file stays byte for byte until
// the user changes the todo here; deleting it there counts as a deletion.
TEST_F(TodoSyncWithOtherTools, AnItemFromTodomanIsLeftAsItIsAndItsDeletionIsCounted)
{
    run(QStringLiteral("todoman"),
        {QStringLiteral("--config"), todomanConfig, QStringLiteral("new"), QStringLiteral("-l"),
         VdirCalendarBackend::kDefaultTitle, QStringLiteral("--priority"), QStringLiteral("medium"),
         QStringLiteral("-d"), QStringLiteral("2027-01-18"), QStringLiteral("交水费")});
    const QStringList files = QDir(QDir(root).filePath(VdirCalendarBackend::kDefaultFolder))
                                  .entryList({QStringLiteral("*.ics")}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const QString path = QDir(root).filePath(VdirCalendarBackend::kDefaultFolder + QLatin1Char('/') + files.front());
    QByteArray bytes = readBytes(path);
    ASSERT_TRUE(bytes.contains("PRIORITY:5\r\n"));
    bytes.replace("PRIORITY:5\r\n", "PRIORITY:4\r\n"); // as another program writes it
    writeText(path, QString::fromUtf8(bytes));

    const SyncResult first = pass();
    EXPECT_EQ(first.message, QStringLiteral("新增待办 1 · 写入日历 1")); // the all-day todo's event
    EXPECT_EQ(first.imported, 1);
    ASSERT_EQ(store.items().size(), 1);
    const TodoItem bill = store.items().front();
    EXPECT_EQ(bill.priority, TodoPriority::important);
    EXPECT_EQ(bill.scheduleKind, TodoScheduleKind::allDay);
    EXPECT_EQ(readBytes(path), bytes);
    EXPECT_EQ(pass().message, QStringLiteral("没有改动"));
    EXPECT_EQ(readBytes(path), bytes);

    // Completed here: the status is written, the priority kept.
    setDone(bill, true);
    const QByteArray done = readBytes(path);
    EXPECT_TRUE(done.contains("STATUS:COMPLETED")) << done.toStdString();
    EXPECT_TRUE(done.contains("PRIORITY:4\r\n")) << done.toStdString();
    setDone(bill, false);

    int listed = -1;
    for (const QJsonValue &v : todomanList())
        listed = v[QStringLiteral("id")].toInt();
    run(QStringLiteral("todoman"), {QStringLiteral("--config"), todomanConfig, QStringLiteral("delete"),
                                    QStringLiteral("--yes"), QString::number(listed)});
    const SyncResult deleted = pass();
    EXPECT_EQ(deleted.message, QStringLiteral("删除待办 1 · 写入日历 1")); // its event goes too
    EXPECT_EQ(deleted.imported, 1);
    EXPECT_TRUE(store.items().isEmpty());
}

// A timed event carries its zone in a form khal reads: 09:00 in Berlin in
// winter is 08:00 UTC.
TEST_F(TodoSyncWithOtherTools, ATimedEventKeepsItsZoneForOtherTools)
{
    ScopedTimeZone berlin("Europe/Berlin");
    add(QStringLiteral("视频会议"), QStringLiteral("2027-01-18"), TodoScheduleKind::timed, 9 * 60);
    pass();
    const QString agenda =
        QString::fromUtf8(run(QStringLiteral("khal"), {QStringLiteral("-c"), khalConfig, QStringLiteral("list"),
                                                       QStringLiteral("2027-01-18"), QStringLiteral("2027-01-19")}));
    EXPECT_TRUE(agenda.contains(QStringLiteral("08:00-09:00 视频会议"))) << agenda.toStdString();
}

// Renaming a linked todo over and over, each rename pushed to its reminder, and
// the program killed at random as the reminder's file is replaced: the next
// start's pass never writes an older title over a reminder that holds a newer
// one, and the todo and its reminder end on the same title, the last one
// written or the one being written.
TEST(TodoSyncKilledMidPush, TheNextPassKeepsTheNewestTitle)
{
    static const QString prefix = QStringLiteral("改名 ");
    const auto titleOf = [](qint64 state) { return prefix + QString::number(state); };
    const auto stateOf = [](const QString &title) -> std::optional<qint64> {
        bool ok = false;
        const qint64 state = title.mid(prefix.size()).toLongLong(&ok);
        return title.startsWith(prefix) && ok ? std::optional(state) : std::nullopt;
    };
    // The writer is handed the list folder, whose files the kills aim at; the
    // root and the preferences lie above it.
    struct Folders {
        QString list, root, preferences;
        explicit Folders(const QString &listFolder)
            : list(listFolder), root(QFileInfo(listFolder).path()),
              preferences(QFileInfo(root).path() + QStringLiteral("/config"))
        {
        }
    };
    ManualClock clock{kNow};
    const auto makeService = [&](PreferencesDomain &prefs, TodoStore &store, const QString &root) {
        auto s = std::make_unique<TodoSyncService>(prefs, TodoSyncService::kHandlingKey,
                                                   TodoSyncService::kReminderListKey, TodoSyncService::kCalendarNameKey,
                                                   clock, std::make_shared<VdirCalendarBackend>(root));
        s->setTodoStore(&store);
        return s;
    };
    const auto pass = [](TodoSyncService &service, TodoStore &store) {
        std::optional<SyncResult> result;
        service.syncOnce(store, [&](SyncResult r) { result = r; });
        return spinUntil([&] { return result.has_value(); }, 20000);
    };

    if (const std::optional<KillMidWrite::Writer> writer = KillMidWrite::writer()) {
        const Folders folders(writer->folder);
        PreferencesDomain prefs(folders.preferences);
        TodoStore store(prefs, TodoStore::kStorageKey, clock);
        const std::unique_ptr<TodoSyncService> service = makeService(prefs, store, folders.root);
        if (store.items().size() != 1 || service->remindersAuth() != AuthState::authorized)
            ::_exit(3);
        const QUuid id = store.items().first().id;
        writer->writeStates([&](qint64 state) {
            store.updateTitle(id, titleOf(state));
            bool done = false;
            const auto c = QObject::connect(service.get(), &TodoSyncService::mirrorFinished, [&] { done = true; });
            service->pushReminderMirror(store.item(id).value());
            if (!spinUntil([&] { return done; }, 20000))
                ::_exit(4);
            QObject::disconnect(c);
        });
    }

    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("calendars"));
    const Folders folders(QDir(root).filePath(VdirCalendarBackend::kDefaultFolder));
    QUuid id;
    QString reminderId;
    {
        PreferencesDomain prefs(folders.preferences);
        TodoStore store(prefs, TodoStore::kStorageKey, clock);
        id = store.add(titleOf(0)).id;
        auto backend = std::make_shared<VdirCalendarBackend>(root);
        ASSERT_TRUE(backend->requestAccess());
        const std::unique_ptr<TodoSyncService> service = makeService(prefs, store, root);
        ASSERT_TRUE(pass(*service, store));
        reminderId = store.item(id)->reminderIdentifier.value_or(QString());
        ASSERT_FALSE(reminderId.isEmpty());
        store.flushPendingWrite();
    }
    constexpr int kRounds = 12;
    const KillMidWrite::Summary summary = KillMidWrite::run(
        folders.list, kRounds,
        [&](const KillMidWrite::Round &round) -> std::optional<qint64> {
            PreferencesDomain prefs(folders.preferences);
            TodoStore store(prefs, TodoStore::kStorageKey, clock);
            VdirCalendarBackend other(root);
            const std::optional<ReminderRecord> before = other.reminder(reminderId);
            const std::optional<qint64> reminderState = before ? stateOf(before->title) : std::nullopt;
            const std::unique_ptr<TodoSyncService> service = makeService(prefs, store, root);
            if (!reminderState || !pass(*service, store) || !store.item(id)) {
                ADD_FAILURE() << "round " << round.number << ": the todo or its reminder is lost";
                return std::nullopt;
            }
            const std::optional<qint64> found = stateOf(store.item(id)->title);
            const std::optional<ReminderRecord> after = other.reminder(reminderId);
            EXPECT_EQ(found, after ? stateOf(after->title) : std::nullopt) << "round " << round.number;
            EXPECT_GE(found.value_or(-1), *reminderState)
                << "round " << round.number << ": an older title written over the reminder's";
            store.flushPendingWrite();
            return found;
        },
        100, KillMidWrite::Aim{reminderId + QStringLiteral(".ics")});
    EXPECT_EQ(summary.rounds, kRounds);
    EXPECT_GE(summary.killedMidWrite, kRounds / 2);
}

} // namespace
