#pragma once

#include "Models/TodoItem.h"

#include <QCalendar>
#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>
#include <optional>

class Clock;
// The stored list and each of its todos as encoded, by identifier, for the next
// encoding to reuse.
struct EncodedTodoList {
    struct Todo {
        TodoItem item;
        QByteArray json; // the compact JSON object
    };
    QByteArray json; // the compact JSON array
    QHash<QUuid, Todo> todos;

    // Encodes `items`, reusing the JSON of each todo equal to its entry in `previous`.
    [[nodiscard]] static EncodedTodoList encode(const QList<TodoItem> &items, const QHash<QUuid, Todo> &previous);
};
class PreferencesDomain;

// A titled group of todos on the island's todo card.
struct TodoIslandSection {
    QString title;
    QList<TodoItem> items;

    bool operator==(const TodoIslandSection &) const = default;
};

// The one store of the user's todos: loading and storing the list, the order in
// which todos are shown, the lists the views read, every edit, repeat successors
// and the quick add from a short phrase. GUI thread only.
//
// The list is kept under `storageKey` as a data value, the compact UTF-8 JSON
// array of TodoItem objects in store order (the order they were appended). It is
// read element by element: a todo that cannot be read is logged and the stored
// value kept aside before anything is written, the readable todos load.
//
// The stored list is not decoded in the constructor, so a long list does not
// hold up the first frame: loadInBackground() decodes it on the pool, and
// isLoaded() is false until it is in, then loadedChanged and itemsChanged
// follow. Every reader and every edit that comes earlier waits for that decode
// (or runs it) and then works on the whole list, so an edit made while loading
// is kept and never stores a partial or empty list.
//
// Every change stores the whole list, but the encoding runs off the GUI thread,
// once per event-loop turn in which the list changed; flushPendingWrite() does it
// at once (on quit, and from the destructor). Each todo's encoded JSON is kept
// and reused while the todo is unchanged, so a toggle encodes one todo and joins
// the rest, not the whole list again; the stored bytes are those of a full encode.
//
// Days are day keys (DayKey): the local day of the system time zone. Day
// arithmetic uses whole days of QDate, months and weekdays in `calendar`.
class TodoStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString selectedDayKey READ selectedDayKey WRITE setSelectedDayKey NOTIFY selectedDayKeyChanged)
    Q_PROPERTY(bool loaded READ isLoaded NOTIFY loadedChanged)

public:
    static inline const QString kStorageKey = QStringLiteral("tulnar.todos");
    static inline const QString kUntitled = QStringLiteral("未命名任务");

    TodoStore(PreferencesDomain &defaults, QString storageKey, Clock &clock, QCalendar calendar = QCalendar(),
              QObject *parent = nullptr);
    ~TodoStore() override;

    // Starts decoding the stored list on the pool; nothing when it is in or already decoding.
    void loadInBackground();
    // The stored list has been decoded (or replaced by setItems()). Asking does not wait for it.
    [[nodiscard]] bool isLoaded() const { return !m_load; }

    // All todos in store order. setItems() replaces them without storing.
    [[nodiscard]] const QList<TodoItem> &items() const
    {
        ensureLoaded();
        return m_items;
    }
    void setItems(QList<TodoItem> items);

    // The day the views show: today at construction, never stored.
    [[nodiscard]] QString selectedDayKey() const { return m_selectedDayKey; }
    void setSelectedDayKey(const QString &dayKey);
    // Follows the clock on every read.
    [[nodiscard]] QString todayKey() const;

    // The order of todos: sort order, then important first, then the earlier due
    // minute (none last), then the older one. Ties keep store order.
    [[nodiscard]] static bool sortTodo(const TodoItem &a, const TodoItem &b);
    // One past the largest sort order of the day's todos (open and done); 0 for an empty day.
    [[nodiscard]] qint64 nextSortOrder(const QString &dayKey) const;
    // Numbers the given todos 0..n-1 in the given order and stores; nothing for an empty list.
    void applySortOrder(const QList<TodoItem> &ordered);
    // Moves the todos at `offsets` of one list before the one at `destination`
    // (the list's length: to the end) and numbers that list anew.
    void moveSelectedOpenItems(const QList<qsizetype> &offsets, qsizetype destination);
    void moveOverdueItems(const QList<qsizetype> &offsets, qsizetype destination);
    void moveTodayOpenItems(const QList<qsizetype> &offsets, qsizetype destination);

    // The ready-sorted lists the views read, by name; the functions below give
    // the same lists.
    enum class List : quint8 { overdue, todayOpen, todayDone, inboxOpen, selectedOpen, selectedDone, allOpen, allDone };
    [[nodiscard]] QList<TodoItem> list(List which) const;
    // Whether the todo belongs in the list as the store stands now.
    [[nodiscard]] bool holds(List which, const TodoItem &todo) const;
    // The list's order: true when `a` comes before `b`. Where it is false both
    // ways the list keeps store order.
    [[nodiscard]] static bool precedes(List which, const TodoItem &a, const TodoItem &b);

    // Lists and counts. "Sorted" lists follow sortTodo; the per-day lists keep store order.
    [[nodiscard]] qsizetype count(const QString &dayKey) const;
    [[nodiscard]] QList<TodoItem> openItems(const QString &dayKey) const;
    [[nodiscard]] QList<TodoItem> doneItems(const QString &dayKey) const;
    [[nodiscard]] QList<TodoItem> selectedItems() const;
    [[nodiscard]] QList<TodoItem> selectedOpenItems() const;
    [[nodiscard]] QList<TodoItem> selectedDoneItems() const;
    [[nodiscard]] qsizetype selectedDayCount() const;
    // Open, scheduled (all-day or timed) todos of a day before today. Unscheduled
    // todos are never overdue, and the time of day does not count.
    [[nodiscard]] QList<TodoItem> overdueItems() const;
    [[nodiscard]] qsizetype overdueCount() const;
    [[nodiscard]] QList<TodoItem> todayOpenItems() const;
    // The lengths of openItems(), todayOpenItems(), selectedOpenItems() and
    // inboxOpenItems(), counted without making the lists.
    [[nodiscard]] qsizetype openCount(const QString &dayKey) const;
    // openCount() of each day, in one pass over the list.
    [[nodiscard]] QList<qsizetype> openCounts(const QStringList &dayKeys) const;
    [[nodiscard]] qsizetype todayOpenCount() const;
    [[nodiscard]] qsizetype selectedOpenCount() const;
    [[nodiscard]] qsizetype inboxOpenCount() const;
    [[nodiscard]] QList<TodoItem> todayDoneItems() const;
    // Open, unscheduled todos of any day.
    [[nodiscard]] QList<TodoItem> inboxOpenItems() const;
    [[nodiscard]] QList<TodoItem> allOpenItems() const;
    // Newest first by creation time.
    [[nodiscard]] QList<TodoItem> allDoneItems() const;
    [[nodiscard]] qsizetype inProgressCount() const;
    [[nodiscard]] qsizetype doneCount() const;
    // The counts above, made in one pass over the list and kept until the
    // list, today or the selected day changes: a change re-reads every count
    // of the sidebars once, not once per count.
    struct Counts {
        qsizetype overdue = 0;
        qsizetype todayOpen = 0;
        qsizetype inboxOpen = 0;
        qsizetype selectedOpen = 0;
        qsizetype open = 0;
        qsizetype total = 0;
    };
    [[nodiscard]] Counts counts() const;
    [[nodiscard]] qsizetype totalCount() const { return items().size(); }

    // "未排期", or a day word ("今天", "昨天" or the day key) followed by " 全天"
    // or by the due time "HH:MM".
    [[nodiscard]] QString dueLabel(const TodoItem &todo, const QDateTime &reference) const;
    // The day words of dueLabel() for one reference time, worked out once for a
    // whole list: the local time zone is read once, not once per todo.
    struct DueDays {
        QString today;
        QString yesterday;
        bool operator==(const DueDays &) const = default;
    };
    [[nodiscard]] static DueDays dueDays(const QDateTime &reference);
    [[nodiscard]] static QString dueLabel(const TodoItem &todo, const DueDays &days);
    // At most two: "逾期" with the overdue todos, then the selected day's other
    // open todos titled "今天" or the selected day key.
    [[nodiscard]] QList<TodoIslandSection> islandDisplaySections() const;
    // The same for another day than the selected one.
    [[nodiscard]] QList<TodoIslandSection> islandDisplaySections(const QString &dayKey) const;
    [[nodiscard]] qsizetype islandVisibleOpenCount() const;
    // Todos whose title or a step's title contains the trimmed search text, case
    // ignored; all of them for a blank search.
    [[nodiscard]] static QList<TodoItem> filter(const QList<TodoItem> &todos, const QString &search);
    // Whether filter() keeps the todo.
    [[nodiscard]] static bool matches(const TodoItem &todo, const QString &search);
    // `count` days from three days before `center`'s local day on.
    [[nodiscard]] static QList<QDate> daysAround(const QDateTime &center, int count);

    // Creating and finding.
    TodoItem add(const QString &title, const std::optional<QString> &dayKey = std::nullopt,
                 TodoPriority priority = TodoPriority::normal, TodoScheduleKind scheduleKind = TodoScheduleKind::none,
                 std::optional<qint64> dueMinuteOfDay = std::nullopt);
    [[nodiscard]] std::optional<TodoItem> item(const QUuid &id) const;
    void importSamples(const std::optional<QString> &dayKey = std::nullopt);

    // For the sync: replace a known todo whole; merge or append one from outside.
    std::optional<TodoItem> replace(const TodoItem &todo);
    TodoItem upsertExternal(const TodoItem &incoming);

    // Completing a todo also completes its steps and, for a repeating todo, adds
    // its next occurrence unless that is already open. Reopening clears only the
    // done flag.
    void toggleDone(const QUuid &id);
    void setDone(const QUuid &id, bool done);
    void complete(const QSet<QUuid> &ids);

    // Edits of one todo; an unknown identifier changes and stores nothing.
    void updateTitle(const QUuid &id, const QString &title);
    void updateSchedule(const QUuid &id, const std::optional<QString> &dayKey, std::optional<TodoPriority> priority,
                        std::optional<TodoScheduleKind> scheduleKind, std::optional<qint64> dueMinuteOfDay);
    void updateRepeat(const QUuid &id, TodoRepeatRule rule);
    void updateChecklist(const QUuid &id, const QList<TodoChecklistItem> &checklist);
    void toggleChecklistItem(const QUuid &taskId, const QUuid &checklistId);
    void addChecklistItem(const QUuid &id, const QString &title);
    void removeChecklistItem(const QUuid &id, const QUuid &checklistId);

    // Removing; the list is stored even when nothing matched.
    void remove(const QUuid &id);
    void remove(const QSet<QUuid> &ids);

    // One todo per piece of a short phrase, all on `baseDate`'s day; a blank
    // input adds two suggestions to the selected day. Returns them in order.
    QList<TodoItem> parseNaturalLanguage(const QString &input, const QDateTime &baseDate);

    // Hands a pending change of the list to the preferences domain now.
    void flushPendingWrite();
    // A change of the list is not yet in the preferences domain.
    [[nodiscard]] bool hasPendingWrite() const { return m_storedGeneration < m_changeGeneration; }
    // Each change of the list takes the next generation; stored() says which one
    // is in the preferences domain.
    [[nodiscard]] quint64 generation() const { return m_changeGeneration; }
    [[nodiscard]] quint64 storedGeneration() const { return m_storedGeneration; }

    // Each itemsChanged takes the next revision. changedSince() names the todos
    // added, changed or removed after a revision, so a view can follow a change
    // of a few todos without reading the whole list again; none when the store
    // cannot say (the whole list changed, or the revision is too far back).
    [[nodiscard]] quint64 revision() const { return m_revision; }
    [[nodiscard]] std::optional<QSet<QUuid>> changedSince(quint64 revision) const;

    // While one lives, changes of the list are stored as usual but announced
    // once, when the outermost batch ends: a sync pass over thousands of todos
    // changes the list once for the views, not once per todo.
    class Batch {
    public:
        explicit Batch(TodoStore &store) : m_store(store) { ++m_store.m_batchDepth; }
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        TodoStore &m_store;
    };

Q_SIGNALS:
    void itemsChanged();
    void loadedChanged();
    void selectedDayKeyChanged();
    // The list as it stands at `generation` is in the preferences domain.
    void stored(quint64 generation);

private:
    struct PendingLoad;
    // Called by every reader and edit: the list is in when it returns.
    void ensureLoaded() const
    {
        if (m_load)
            const_cast<TodoStore *>(this)->finishLoading(true); // no reader can tell the list was not in yet
    }
    void finishLoading(bool forReader);
    void migrateLegacySortOrdersIfNeeded();
    void persist();
    // Publishes a change of the list and stores it.
    void changed();
    // Says that the list changed, now or when the open batch ends.
    void announce();
    // Notes the todos a change is about to touch (touchAll: perhaps any of
    // them), then emits itemsChanged under the next revision.
    void touch(const QUuid &id)
    {
        ++m_edits;
        m_touched.insert(id);
    }
    void touchAll()
    {
        ++m_edits;
        m_touchedAll = true;
    }
    void publish();
    // Changes the todo with the identifier and stores; false when there is none.
    template <typename Change> bool edit(const QUuid &id, Change change);
    void startWrite();
    void writeEncoded(quint64 generation, EncodedTodoList encoded);
    [[nodiscard]] qsizetype indexOf(const QUuid &id) const;
    [[nodiscard]] QList<TodoItem> sorted(QList<TodoItem> todos) const;
    template <typename Keep> [[nodiscard]] QList<TodoItem> select(Keep keep) const;
    template <typename Keep> [[nodiscard]] qsizetype countWhere(Keep keep) const;
    template <typename Keep> [[nodiscard]] QList<TodoItem> sortedSelect(Keep keep) const;
    [[nodiscard]] static bool inList(List which, const TodoItem &todo, const QString &today, const QString &selected);
    // matches() with the search trimmed and lowercased.
    [[nodiscard]] static bool matchesFolded(const TodoItem &todo, const QString &folded);
    void applyCompletion(qsizetype index);
    [[nodiscard]] std::optional<TodoItem> spawnRepeatSuccessor(const TodoItem &done) const;
    void moveItems(const QList<TodoItem> &list, const QList<qsizetype> &offsets, qsizetype destination);
    TodoItem newTodo(const QString &title, const QString &dayKey) const;
    void append(TodoItem todo);

    PreferencesDomain &m_defaults;
    QString m_storageKey;
    Clock &m_clock;
    QCalendar m_calendar;
    QList<TodoItem> m_items;
    QString m_selectedDayKey;
    // The decode of the stored list while it has not been taken in.
    std::shared_ptr<PendingLoad> m_load;
    bool m_loadStarted = false;

    // Each change takes the next generation; the newest encoded one is stored,
    // older results that arrive late are dropped.
    quint64 m_changeGeneration = 0;
    quint64 m_storedGeneration = 0;
    bool m_writeQueued = false;
    int m_batchDepth = 0;
    bool m_batchChanged = false; // a change waits for the batch to end
    // The todos of the newest stored list, as encoded.
    QHash<QUuid, EncodedTodoList::Todo> m_encoded;

    // The last few announced changes, oldest first, for changedSince().
    struct Announced {
        quint64 revision = 0;
        std::optional<QSet<QUuid>> touched; // none: the whole list
    };
    QList<Announced> m_changes;
    quint64 m_revision = 0;
    QSet<QUuid> m_touched;
    bool m_touchedAll = false;
    // Each edit of the list takes the next number, before it is made.
    quint64 m_edits = 0;
    struct CountsRead {
        quint64 edits = 0;
        QString today;
        QString selected;
        std::optional<Counts> counts;
    };
    mutable CountsRead m_countsRead;
};
