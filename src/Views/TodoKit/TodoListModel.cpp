#include "Views/TodoKit/TodoListModel.h"

#include "Foundation/Runtime/Clock.h"
#include "Stores/AppState.h"
#include "Stores/TodoStore.h"
#include "Stores/TodoSyncService.h"

#include <QSet>

#include <utility>

TodoListEntry TodoListEntry::header(const QString &title, int count, const QColor &accent)
{
    // No todo: a fixed identity and time, so a header that stays equal to its
    // last build is not announced as changed on every rebuild. Built in place:
    // a default todo would draw a random id and read the clock, only to be
    // overwritten.
    return TodoListEntry{.key = QStringLiteral("section:") + title,
                         .isHeader = true,
                         .sectionTitle = title,
                         .sectionCount = count,
                         .sectionAccent = accent,
                         .item = TodoItem{.id = QUuid(),
                                          .title = {},
                                          .dayKey = {},
                                          .createdAt = QDateTime(),
                                          .checklist = {},
                                          .dueMinuteOfDay = {},
                                          .reminderIdentifier = {},
                                          .calendarEventIdentifier = {}},
                         .dueText = {}};
}

TodoListEntry TodoListEntry::todo(const TodoItem &item, const QString &dueText, bool overdue)
{
    return todo(item.id.toString(QUuid::WithoutBraces), item, dueText, overdue);
}

TodoListEntry TodoListEntry::todo(QString key, const TodoItem &item, const QString &dueText, bool overdue)
{
    // The todo is copied straight in: a list of 10,000 is rebuilt at every
    // change, and a default-built one would first draw a random id for each.
    return TodoListEntry{.key = std::move(key),
                         .sectionTitle = {},
                         .sectionAccent = {},
                         .item = item,
                         .dueText = dueText,
                         .overdue = overdue};
}

TodoListModel::TodoListModel(QObject *parent) : QAbstractListModel(parent) {}

TodoListModel::~TodoListModel() = default;

void TodoListModel::setAppState(AppState *state)
{
    if (m_appState == state)
        return;
    if (m_appState)
        m_appState->todos()->disconnect(this);
    m_appState = state;
    if (TodoStore *todos = store()) {
        connect(todos, &TodoStore::itemsChanged, this, &TodoListModel::followStore);
        connect(todos, &TodoStore::selectedDayKeyChanged, this, &TodoListModel::refresh);
    }
    attach(state);
    Q_EMIT appStateChanged();
    refresh();
}

TodoStore *TodoListModel::store() const
{
    return m_appState ? m_appState->todos() : nullptr;
}

TodoSyncService *TodoListModel::sync() const
{
    return m_appState ? m_appState->todoSync() : nullptr;
}

QList<TodoListEntry> TodoListModel::buildEntries() const
{
    return {};
}

void TodoListModel::refresh()
{
    const int before = count();
    apply(store() ? buildEntries() : QList<TodoListEntry>{});
    finishChange(before);
}

void TodoListModel::followStore()
{
    const int before = count();
    if (!followChange())
        apply(store() ? buildEntries() : QList<TodoListEntry>{});
    finishChange(before);
}

void TodoListModel::finishChange(int countBefore)
{
    if (count() != countBefore)
        Q_EMIT countChanged();
    Q_EMIT refreshed();
}

void TodoListModel::insertEntries(qsizetype row, QList<TodoListEntry> entries)
{
    if (entries.isEmpty())
        return;
    beginInsertRows({}, int(row), int(row + entries.size() - 1));
    for (qsizetype k = 0; k < entries.size(); ++k) {
        m_keys.insert(entries[k].key, row + k);
        m_entries.insert(row + k, std::move(entries[k]));
    }
    endInsertRows();
}

void TodoListModel::removeEntries(qsizetype first, qsizetype last)
{
    beginRemoveRows({}, int(first), int(last));
    for (qsizetype r = first; r <= last; ++r)
        m_keys.remove(m_entries[r].key);
    m_entries.remove(first, last - first + 1);
    endRemoveRows();
}

void TodoListModel::moveEntry(qsizetype from, qsizetype to)
{
    if (from == to)
        return;
    // The destination counts rows before the moved one is taken out.
    beginMoveRows({}, int(from), int(from), {}, int(to > from ? to + 1 : to));
    m_entries.move(from, to);
    endMoveRows();
}

void TodoListModel::replaceEntry(qsizetype row, TodoListEntry &&entry)
{
    if (updateAt(row, std::move(entry)))
        announceRows(row, row);
}

void TodoListModel::announceRows(qsizetype first, qsizetype last, const QList<int> &roles)
{
    if (first <= last)
        Q_EMIT dataChanged(index(int(first)), index(int(last)), roles);
}

bool TodoListModel::updateAt(qsizetype row, TodoListEntry &&entry)
{
    if (m_entries[row] == entry)
        return false;
    m_entries[row] = std::move(entry);
    return true;
}

// Removes the rows that left, then walks the new order: a row in place is
// updated, a row further down is moved up, runs of new rows are inserted at once.
// A row that only left its place for one further down (a todo done goes to the
// done section) is moved down once, not passed by a move up of every row in
// between (with 10,000 todos, 10,000 moves for the view to follow).
// Rows above the walk never move again, so the changed ones are announced as
// runs (one signal for a run, not one a row: a todo leaving a long section
// renumbers every row after it), each before the next move or insert.
// The walk reads next[k] only for k at or past its place, so an entry taken in
// is moved out of `next`, not copied (the keys stay in nextKeys).
void TodoListModel::apply(QList<TodoListEntry> next)
{
    bool reshaped = false;
    QHash<QString, qsizetype> nextKeys;
    nextKeys.reserve(next.size());
    for (qsizetype i = 0; i < next.size(); ++i)
        nextKeys.insert(next[i].key, i);
    for (qsizetype end = m_entries.size() - 1; end >= 0; --end) {
        if (nextKeys.contains(m_entries[end].key))
            continue;
        qsizetype first = end;
        while (first > 0 && !nextKeys.contains(m_entries[first - 1].key))
            --first;
        beginRemoveRows({}, int(first), int(end));
        m_entries.remove(first, end - first + 1);
        endRemoveRows();
        reshaped = true;
        end = first;
    }

    qsizetype changedFirst = -1;
    qsizetype changedLast = -1;
    const auto announce = [&] {
        if (changedFirst < 0)
            return;
        Q_EMIT dataChanged(index(int(changedFirst)), index(int(changedLast)));
        changedFirst = changedLast = -1;
    };
    const auto changedAt = [&](qsizetype row) {
        if (changedFirst >= 0 && row != changedLast + 1)
            announce();
        if (changedFirst < 0)
            changedFirst = row;
        changedLast = row;
    };

    // The keys of the rows here: those of the last list applied (the rows just
    // removed among them, which no key of the new list names).
    const QHash<QString, qsizetype> currentKeys = std::exchange(m_keys, {});
    for (qsizetype i = 0; i < next.size(); ++i) {
        if (i < m_entries.size() && m_entries[i].key == next[i].key) {
            if (updateAt(i, std::move(next[i])))
                changedAt(i);
            continue;
        }
        announce();
        reshaped = true;
        if (currentKeys.contains(next[i].key)) {
            if (const qsizetype to = placeFurtherDown(next, nextKeys, currentKeys, i); to > i + 1) {
                beginMoveRows({}, int(i), int(i), {}, int(to));
                m_entries.move(i, to - 1);
                endMoveRows();
                if (updateAt(i, std::move(next[i])))
                    changedAt(i);
                continue;
            }
            qsizetype from = i + 1;
            while (m_entries[from].key != next[i].key)
                ++from;
            beginMoveRows({}, int(from), int(from), {}, int(i));
            m_entries.move(from, i);
            endMoveRows();
            if (updateAt(i, std::move(next[i])))
                changedAt(i);
            continue;
        }
        qsizetype last = i;
        while (last + 1 < next.size() && !currentKeys.contains(next[last + 1].key))
            ++last;
        beginInsertRows({}, int(i), int(last));
        for (qsizetype k = i; k <= last; ++k)
            m_entries.insert(k, std::move(next[k]));
        endInsertRows();
        i = last;
    }
    announce();
    m_keys = std::move(nextKeys);
    rebuilt(reshaped);
}

qsizetype TodoListModel::placeFurtherDown(const QList<TodoListEntry> &next, const QHash<QString, qsizetype> &nextKeys,
                                          const QHash<QString, qsizetype> &currentKeys, qsizetype i) const
{
    // Only where the row wanted at i is the next one down: moving the row at i
    // away then puts it in place.
    if (i + 1 >= m_entries.size() || m_entries[i + 1].key != next[i].key)
        return -1;
    // The rows above i are settled, so the row at i goes further down in the
    // new order: before the first row after it there that is here already, or
    // last.
    for (qsizetype k = nextKeys.value(m_entries[i].key, next.size()) + 1; k < next.size(); ++k) {
        if (!currentKeys.contains(next[k].key))
            continue;
        for (qsizetype c = i + 1; c < m_entries.size(); ++c)
            if (m_entries[c].key == next[k].key)
                return c;
    }
    return m_entries.size();
}

int TodoListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant TodoListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const TodoListEntry &e = m_entries[index.row()];
    const TodoItem &t = e.item;
    switch (role) {
    case TodoIdRole:
        return e.isHeader ? QString() : e.key;
    case IsHeaderRole:
        return e.isHeader;
    case TitleRole:
        return e.isHeader ? e.sectionTitle : t.title;
    case CountRole:
        return e.sectionCount;
    case AccentRole:
        return e.sectionAccent.isValid() ? e.sectionAccent : QColor(Qt::transparent);
    case IsDoneRole:
        return t.isDone;
    case ImportantRole:
        return t.priority == TodoPriority::important;
    case DayKeyRole:
        return t.dayKey;
    case ScheduleKindRole:
        return rawValue(t.scheduleKind);
    case DueMinuteRole:
        return int(t.dueMinuteOfDay.value_or(-1));
    case ChecklistDoneRole:
        return int(t.checklistProgress().first);
    case ChecklistTotalRole:
        return int(t.checklistProgress().second);
    case RepeatsRole:
        return t.repeatRule != TodoRepeatRule::none;
    case DueTextRole:
        return e.dueText;
    case OverdueRole:
        return e.overdue;
    default:
        return {};
    }
}

QHash<int, QByteArray> TodoListModel::roleNames() const
{
    return {{TodoIdRole, "todoId"},
            {IsHeaderRole, "isHeader"},
            {TitleRole, "title"},
            {CountRole, "count"},
            {AccentRole, "accent"},
            {IsDoneRole, "isDone"},
            {ImportantRole, "important"},
            {DayKeyRole, "dayKey"},
            {ScheduleKindRole, "scheduleKind"},
            {DueMinuteRole, "dueMinuteOfDay"},
            {ChecklistDoneRole, "checklistDone"},
            {ChecklistTotalRole, "checklistTotal"},
            {RepeatsRole, "repeats"},
            {DueTextRole, "dueText"},
            {OverdueRole, "overdue"}};
}

int TodoListModel::rowOfTodo(const QString &todoId) const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        if (!m_entries[i].isHeader && m_entries[i].key == todoId)
            return int(i);
    return -1;
}

void TodoListModel::toggle(const QString &todoId)
{
    TodoStore *todos = store();
    const QUuid id = QUuid::fromString(todoId);
    if (!todos || !todos->item(id))
        return;
    todos->toggleDone(id);
    if (const auto after = todos->item(id); after && sync())
        sync()->pushReminderMirror(*after);
}

void TodoListModel::remove(const QString &todoId)
{
    TodoStore *todos = store();
    const QUuid id = QUuid::fromString(todoId);
    const auto todo = todos ? todos->item(id) : std::nullopt;
    if (!todo)
        return;
    if (sync())
        sync()->removeLinkedReminder(*todo);
    todos->remove(id);
}

void TodoListModel::performAfterSlideOut(const QString &todoId, SwipeAction action)
{
    if (!m_appState)
        return;
    // The id, not the row: by the time the action runs the row may show another
    // todo or none. `this` is the guard: the work is dropped with the model.
    m_appState->clock().schedule(slideOutDelay, this, [this, todoId, action] {
        if (action == Complete)
            toggle(todoId);
        else
            remove(todoId);
    });
}
