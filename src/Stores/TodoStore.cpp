#include "Stores/TodoStore.h"

#include "Foundation/Logging/TulnLog.h"
#include "Foundation/Runtime/BackgroundWork.h"
#include "Foundation/Runtime/Clock.h"
#include "Foundation/Text/UnicodeText.h"
#include "Models/DayKey.h"
#include "Platform/Preferences/PreferencesDomain.h"
#include "Services/Todos/TodoQuickAdd.h"
#include "Services/Todos/TodoRepeatEngine.h"
#include "Stores/StoredArray.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonDocument>

#include <algorithm>
#include <limits>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// The last minute of a day, 23:59: 23 * 60 + 59 = 1439.
constexpr qint64 kLastMinute = 1439;
constexpr qint64 kDefaultDueMinute = 540; // 09:00

// Brings a minute of the day into 0 to 1439: 1500 becomes 1439 and -5 becomes 0.
qint64 clampedMinute(qint64 minute)
{
    return std::clamp<qint64>(minute, 0, kLastMinute);
}

} // namespace

// Decoded once: by the pool, or by the GUI thread when a reader or an edit
// comes first (it then waits for the pool's run if that has begun). A large
// list is still its Base64 text when taken: that decode runs there as well.
struct TodoStore::PendingLoad {
    PreferencesDomain::StoredValue stored;
    // Kept beside the decoded list because finishLoading() hands the value as it was stored to
    // keepAside() when some of it could not be read.
    QVariant raw;
    std::once_flag once;
    LoadedArray<TodoItem> loaded;

    void decode()
    {
        // call_once returns to a second caller only after the first has finished, so raw and
        // loaded can be read without a lock once decode() has returned.
        std::call_once(once, [this] {
            raw = stored.decoded();
            loaded = StoredArray::decodeStored<TodoItem>(raw);
        });
    }
};

// Takes the stored value but does not decode it, which keeps construction cheap. When the key
// holds nothing, m_load stays null and loadInBackground() has nothing to do.
TodoStore::TodoStore(PreferencesDomain &defaults, QString storageKey, Clock &clock, QCalendar calendar, QObject *parent)
    : QObject(parent), m_defaults(defaults), m_storageKey(std::move(storageKey)), m_clock(clock), m_calendar(calendar)
{
    m_selectedDayKey = todayKey();
    if (PreferencesDomain::StoredValue stored = m_defaults.storedValue(m_storageKey); stored.isValid()) {
        m_load = std::make_shared<PendingLoad>();
        m_load->stored = std::move(stored);
    }
    // The preferences domain is written after the event loop ends; the list must be in it by then.
    if (auto *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &TodoStore::flushPendingWrite, Qt::DirectConnection);
}

// A write queued by persist() is dropped together with the object, so the last edits have to be
// encoded and stored here on the calling thread.
TodoStore::~TodoStore()
{
    flushPendingWrite();
}

// Loading and storing

void TodoStore::loadInBackground()
{
    // The exchange sets the flag in the same step as it reads it, so a second call starts no
    // second pool run. With no pending load the flag is left alone.
    if (!m_load || std::exchange(m_loadStarted, true))
        return;
    // Without an application there is no event loop to bring the pool's result back, so the list
    // is decoded on the spot.
    if (!QCoreApplication::instance()) {
        finishLoading(false);
        return;
    }
    // Both lambdas hold their own share of the pending load, so setItems() may drop m_load while
    // the pool is still decoding.
    BackgroundWork::run(
        this, BackgroundWork::QoS::userInitiated,
        [load = m_load] {
            load->decode();
            return true;
        },
        [this, load = m_load](bool) {
            // A reader or setItems() may have taken the list in (or replaced it) meanwhile.
            if (m_load == load)
                finishLoading(false);
        });
}

// Takes the decoded list into the store and needs a pending load, since the pointer is used
// unchecked. m_load is cleared first, so a pool callback that arrives later sees another pointer
// and does not load the list a second time.
void TodoStore::finishLoading(bool forReader)
{
    const std::shared_ptr<PendingLoad> load = std::exchange(m_load, nullptr);
    load->decode();
    // This has to come before the migration below: its persist() can overwrite the key, and the
    // elements that could not be read would be gone by then.
    if (!load->loaded.complete())
        StoredArray::keepAside(m_defaults, m_storageKey, load->raw, TulnLog::island(), load->loaded.problems,
                               load->loaded.items.isEmpty());
    m_items = std::move(load->loaded.items);
    migrateLegacySortOrdersIfNeeded();
    // Whatever change is announced next covers the list now in.
    touchAll();
    // A reader is in the middle of its own work (perhaps a view rebuilding from
    // the store): the views hear of the list after it.
    if (forReader) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                Q_EMIT loadedChanged();
                publish();
            },
            Qt::QueuedConnection);
        return;
    }
    Q_EMIT loadedChanged();
    publish();
}

void TodoStore::migrateLegacySortOrdersIfNeeded()
{
    // A list stored before manual ordering existed has every sort order at 0.
    if (m_items.isEmpty() ||
        std::any_of(m_items.cbegin(), m_items.cend(), [](const TodoItem &t) { return t.sortOrder != 0; }))
        return;
    QHash<QString, QList<qsizetype>> days;
    for (qsizetype i = 0; i < m_items.size(); ++i)
        days[m_items[i].dayKey].append(i);
    bool renumbered = false;
    for (QList<qsizetype> &indices : days) {
        std::stable_sort(indices.begin(), indices.end(),
                         [this](qsizetype a, qsizetype b) { return m_items[a].createdAt < m_items[b].createdAt; });
        for (qsizetype k = 0; k < indices.size(); ++k)
            m_items[indices[k]].sortOrder = k;
        renumbered = renumbered || indices.size() > 1;
    }
    if (renumbered)
        persist();
}

// Marks the list as changed and sees to it that it gets stored: at once without an application,
// otherwise through a single queued startWrite() per turn of the event loop.
void TodoStore::persist()
{
    // Counted also when a write is already queued, because startWrite() reads the number later and
    // so covers the edits made in between.
    ++m_changeGeneration;
    if (!QCoreApplication::instance()) {
        flushPendingWrite();
        return;
    }
    // Encoding thousands of todos is too slow for the GUI thread, and a burst of
    // edits in one turn needs only the last list: one write per turn, encoded on
    // the pool.
    if (m_writeQueued)
        return;
    m_writeQueued = true;
    QMetaObject::invokeMethod(this, &TodoStore::startWrite, Qt::QueuedConnection);
}

void TodoStore::startWrite()
{
    // Cleared before the encoding starts, so an edit made while the pool is busy queues a write of
    // its own instead of being missed.
    m_writeQueued = false;
    // flushPendingWrite() may have stored this generation after the call was queued.
    if (m_storedGeneration >= m_changeGeneration)
        return;
    // The number and the list are taken in the same call, so they belong together. The copies
    // share their data with the members until one side changes, so later edits do not reach what
    // the pool reads.
    const quint64 generation = m_changeGeneration;
    BackgroundWork::run(
        this, BackgroundWork::QoS::utility,
        [snapshot = m_items, previous = m_encoded] { return EncodedTodoList::encode(snapshot, previous); },
        [this, generation](EncodedTodoList encoded) { writeEncoded(generation, std::move(encoded)); });
}

// Stores an encoded list unless one of the same or a newer generation is already stored. If a
// flush has written generation 7 while the pool was still encoding 5, the late 5 is dropped here
// instead of undoing two changes.
void TodoStore::writeEncoded(quint64 generation, EncodedTodoList encoded)
{
    if (generation <= m_storedGeneration)
        return;
    m_storedGeneration = generation;
    m_encoded = std::move(encoded.todos);
    m_defaults.set(m_storageKey, encoded.json);
    Q_EMIT stored(generation);
}

// Encodes and stores on the calling thread whatever is not stored yet, and does nothing when the
// counters are equal. A pool run still under way needs no cancelling, because writeEncoded() turns
// its result away.
void TodoStore::flushPendingWrite()
{
    if (m_storedGeneration < m_changeGeneration)
        writeEncoded(m_changeGeneration, EncodedTodoList::encode(m_items, m_encoded));
}

EncodedTodoList EncodedTodoList::encode(const QList<TodoItem> &items, const QHash<QUuid, Todo> &previous)
{
    // The bytes of StoredArray::encode(): a compact array is its compact
    // elements joined by commas, so older builds read it as before.
    EncodedTodoList out;
    out.todos.reserve(items.size());
    QList<QByteArray> parts;
    parts.reserve(items.size());
    // Two bytes for the brackets, then one comma for each element, which is one more than needed:
    // elements of 10 and 20 bytes reserve 34 for a text of 33.
    qsizetype size = 2;
    for (const TodoItem &item : items) {
        const auto known = previous.constFind(item.id);
        QByteArray json = known != previous.cend() && known->item == item
                              ? known->json
                              : QJsonDocument(item.toJson()).toJson(QJsonDocument::Compact);
        size += json.size() + 1;
        // The cache takes its copy before the next step moves the bytes away.
        out.todos.insert(item.id, Todo{item, json});
        parts.append(std::move(json));
    }
    out.json.reserve(size);
    out.json.append('[');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out.json.append(',');
        out.json.append(parts[i]);
    }
    out.json.append(']');
    return out;
}

void TodoStore::changed()
{
    announce();
    persist();
}

void TodoStore::announce()
{
    if (m_batchDepth > 0) {
        m_batchChanged = true;
        return;
    }
    publish();
}

void TodoStore::publish()
{
    // A change that named none of its todos may have touched any of them.
    std::optional<QSet<QUuid>> touched;
    if (!std::exchange(m_touchedAll, false) && !m_touched.isEmpty())
        touched = std::move(m_touched);
    // A moved-from set is not guaranteed to be empty, and after touchAll() the single ids are
    // still in it, so it is reset either way.
    m_touched = {};
    // A few changes back is all a view needs: it catches up at each one.
    constexpr qsizetype kKept = 16;
    // The oldest record makes room for the new one. The revisions in the list stay consecutive,
    // which changedSince() relies on to find gaps.
    if (m_changes.size() == kKept)
        m_changes.removeFirst();
    m_changes.append(Announced{++m_revision, std::move(touched)});
    Q_EMIT itemsChanged();
}

// Returns the ids touched after the given revision, or nothing when the caller must rebuild in
// full. With revisions 5 to 20 kept, a view at 4 still gets the union of all sixteen, while a view
// at 3 has missed revision 4 and gets nullopt. A view at 20 gets an empty set, and a revision from
// the future gets nullopt.
std::optional<QSet<QUuid>> TodoStore::changedSince(quint64 revision) const
{
    if (revision > m_revision || (revision < m_revision && m_changes.first().revision > revision + 1))
        return std::nullopt;
    QSet<QUuid> out;
    for (const Announced &change : m_changes) {
        if (change.revision <= revision)
            continue;
        // One change of unknown extent makes the whole answer unknown.
        if (!change.touched)
            return std::nullopt;
        out.unite(*change.touched);
    }
    return out;
}

// Only the outermost batch publishes, and only if something inside it was announced. The changes
// then arrive as one revision with all their ids together.
TodoStore::Batch::~Batch()
{
    if (--m_store.m_batchDepth == 0 && std::exchange(m_store.m_batchChanged, false))
        m_store.publish();
}

template <typename Change> bool TodoStore::edit(const QUuid &id, Change change)
{
    const qsizetype i = indexOf(id);
    if (i < 0)
        return false;
    touch(id);
    change(m_items[i]);
    changed();
    return true;
}

// Replaces the list in memory and tells the views, but asks for no write; the list reaches the
// preferences with the next change that calls persist().
void TodoStore::setItems(QList<TodoItem> items)
{
    const bool wasLoading = !isLoaded();
    m_load.reset(); // the stored list is not read over these
    m_items = std::move(items);
    touchAll();
    if (wasLoading)
        Q_EMIT loadedChanged();
    publish();
}

void TodoStore::setSelectedDayKey(const QString &dayKey)
{
    m_selectedDayKey = dayKey;
    Q_EMIT selectedDayKeyChanged();
}

// Asks the clock on each call, so the answer moves on at midnight without a timer.
QString TodoStore::todayKey() const
{
    return DayKey::of(m_clock.now());
}

// Order

bool TodoStore::sortTodo(const TodoItem &a, const TodoItem &b)
{
    if (a.sortOrder != b.sortOrder)
        return a.sortOrder < b.sortOrder;
    if (a.priority != b.priority)
        return a.priority == TodoPriority::important;
    constexpr qint64 noDue = std::numeric_limits<qint64>::max();
    const qint64 aDue = a.dueMinuteOfDay.value_or(noDue);
    const qint64 bDue = b.dueMinuteOfDay.value_or(noDue);
    if (aDue != bDue)
        return aDue < bDue;
    return a.createdAt < b.createdAt;
}

qint64 TodoStore::nextSortOrder(const QString &dayKey) const
{
    ensureLoaded();
    // An optional instead of a starting 0, so that negative numbers work too: a largest order of
    // -3 gives -2.
    std::optional<qint64> largest;
    for (const TodoItem &todo : m_items)
        if (todo.dayKey == dayKey)
            largest = std::max(largest.value_or(todo.sortOrder), todo.sortOrder);
    return largest ? *largest + 1 : 0;
}

void TodoStore::applySortOrder(const QList<TodoItem> &ordered)
{
    if (ordered.isEmpty())
        return;
    ensureLoaded();
    QHash<QUuid, qsizetype> firstIndex;
    firstIndex.reserve(m_items.size());
    for (qsizetype i = m_items.size() - 1; i >= 0; --i)
        firstIndex.insert(m_items[i].id, i);
    for (qsizetype i = 0; i < ordered.size(); ++i)
        if (const auto it = firstIndex.constFind(ordered[i].id);
            it != firstIndex.cend() && m_items[*it].sortOrder != i) {
            touch(m_items[*it].id);
            m_items[*it].sortOrder = i;
        }
    changed();
}

// Moves the rows at the given offsets in front of the row at destination, with both counted before
// anything is taken out. In A B C D, moving offset 0 to destination 3 leaves B C D; two of those
// stood before 3, so A goes in at 2 and the result is B C A D.
void TodoStore::moveItems(const QList<TodoItem> &list, const QList<qsizetype> &offsets, qsizetype destination)
{
    QList<bool> moving(list.size(), false);
    // Offsets outside the list are ignored, and one given twice moves its row once.
    for (qsizetype offset : offsets)
        if (offset >= 0 && offset < list.size())
            moving[offset] = true;
    QList<TodoItem> moved;
    QList<TodoItem> rest;
    qsizetype insertAt = 0;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (moving[i])
            moved.append(list[i]);
        else {
            rest.append(list[i]);
            if (i < destination)
                ++insertAt;
        }
    }
    // The moved rows keep their order among themselves, whatever order the offsets came in.
    for (qsizetype i = 0; i < moved.size(); ++i)
        rest.insert(insertAt + i, moved[i]);
    applySortOrder(rest);
}

// The offsets are rows of selectedOpenItems() as it is at this moment, so a view must pass
// positions from that same list.
void TodoStore::moveSelectedOpenItems(const QList<qsizetype> &offsets, qsizetype destination)
{
    moveItems(selectedOpenItems(), offsets, destination);
}

void TodoStore::moveOverdueItems(const QList<qsizetype> &offsets, qsizetype destination)
{
    moveItems(overdueItems(), offsets, destination);
}

void TodoStore::moveTodayOpenItems(const QList<qsizetype> &offsets, qsizetype destination)
{
    moveItems(todayOpenItems(), offsets, destination);
}

// Queries

template <typename Keep> QList<TodoItem> TodoStore::select(Keep keep) const
{
    ensureLoaded();
    QList<TodoItem> out;
    for (const TodoItem &todo : m_items)
        if (keep(todo))
            out.append(todo);
    return out;
}

template <typename Keep> qsizetype TodoStore::countWhere(Keep keep) const
{
    ensureLoaded();
    return std::count_if(m_items.cbegin(), m_items.cend(), keep);
}

// The same as sorted(select(keep)): the pointers are sorted and each todo is
// copied once, which with thousands of todos is much cheaper than sorting copies.
template <typename Keep> QList<TodoItem> TodoStore::sortedSelect(Keep keep) const
{
    ensureLoaded();
    // The pointers aim into m_items, so keep must not change the store while they are in use.
    std::vector<const TodoItem *> kept;
    for (const TodoItem &todo : std::as_const(m_items))
        if (keep(todo))
            kept.push_back(&todo);
    std::stable_sort(kept.begin(), kept.end(), [](const TodoItem *a, const TodoItem *b) { return sortTodo(*a, *b); });
    QList<TodoItem> out;
    out.reserve(qsizetype(kept.size()));
    for (const TodoItem *todo : kept)
        out.append(*todo);
    return out;
}

bool TodoStore::inList(List which, const TodoItem &t, const QString &today, const QString &selected)
{
    switch (which) {
    case List::overdue:
        return !t.isDone && t.scheduleKind != TodoScheduleKind::none && t.dayKey < today;
    case List::todayOpen:
        return !t.isDone && t.dayKey == today;
    case List::todayDone:
        return t.isDone && t.dayKey == today;
    case List::inboxOpen:
        return !t.isDone && t.scheduleKind == TodoScheduleKind::none;
    case List::selectedOpen:
        return !t.isDone && t.dayKey == selected;
    case List::selectedDone:
        return t.isDone && t.dayKey == selected;
    case List::allOpen:
        return !t.isDone;
    case List::allDone:
        return t.isDone;
    }
    return false;
}

bool TodoStore::holds(List which, const TodoItem &todo) const
{
    return inList(which, todo, todayKey(), m_selectedDayKey);
}

bool TodoStore::precedes(List which, const TodoItem &a, const TodoItem &b)
{
    // The done ones newest first; every other list in the todos' own order.
    return which == List::allDone ? a.createdAt > b.createdAt : sortTodo(a, b);
}

QList<TodoItem> TodoStore::list(List which) const
{
    // Read once, so that the whole list is judged by the same day even if midnight passes on the
    // way.
    const QString today = todayKey();
    const auto keep = [&](const TodoItem &t) { return inList(which, t, today, m_selectedDayKey); };
    if (which != List::allDone)
        return sortedSelect(keep);
    QList<TodoItem> done = select(keep);
    std::stable_sort(done.begin(), done.end(),
                     [](const TodoItem &a, const TodoItem &b) { return precedes(List::allDone, a, b); });
    return done;
}

QList<TodoItem> TodoStore::sorted(QList<TodoItem> todos) const
{
    std::stable_sort(todos.begin(), todos.end(), &TodoStore::sortTodo);
    return todos;
}

qsizetype TodoStore::count(const QString &dayKey) const
{
    return countWhere([&](const TodoItem &t) { return t.dayKey == dayKey; });
}

QList<TodoItem> TodoStore::openItems(const QString &dayKey) const
{
    return select([&](const TodoItem &t) { return !t.isDone && t.dayKey == dayKey; });
}

qsizetype TodoStore::openCount(const QString &dayKey) const
{
    return countWhere([&](const TodoItem &t) { return !t.isDone && t.dayKey == dayKey; });
}

QList<qsizetype> TodoStore::openCounts(const QStringList &dayKeys) const
{
    ensureLoaded();
    QHash<QString, qsizetype> at;
    at.reserve(dayKeys.size());
    for (qsizetype i = 0; i < dayKeys.size(); ++i)
        at.insert(dayKeys[i], i);
    QList<qsizetype> out(dayKeys.size(), 0);
    for (const TodoItem &todo : std::as_const(m_items))
        if (!todo.isDone)
            if (const auto it = at.constFind(todo.dayKey); it != at.cend())
                ++out[*it];
    return out;
}

qsizetype TodoStore::todayOpenCount() const
{
    return counts().todayOpen;
}

qsizetype TodoStore::selectedOpenCount() const
{
    return counts().selectedOpen;
}

qsizetype TodoStore::inboxOpenCount() const
{
    return counts().inboxOpen;
}

// Works out all the counts in one pass and keeps them until the edit counter, today or the
// selected day differs. Today is part of the check because the overdue count changes at midnight
// without an edit. The cache is written from a const method without a lock, so calls must not
// overlap on several threads.
TodoStore::Counts TodoStore::counts() const
{
    ensureLoaded();
    const QString today = todayKey();
    CountsRead &read = m_countsRead;
    if (read.counts && read.edits == m_edits && read.today == today && read.selected == m_selectedDayKey)
        return *read.counts;
    Counts out;
    out.total = m_items.size();
    for (const TodoItem &t : std::as_const(m_items)) {
        if (t.isDone)
            continue;
        ++out.open;
        out.overdue += inList(List::overdue, t, today, m_selectedDayKey);
        out.todayOpen += t.dayKey == today;
        out.inboxOpen += inList(List::inboxOpen, t, today, m_selectedDayKey);
        out.selectedOpen += t.dayKey == m_selectedDayKey;
    }
    read = {m_edits, today, m_selectedDayKey, out};
    return out;
}

QList<TodoItem> TodoStore::doneItems(const QString &dayKey) const
{
    return select([&](const TodoItem &t) { return t.isDone && t.dayKey == dayKey; });
}

QList<TodoItem> TodoStore::selectedItems() const
{
    return sortedSelect([this](const TodoItem &t) { return t.dayKey == m_selectedDayKey; });
}

QList<TodoItem> TodoStore::selectedOpenItems() const
{
    return list(List::selectedOpen);
}

QList<TodoItem> TodoStore::selectedDoneItems() const
{
    return list(List::selectedDone);
}

qsizetype TodoStore::selectedDayCount() const
{
    return count(m_selectedDayKey);
}

QList<TodoItem> TodoStore::overdueItems() const
{
    return list(List::overdue);
}

qsizetype TodoStore::overdueCount() const
{
    return counts().overdue;
}

QList<TodoItem> TodoStore::todayOpenItems() const
{
    return list(List::todayOpen);
}

QList<TodoItem> TodoStore::todayDoneItems() const
{
    return list(List::todayDone);
}

QList<TodoItem> TodoStore::inboxOpenItems() const
{
    return list(List::inboxOpen);
}

QList<TodoItem> TodoStore::allOpenItems() const
{
    return list(List::allOpen);
}

QList<TodoItem> TodoStore::allDoneItems() const
{
    return list(List::allDone);
}

qsizetype TodoStore::inProgressCount() const
{
    return counts().open;
}

qsizetype TodoStore::doneCount() const
{
    const Counts c = counts();
    return c.total - c.open;
}

QString TodoStore::dueLabel(const TodoItem &todo, const QDateTime &reference) const
{
    return dueLabel(todo, dueDays(reference));
}

// Returns the two day keys that labels are compared with, so a caller with a long list can work
// them out once and pass them to the other dueLabel().
TodoStore::DueDays TodoStore::dueDays(const QDateTime &reference)
{
    // Yesterday is the calendar day before, not 24 hours back: DST days are 23 or 25 hours long.
    const QDate referenceDay = reference.toLocalTime().date();
    return {DayKey::of(referenceDay), DayKey::of(referenceDay.addDays(-1))};
}

QString TodoStore::dueLabel(const TodoItem &todo, const DueDays &days)
{
    if (todo.scheduleKind == TodoScheduleKind::none)
        return QStringLiteral("未排期");
    QString word = todo.dayKey;
    if (todo.dayKey == days.today)
        word = QStringLiteral("今天");
    else if (todo.dayKey == days.yesterday)
        word = QStringLiteral("昨天");
    if (todo.scheduleKind == TodoScheduleKind::allDay)
        return word + QStringLiteral(" 全天");
    const qint64 minute = todo.dueMinuteOfDay.value_or(0);
    // A stored minute need not lie within the day, and the digit code below handles two digits
    // only. Here 1500 is written as 25:00.
    if (minute < 0 || minute > kLastMinute)
        return word + QString::asprintf(" %02lld:%02lld", static_cast<long long>(minute / 60),
                                        static_cast<long long>(minute % 60));
    // " HH:MM" by hand: a list formats thousands of these.
    const auto digit = [](qint64 n) { return QChar(char16_t(u'0' + n)); };
    // For minute 545 the hour is 9 and the rest 5, which gives 09:05 digit by digit.
    const qint64 hour = minute / 60;
    const qint64 rest = minute % 60;
    word.reserve(word.size() + 6);
    word.append(QLatin1Char(' ')).append(digit(hour / 10)).append(digit(hour % 10));
    word.append(QLatin1Char(':')).append(digit(rest / 10)).append(digit(rest % 10));
    return word;
}

QList<TodoIslandSection> TodoStore::islandDisplaySections() const
{
    return islandDisplaySections(m_selectedDayKey);
}

QList<TodoIslandSection> TodoStore::islandDisplaySections(const QString &dayKey) const
{
    QList<TodoIslandSection> sections;
    const QList<TodoItem> overdue = overdueItems();
    QSet<QUuid> overdueIds;
    if (!overdue.isEmpty()) {
        overdueIds.reserve(overdue.size());
        for (const TodoItem &t : overdue)
            overdueIds.insert(t.id);
        sections.append({QStringLiteral("逾期"), overdue});
    }
    // Sorted as pointers and copied once: the day's open todos may be thousands.
    const QList<TodoItem> dayItems =
        sortedSelect([&](const TodoItem &t) { return !t.isDone && t.dayKey == dayKey && !overdueIds.contains(t.id); });
    if (!dayItems.isEmpty())
        sections.append({dayKey == todayKey() ? QStringLiteral("今天") : dayKey, dayItems});
    return sections;
}

qsizetype TodoStore::islandVisibleOpenCount() const
{
    qsizetype n = 0;
    for (const TodoIslandSection &section : islandDisplaySections())
        n += section.items.size();
    return n;
}

QList<TodoItem> TodoStore::filter(const QList<TodoItem> &todos, const QString &search)
{
    const QString needle = UnicodeText::trimmed(search);
    if (needle.isEmpty())
        return todos;
    const QString folded = UnicodeText::lowercased(needle);
    QList<TodoItem> out;
    for (const TodoItem &todo : todos)
        if (matchesFolded(todo, folded))
            out.append(todo);
    return out;
}

bool TodoStore::matches(const TodoItem &todo, const QString &search)
{
    const QString needle = UnicodeText::trimmed(search);
    return needle.isEmpty() || matchesFolded(todo, UnicodeText::lowercased(needle));
}

// Expects a search text that is already trimmed and lowercased, and looks for it in the title and
// then in the steps.
bool TodoStore::matchesFolded(const TodoItem &todo, const QString &folded)
{
    const auto has = [&](const QString &text) { return UnicodeText::lowercased(text).contains(folded); };
    if (has(todo.title))
        return true;
    return std::any_of(todo.checklist.cbegin(), todo.checklist.cend(),
                       [&](const TodoChecklistItem &step) { return has(step.title); });
}

QList<QDate> TodoStore::daysAround(const QDateTime &center, int count)
{
    const QDate day = center.toLocalTime().date();
    QList<QDate> out;
    // Starts three days before the centre and yields count days: with 7 the offsets run from -3 to
    // 3, and with 0 the loop does not start.
    for (int offset = -3; offset <= count - 4; ++offset)
        if (const QDate d = day.addDays(offset); d.isValid())
            out.append(d);
    return out;
}

// Creating and finding

qsizetype TodoStore::indexOf(const QUuid &id) const
{
    ensureLoaded();
    for (qsizetype i = 0; i < m_items.size(); ++i)
        if (m_items[i].id == id)
            return i;
    return -1;
}

TodoItem TodoStore::newTodo(const QString &title, const QString &dayKey) const
{
    TodoItem todo;
    todo.id = QUuid::createUuid();
    todo.title = title;
    todo.dayKey = dayKey;
    todo.createdAt = m_clock.now();
    return todo;
}

void TodoStore::append(TodoItem todo)
{
    ensureLoaded();
    touch(todo.id);
    m_items.append(std::move(todo));
    changed();
}

TodoItem TodoStore::add(const QString &title, const std::optional<QString> &dayKey, TodoPriority priority,
                        TodoScheduleKind scheduleKind, std::optional<qint64> dueMinuteOfDay)
{
    const QString trimmed = UnicodeText::trimmed(title);
    const QString day = dayKey.value_or(m_selectedDayKey);
    TodoItem todo = newTodo(trimmed.isEmpty() ? kUntitled : trimmed, day);
    todo.priority = priority;
    todo.scheduleKind = scheduleKind;
    if (scheduleKind == TodoScheduleKind::timed)
        todo.dueMinuteOfDay = dueMinuteOfDay ? clampedMinute(*dueMinuteOfDay) : kDefaultDueMinute;
    todo.sortOrder = nextSortOrder(day);
    append(todo);
    return todo;
}

std::optional<TodoItem> TodoStore::item(const QUuid &id) const
{
    const qsizetype i = indexOf(id);
    return i < 0 ? std::nullopt : std::optional<TodoItem>(m_items[i]);
}

void TodoStore::importSamples(const std::optional<QString> &dayKey)
{
    struct Sample {
        const char *title;
        TodoPriority priority;
        TodoScheduleKind kind;
        std::optional<qint64> minute;
    };
    // The minutes count from midnight: 600 is 10:00, 840 is 14:00 and 1140 is 19:00.
    static const Sample samples[] = {
        {"回复重要邮件", TodoPriority::important, TodoScheduleKind::timed, 600},
        {"完成设计评审", TodoPriority::important, TodoScheduleKind::timed, 840},
        {"整理本周待办", TodoPriority::normal, TodoScheduleKind::allDay, std::nullopt},
        {"运动 30 分钟", TodoPriority::normal, TodoScheduleKind::timed, 1140},
    };
    const QString day = dayKey.value_or(m_selectedDayKey);
    ensureLoaded();
    for (const Sample &sample : samples) {
        TodoItem todo = newTodo(QString::fromUtf8(sample.title), day);
        todo.priority = sample.priority;
        todo.scheduleKind = sample.kind;
        todo.dueMinuteOfDay = sample.minute;
        touch(todo.id);
        m_items.append(todo);
    }
    // The samples are appended directly and not through append(), so the views hear of them as one
    // change.
    changed();
}

// Overwrites the whole record that has the same id, so the caller must pass every field it wants
// to keep. An unknown id adds nothing and returns nullopt.
std::optional<TodoItem> TodoStore::replace(const TodoItem &todo)
{
    if (!edit(todo.id, [&](TodoItem &t) { t = todo; }))
        return std::nullopt;
    return todo;
}

TodoItem TodoStore::upsertExternal(const TodoItem &incoming)
{
    // The id has just been found, so replace() returns a value and the dereference holds.
    if (indexOf(incoming.id) >= 0)
        return *replace(incoming);
    // A reminder that came back from the sync without our identifier: the same
    // open todo of the same day takes its links instead of appearing twice. A todo
    // linked to another reminder keeps its link: taking this one too would make
    // the two reminders fight over it on every pass.
    ensureLoaded();
    for (TodoItem &existing : m_items) {
        if (existing.isDone || existing.title != incoming.title || existing.dayKey != incoming.dayKey)
            continue;
        if (incoming.reminderIdentifier && existing.reminderIdentifier &&
            existing.reminderIdentifier != incoming.reminderIdentifier)
            continue;
        touch(existing.id);
        if (incoming.reminderIdentifier)
            existing.reminderIdentifier = incoming.reminderIdentifier;
        if (incoming.calendarEventIdentifier)
            existing.calendarEventIdentifier = incoming.calendarEventIdentifier;
        if (existing.scheduleKind == TodoScheduleKind::none && incoming.scheduleKind != TodoScheduleKind::none) {
            existing.scheduleKind = incoming.scheduleKind;
            existing.dueMinuteOfDay = incoming.dueMinuteOfDay;
        }
        // Copied before changed(), because a slot connected to itemsChanged() may edit the list
        // and leave the reference dangling.
        const TodoItem merged = existing;
        changed();
        return merged;
    }
    append(incoming);
    return incoming;
}

// Completing

std::optional<TodoItem> TodoStore::spawnRepeatSuccessor(const TodoItem &done) const
{
    if (done.repeatRule == TodoRepeatRule::none)
        return std::nullopt;
    const std::optional<QString> next = TodoRepeatEngine::nextDayKey(done.dayKey, done.repeatRule, m_calendar);
    if (!next)
        return std::nullopt;
    // Completing, reopening and completing again must not leave two copies of the next occurrence.
    const bool alreadyOpen = std::any_of(m_items.cbegin(), m_items.cend(), [&](const TodoItem &t) {
        return !t.isDone && t.dayKey == *next && t.title == done.title && t.repeatRule == done.repeatRule &&
               t.priority == done.priority && t.scheduleKind == done.scheduleKind &&
               t.dueMinuteOfDay == done.dueMinuteOfDay;
    });
    if (alreadyOpen)
        return std::nullopt;
    TodoItem successor = newTodo(done.title, *next);
    successor.priority = done.priority;
    successor.scheduleKind = done.scheduleKind;
    successor.dueMinuteOfDay = done.dueMinuteOfDay;
    successor.repeatRule = done.repeatRule;
    successor.sortOrder = nextSortOrder(*next);
    for (const TodoChecklistItem &step : done.checklist)
        successor.checklist.append(TodoChecklistItem{QUuid::createUuid(), step.title, false});
    return successor;
}

void TodoStore::applyCompletion(qsizetype index)
{
    TodoItem &todo = m_items[index];
    touch(todo.id);
    todo.isDone = true;
    for (TodoChecklistItem &step : todo.checklist)
        step.isDone = true;
    if (std::optional<TodoItem> successor = spawnRepeatSuccessor(m_items[index])) {
        touch(successor->id);
        // Appending may move the list in memory, so the reference taken at the top must not be
        // used after this.
        m_items.append(std::move(*successor));
    }
}

void TodoStore::toggleDone(const QUuid &id)
{
    const qsizetype i = indexOf(id);
    if (i < 0)
        return;
    if (m_items[i].isDone) {
        touch(id);
        m_items[i].isDone = false; // steps stay done, a successor stays
    } else
        applyCompletion(i);
    changed();
}

void TodoStore::setDone(const QUuid &id, bool done)
{
    const qsizetype i = indexOf(id);
    if (i < 0)
        return;
    if (done) {
        if (m_items[i].isDone)
            return;
        applyCompletion(i);
    } else {
        touch(id);
        m_items[i].isDone = false;
    }
    changed();
}

void TodoStore::complete(const QSet<QUuid> &ids)
{
    if (ids.isEmpty())
        return;
    bool completed = false;
    ensureLoaded();
    // Successors appended on the way are not visited.
    const qsizetype present = m_items.size();
    // Walks by index because applyCompletion() can append to m_items, which would invalidate
    // iterators.
    for (qsizetype i = 0; i < present; ++i) {
        if (m_items[i].isDone || !ids.contains(m_items[i].id))
            continue;
        applyCompletion(i);
        completed = true;
    }
    if (!completed)
        return;
    changed();
}

// Editing one todo

void TodoStore::updateTitle(const QUuid &id, const QString &title)
{
    edit(id, [&](TodoItem &t) { t.title = title; });
}

// Changes only the parts that are given; an empty optional leaves its field as it is.
void TodoStore::updateSchedule(const QUuid &id, const std::optional<QString> &dayKey,
                               std::optional<TodoPriority> priority, std::optional<TodoScheduleKind> scheduleKind,
                               std::optional<qint64> dueMinuteOfDay)
{
    edit(id, [&](TodoItem &todo) {
        if (dayKey)
            todo.dayKey = *dayKey; // the sort order stays
        if (priority)
            todo.priority = *priority;
        if (scheduleKind) {
            todo.scheduleKind = *scheduleKind;
            if (*scheduleKind != TodoScheduleKind::timed)
                todo.dueMinuteOfDay.reset();
            else if (dueMinuteOfDay)
                todo.dueMinuteOfDay = clampedMinute(*dueMinuteOfDay);
            else if (!todo.dueMinuteOfDay)
                todo.dueMinuteOfDay = kDefaultDueMinute;
        } else if (dueMinuteOfDay) {
            // No kind was given, so only the minute changes.
            todo.dueMinuteOfDay = clampedMinute(*dueMinuteOfDay);
        }
    });
}

void TodoStore::updateRepeat(const QUuid &id, TodoRepeatRule rule)
{
    edit(id, [&](TodoItem &t) { t.repeatRule = rule; });
}

void TodoStore::updateChecklist(const QUuid &id, const QList<TodoChecklistItem> &checklist)
{
    edit(id, [&](TodoItem &t) { t.checklist = checklist; });
}

void TodoStore::toggleChecklistItem(const QUuid &taskId, const QUuid &checklistId)
{
    const qsizetype i = indexOf(taskId);
    if (i < 0)
        return;
    for (TodoChecklistItem &step : m_items[i].checklist) {
        if (step.id != checklistId)
            continue;
        step.isDone = !step.isDone;
        touch(taskId);
        // Publishes directly and not through announce(), so the views hear of the tick at once,
        // even within a batch.
        publish();
        persist();
        return;
    }
}

// A blank title adds no step, unlike add(), which falls back to a placeholder title.
void TodoStore::addChecklistItem(const QUuid &id, const QString &title)
{
    const QString trimmed = UnicodeText::trimmed(title);
    if (trimmed.isEmpty())
        return;
    edit(id, [&](TodoItem &t) { t.checklist.append(TodoChecklistItem{QUuid::createUuid(), trimmed, false}); });
}

void TodoStore::removeChecklistItem(const QUuid &id, const QUuid &checklistId)
{
    // Stored also when no step matched.
    edit(id,
         [&](TodoItem &t) { t.checklist.removeIf([&](const TodoChecklistItem &s) { return s.id == checklistId; }); });
}

// Removing

void TodoStore::remove(const QUuid &id)
{
    ensureLoaded();
    touch(id);
    m_items.removeIf([&](const TodoItem &t) { return t.id == id; });
    changed();
}

// Removes all the ids in one pass, with one announcement for the whole set.
void TodoStore::remove(const QSet<QUuid> &ids)
{
    ensureLoaded();
    for (const QUuid &id : ids)
        touch(id);
    m_items.removeIf([&](const TodoItem &t) { return ids.contains(t.id); });
    changed();
}

// Quick add

QList<TodoItem> TodoStore::parseNaturalLanguage(const QString &input, const QDateTime &baseDate)
{
    QList<TodoItem> created;
    if (UnicodeText::trimmed(input).isEmpty()) {
        // A blank input asks for ideas: two suggestions on the day the views show.
        for (const char *title : {"AI 建议：整理收件箱", "AI 建议：规划明日重点"}) {
            TodoItem todo = newTodo(QString::fromUtf8(title), m_selectedDayKey);
            // Asked again for each suggestion after the previous one was appended, so the two get
            // successive numbers, such as 4 and 5.
            todo.sortOrder = nextSortOrder(m_selectedDayKey);
            append(todo);
            created.append(todo);
        }
        return created;
    }
    // A piece that names a day (明天, 周三) means that day from today, whatever
    // day the caller offers for the others.
    const QString baseDay = DayKey::of(baseDate);
    // Relative days are read against the clock's local time, while baseDate only serves the pieces
    // that name no day.
    const QDateTime now = m_clock.now().toLocalTime();
    for (const QString &piece : TodoQuickAdd::pieces(input)) {
        const TodoQuickAdd::Schedule schedule = TodoQuickAdd::extractSchedule(piece, now);
        const QString day = schedule.day ? DayKey::of(*schedule.day) : baseDay;
        const QString title = UnicodeText::trimmed(schedule.title);
        TodoItem todo = newTodo(title.isEmpty() ? kUntitled : title, day);
        todo.priority = schedule.priority;
        todo.scheduleKind = schedule.kind;
        // A timed piece without a minute falls to 00:00 here, not to the 09:00 that add() uses.
        if (schedule.kind == TodoScheduleKind::timed)
            todo.dueMinuteOfDay = clampedMinute(schedule.minute.value_or(0));
        todo.sortOrder = nextSortOrder(day);
        // Appended within the loop so that the next piece for the same day sees this one and gets
        // a higher sort order.
        append(todo);
        created.append(todo);
    }
    return created;
}
