// Every store that writes, killed with SIGKILL while it writes: the next start
// finds the state before the write or after it, never a torn or empty one.
#include "Platform/Calendars/VdirCalendarBackend.h"
#include "Platform/Preferences/PreferencesDomain.h"
#include "Services/AI/AISecretsStore.h"
#include "Stores/AIChatEngine.h"
#include "Stores/FileStagingStore.h"
#include "Stores/PomodoroEngine.h"
#include "Stores/StoredArray.h"
#include "Stores/TodoStore.h"
#include "support/EventLoop.h"
#include "support/KillMidWrite.h"
#include "support/ManualClock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using KillMidWrite::Round;
using KillMidWrite::Writer;

// Large enough that a write takes a while and a torn file would show.
const QString kFiller = QString(100, QChar(0x5199)) + QString(200, QLatin1Char('x'));

// "状态 <n> " and the filler: a text that names the state it was written for.
QString textOf(qint64 state)
{
    return QStringLiteral("状态 %1 ").arg(state) + kFiller;
}

// The state a text from textOf() names; none for any other text.
std::optional<qint64> stateOf(const QString &text)
{
    // The number runs from the end of the prefix to the next space: in "状态 12 ..." that space is
    // at index 5, which leaves "12". The rest must equal the filler exactly, so a cut or mixed
    // text gives none. textOf(-1), used for records that don't change, reads back as -1.
    static const QString prefix = QStringLiteral("状态 ");
    const qsizetype space = text.indexOf(QLatin1Char(' '), prefix.size());
    if (!text.startsWith(prefix) || space < 0 || text.mid(space + 1) != kFiller)
        return std::nullopt;
    bool ok = false;
    const qint64 state = text.mid(prefix.size(), space - prefix.size()).toLongLong(&ok);
    return ok ? std::optional(state) : std::nullopt;
}

// Stable per index, so the next start can tell the records that did not change.
QUuid idOf(int index)
{
    return QUuid::createUuidV5(QUuid(), QString::number(index));
}

// Hands a change to the preferences' writer thread and returns once it is on
// disk: the store has given it to the domain, the domain's own write has
// started, and flush() waits for it (or writes it, when it was not yet taken).
void settle(
    PreferencesDomain &domain, const std::function<bool()> &handedOver = [] { return true; })
{
    // _exit() ends the writer at once, without running destructors, and each exit code in this
    // file belongs to one failed step: 4 is a store that did not hand its change over in time, 5 a
    // flush that failed.
    if (!spinUntil(handedOver, 20000))
        ::_exit(4);
    drainEvents();
    if (!domain.flush())
        ::_exit(5);
}

std::optional<qint64> failed(const Round &round, const std::string &what)
{
    ADD_FAILURE() << "round " << round.number << " (written " << round.lastDone << ", begun " << round.lastBegun
                  << "): " << what;
    return std::nullopt;
}

// What every store in the preferences needs from the next start: the file was
// read (nothing moved aside) and no stored value was found unreadable. Then
// whether `key` holds a value; none when something could not be read.
std::optional<bool> storedCleanly(const PreferencesDomain &domain, const Round &round, const QString &key)
{
    // Call this after the store has been built on the domain: a value is set aside under an
    // .unreadable key while it is being loaded, so an earlier look could miss it.
    QString problem;
    if (!domain.quarantinedFile().isEmpty())
        problem = QStringLiteral("the preferences file could not be read");
    for (const QString &stored : domain.storedKeys())
        if (stored.endsWith(QStringLiteral(".unreadable")))
            problem = QStringLiteral("a stored value could not be read: ") + stored;
    if (!problem.isEmpty()) {
        failed(round, problem.toStdString());
        return std::nullopt;
    }
    return domain.contains(key);
}

// The state of a store whose key holds nothing: none written yet.
std::optional<qint64> unwritten(const std::optional<bool> &stored)
{
    // Readers get here both when a problem was reported and when the key is absent: the first
    // stays none, the second is state 0.
    return stored ? std::optional<qint64>(0) : std::nullopt;
}

// Todos ---------------------------------------------------------------------

constexpr int kTodoCount = 120;

// Only the first title changes later; the others keep textOf(-1). Each title is 510 bytes in UTF-8
// (10 + 100 × 3 + 200), so the 120 titles come to over 60 kB.
QList<TodoItem> todos()
{
    QList<TodoItem> out;
    for (int i = 0; i < kTodoCount; ++i) {
        TodoItem t;
        t.id = idOf(i);
        t.title = textOf(-1);
        t.sortOrder = i;
        t.dayKey = QStringLiteral("2027-01-15");
        out.append(t);
    }
    return out;
}

[[noreturn]] void writeTodos(const Writer &w)
{
    PreferencesDomain domain(w.folder);
    ManualClock clock;
    TodoStore store(domain, TodoStore::kStorageKey, clock);
    w.writeStates([&](qint64 state) {
        // The folder outlives each killed writer, so a writer fills the list only when no earlier
        // one got it stored; otherwise it goes on from what is there.
        if (store.items().isEmpty())
            store.setItems(todos());
        store.updateTitle(idOf(0), textOf(state));
        // The store can hold its write back, so hasPendingWrite() has to clear before the flush;
        // flushing earlier could leave the new title out and still count the state as done.
        settle(domain, [&] { return !store.hasPendingWrite(); });
    });
}

std::optional<qint64> readTodos(const QString &folder, const Round &round)
{
    PreferencesDomain domain(folder);
    ManualClock clock;
    TodoStore store(domain, TodoStore::kStorageKey, clock);
    if (const std::optional<bool> stored = storedCleanly(domain, round, TodoStore::kStorageKey);
        !stored.value_or(false))
        return unwritten(stored);
    const QList<TodoItem> &items = store.items();
    if (items.size() != kTodoCount)
        return failed(round, "todos: " + std::to_string(items.size()) + " of " + std::to_string(kTodoCount));
    for (int i = 1; i < kTodoCount; ++i)
        if (items[i].id != idOf(i) || items[i].title != textOf(-1))
            return failed(round, "todos: todo " + std::to_string(i) + " changed");
    if (items[0].id != idOf(0) || !stateOf(items[0].title))
        return failed(round, "todos: the changed todo is not one that was written");
    return stateOf(items[0].title);
}

// Chat sessions -------------------------------------------------------------

constexpr int kChatMessages = 40;

// defaultMessages() accounts for one message, so a full chat has 40 + 1. The added ids and texts
// depend only on the index, except the last text, which carries the state; this lets the reader
// rebuild the chat and compare.
QList<ChatMessage> chat(qint64 state)
{
    QList<ChatMessage> out = AIChatEngine::defaultMessages(QDateTime::fromSecsSinceEpoch(1'800'000'000));
    for (int i = 0; i < kChatMessages; ++i) {
        ChatMessage m;
        m.id = idOf(i);
        m.role = i % 2 ? QStringLiteral("assistant") : QStringLiteral("user");
        m.content = textOf(i + 1 == kChatMessages ? state : -1);
        out.append(m);
    }
    return out;
}

// The environment holds bare pointers, so domain, secrets and clock must outlive the engine; both
// callers declare them before it.
std::unique_ptr<AIChatEngine> chatEngine(PreferencesDomain &domain, AISecretsStore &secrets, ManualClock &clock)
{
    AIChatEngineEnvironment env;
    env.secrets = &secrets;
    env.defaults = &domain;
    env.clock = &clock;
    return std::make_unique<AIChatEngine>(std::move(env));
}

[[noreturn]] void writeChat(const Writer &w)
{
    PreferencesDomain domain(w.folder);
    ManualClock clock;
    AISecretsStore secrets{QString()};
    const std::unique_ptr<AIChatEngine> engine = chatEngine(domain, secrets, clock);
    w.writeStates([&](qint64 state) {
        engine->setMessages(chat(state));
        settle(domain);
    });
}

std::optional<qint64> readChat(const QString &folder, const Round &round)
{
    PreferencesDomain domain(folder);
    ManualClock clock;
    AISecretsStore secrets{QString()};
    const std::unique_ptr<AIChatEngine> engine = chatEngine(domain, secrets, clock);
    if (const std::optional<bool> stored = storedCleanly(domain, round, QStringLiteral("tulnar.ai.sessions"));
        !stored.value_or(false))
        return unwritten(stored);
    if (engine->sessionCount() != 1)
        return failed(round, "chat: " + std::to_string(engine->sessionCount()) + " sessions");
    const QList<ChatMessage> messages = engine->messages();
    if (messages.size() != kChatMessages + 1)
        return failed(round, "chat: " + std::to_string(messages.size()) + " messages");
    // The last message names the state; the whole chat is then rebuilt for that state and compared
    // text by text, so a mix of two states with differing texts can't pass.
    const std::optional<qint64> state = stateOf(messages.last().content);
    if (!state)
        return failed(round, "chat: the last message is not one that was written");
    for (qsizetype i = 0; i < messages.size(); ++i)
        if (messages[i].content != chat(*state)[i].content)
            return failed(round, "chat: message " + std::to_string(i) + " changed");
    return state;
}

// API keys ------------------------------------------------------------------

QString keyOf(qint64 state)
{
    // For state 12 this is "sk-12-" and 3000 times k. readKeys() takes the part between the
    // dashes, so a state must not be negative.
    return QStringLiteral("sk-%1-").arg(state) + QString(3000, QLatin1Char('k'));
}

[[noreturn]] void writeKeys(const Writer &w)
{
    AISecretsStore store(w.folder);
    w.writeStates([&](qint64 state) {
        if (!store.saveKey(keyOf(state), AIProviderID::openai))
            ::_exit(6);
    });
}

mode_t modeOf(const QString &path)
{
    struct stat st {};
    // Keeps the permission bits and the set-id and sticky bits. A failed stat() gives a value with
    // all bits set, which equals neither 0600 nor 0700, so the checks in readKeys() fail on it.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

std::optional<qint64> readKeys(const QString &folder, const Round &round)
{
    // Existence and modes are taken before the store is opened, so they show what the kill left
    // and not what a new store may have set up.
    const QString file = QDir(folder).filePath(AISecretsStore::kFileName);
    const bool exists = QFile::exists(file);
    if (exists && modeOf(file) != 0600)
        return failed(round, "keys: the file's mode is " + std::to_string(modeOf(file)));
    // A writer killed before its first save made the folder leaves none: nothing written.
    if (QFileInfo::exists(folder) && modeOf(folder) != 0700)
        return failed(round, "keys: the folder's mode is " + std::to_string(modeOf(folder)));
    AISecretsStore store(folder);
    if (!store.problem().isEmpty())
        return failed(round, "keys: " + store.problem().toStdString());
    // A copy of older keys must not outlive the start that follows the kill.
    if (!QDir(folder).entryList({QStringLiteral("*.tmp-*")}, QDir::Files | QDir::Hidden).isEmpty())
        return failed(round, "keys: a temporary key file was left behind");
    const std::optional<QString> key = store.apiKey(AIProviderID::openai);
    if (!key)
        return exists ? failed(round, "keys: the file holds no key") : std::optional<qint64>(0);
    // In "sk-12-kkk..." section 1 is "12". A part that is no number becomes 0, and comparing the
    // whole key then rejects it, as it does a shortened key.
    const qint64 state = key->section(QLatin1Char('-'), 1, 1).toLongLong();
    return *key == keyOf(state) ? std::optional(state) : failed(round, "keys: the key is none that was written");
}

// The file shelf ------------------------------------------------------------

constexpr int kShelfCount = 80;
// The opening time carries the state on the shelf: state 5 is stored as this moment plus 5 s, and
// readShelf() gets 5 back with secsTo().
const QDateTime kOpenedBase = QDateTime::fromSecsSinceEpoch(1'800'000'000, QTimeZone::utc());

QString shelfPath(const QString &folder, int index)
{
    return QDir(folder).filePath(QStringLiteral("shelf/文件-%1.txt").arg(index));
}

[[noreturn]] void writeShelf(const Writer &w)
{
    PreferencesDomain domain(w.folder);
    FileStagingStore store(domain);
    w.writeStates([&](qint64 state) {
        if (store.items().isEmpty()) {
            QDir().mkpath(QDir(w.folder).filePath(QStringLiteral("shelf")));
            // add() puts the newest entry first, so adding from 79 down to 0 leaves entry 0 at the
            // front, the order readShelf() expects.
            for (int i = kShelfCount - 1; i >= 0; --i) {
                QFile f(shelfPath(w.folder, i));
                if (f.open(QIODevice::WriteOnly))
                    f.write(QByteArray(i + 1, 'a'));
                f.close();
                store.add(f.fileName());
            }
        }
        const QUuid marked = store.items().first().id;
        store.markOpened(marked, kOpenedBase.addSecs(state));
        // readingDisk() has to clear first: a flush while the store is still reading the files
        // could miss what that reading changes.
        settle(domain, [&] { return !store.readingDisk(); });
    });
}

std::optional<qint64> readShelf(const QString &folder, const Round &round)
{
    PreferencesDomain domain(folder);
    FileStagingStore store(domain);
    if (const std::optional<bool> stored = storedCleanly(domain, round, FileStagingStore::kStorageKey);
        !stored.value_or(false))
        return unwritten(stored);
    const QList<StagedFile> &items = store.items();
    if (items.size() != kShelfCount)
        return failed(round, "shelf: " + std::to_string(items.size()) + " entries");
    for (int i = 0; i < kShelfCount; ++i)
        if (items[i].path != shelfPath(folder, i))
            return failed(round, "shelf: entry " + std::to_string(i) + " is " + items[i].path.toStdString());
    // The first state adds the files and marks one before it settles, so a stored shelf without a
    // mark is neither the old nor the new state.
    if (!items.first().lastOpenedAt)
        return failed(round, "shelf: the marked entry was never opened");
    return kOpenedBase.secsTo(*items.first().lastOpenedAt);
}

// Focus tasks and statistics ------------------------------------------------

[[noreturn]] void writeFocus(const Writer &w)
{
    PreferencesDomain domain(w.folder);
    ManualClock clock;
    PomodoroEngine engine(domain, clock);
    const QUuid task = engine.tasks().first().id;
    w.writeStates([&](qint64 state) {
        // The name carries the state in the task list, and the one-minute run that follows raises
        // the count in the statistics. start() takes the new length, so the clock moves on 60 s
        // and one tick completes the run.
        engine.updateTask(task, textOf(state), 1);
        engine.start();
        clock.advanceSeconds(double(engine.remainingSeconds()));
        engine.tick();
        // The engine counts completed runs itself, so each state has to be exactly one run more
        // than the last; this check ends the writer if the two drift apart.
        if (engine.stats().totalCompleted != state)
            ::_exit(7);
        settle(domain);
    });
}

std::optional<qint64> readFocus(const QString &folder, const Round &round)
{
    PreferencesDomain domain(folder);
    ManualClock clock;
    PomodoroEngine engine(domain, clock);
    const std::optional<bool> tasksStored = storedCleanly(domain, round, PomodoroEngine::kTasksKey);
    if (!tasksStored)
        return std::nullopt;
    // Tasks and statistics are two values changed in one turn: they land together.
    const qint64 completed = engine.stats().totalCompleted;
    // Without stored tasks the name counts as state 0, so statistics that were stored alone, say
    // with 1 run, fail the comparison below.
    const std::optional<qint64> named = *tasksStored ? stateOf(engine.tasks().first().name) : std::optional<qint64>(0);
    if (!named)
        return failed(round, "focus: the first task's name is none that was written");
    if (engine.tasks().size() != 3)
        return failed(round, "focus: " + std::to_string(engine.tasks().size()) + " tasks");
    if (*named != completed)
        return failed(round, "focus: the task names state " + std::to_string(*named) + ", the statistics " +
                                 std::to_string(completed));
    return completed;
}

// iCalendar files -----------------------------------------------------------

[[noreturn]] void writeCalendar(const Writer &w)
{
    VdirCalendarBackend backend(w.folder);
    if (!backend.requestAccess())
        ::_exit(8);
    const CalendarSnapshot found = backend.scan();
    // A later writer finds the reminder an earlier one made and goes on updating it; only when the
    // scan finds none does the first state create one.
    QString id = found.reminders.isEmpty() ? QString() : found.reminders.first().identifier;
    w.writeStates([&](qint64 state) {
        // id is still empty before the first create, and that decides between creating and
        // updating. There is no settle() here: the state counts as done once the backend call has
        // succeeded.
        ReminderRecord r{id, VdirCalendarBackend::kDefaultTitle, textOf(state), false, 0, std::nullopt};
        if (id.isEmpty())
            id = backend.createReminder(r).value_or(QString());
        else if (!backend.updateReminder(r))
            ::_exit(9);
        if (id.isEmpty())
            ::_exit(10);
    });
}

std::optional<qint64> readCalendar(const QString &folder, const Round &round)
{
    VdirCalendarBackend backend(folder);
    const CalendarSnapshot snapshot = backend.scan();
    if (!snapshot.complete)
        return failed(round, "calendar: a file could not be read");
    // Temporary files left by a kill are no items, and do not outlive the next start's scan.
    if (snapshot.reminders.size() > 1 || !snapshot.events.isEmpty())
        return failed(round, "calendar: " + std::to_string(snapshot.reminders.size()) + " reminders");
    const QString list = QDir(folder).filePath(VdirCalendarBackend::kDefaultFolder);
    if (!QDir(list).entryList({QStringLiteral("*.tmp-*")}, QDir::Files | QDir::Hidden).isEmpty())
        return failed(round, "calendar: a temporary item file was left behind");
    if (snapshot.reminders.isEmpty())
        return 0;
    const std::optional<qint64> state = stateOf(snapshot.reminders.first().title);
    return state ? state : failed(round, "calendar: the title is none that was written");
}

// The table ------------------------------------------------------------------

struct KilledStore {
    // Becomes part of the test name, where googletest allows only letters, digits and underscores,
    // and must be unique in the table.
    const char *name;
    // Must not return, or the writer process would go on into the rounds of the test body.
    void (*write)(const Writer &);
    std::optional<qint64> (*read)(const QString &folder, const Round &round);
};

const KilledStore kStores[] = {
    {"todos", writeTodos, readTodos}, {"chatSessions", writeChat, readChat},
    {"apiKeys", writeKeys, readKeys}, {"fileShelf", writeShelf, readShelf},
    {"focus", writeFocus, readFocus}, {"iCalendarFolder", writeCalendar, readCalendar},
};

// googletest finds this by argument-dependent lookup, so it has to share the struct's namespace;
// without it a failure would print the struct's raw bytes.
void PrintTo(const KilledStore &store, std::ostream *os)
{
    *os << store.name;
}

class StoreKilledMidWrite : public ::testing::TestWithParam<KilledStore> {};

TEST_P(StoreKilledMidWrite, LeavesTheOldOrTheNewStateAndReadsItAtTheNextStart)
{
    const KilledStore &store = GetParam();
    // The same test serves both sides: in the writer process writer() has a value and write()
    // never returns, so the rounds below run only in the process that checks the results.
    if (const std::optional<Writer> writer = KillMidWrite::writer())
        store.write(*writer);

    constexpr int kRounds = 12;
    // Kills that never land inside a write would prove nothing; on a loaded
    // machine fewer land, so up to two more sets of rounds are run for them.
    int killedMidWrite = 0;
    // Stops once 6 kills have landed inside a write. With 4 in the first set and 3 in the second
    // the sum is 7, and the third set isn't run.
    for (int set = 0; set < 3 && killedMidWrite < kRounds / 2; ++set) {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("store"));
        const KillMidWrite::Summary summary =
            KillMidWrite::run(folder, kRounds, [&](const Round &round) { return store.read(folder, round); });
        EXPECT_EQ(summary.rounds, kRounds);
        killedMidWrite += summary.killedMidWrite;
    }
    EXPECT_GE(killedMidWrite, kRounds / 2);
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreKilledMidWrite, ::testing::ValuesIn(kStores),
                         [](const ::testing::TestParamInfo<KilledStore> &info) { return info.param.name; });

} // namespace
