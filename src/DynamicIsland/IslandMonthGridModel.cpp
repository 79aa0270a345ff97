#include "DynamicIsland/IslandMonthGridModel.h"

#include "Models/DayKey.h"
#include "Stores/TodoStore.h"

#include <QLocale>

namespace {
constexpr int kPopoverRows = 8;
// Six weeks hold any month.
constexpr qsizetype kPlaces = 6 * 7;
// A few months of days: the card only ever shows one month.
constexpr qsizetype kDayInfoCacheLimit = 400;
} // namespace

IslandMonthGridModel::Layout IslandMonthGridModel::layout(QDate day)
{
    Layout out;
    // An invalid date leaves `first` invalid too, which recountTodos() and cellIndex() test to see
    // whether a month is laid out.
    if (!day.isValid())
        return out;
    out.first = QDate(day.year(), day.month(), 1);
    out.days = out.first.daysInMonth();
    out.blanks = out.first.dayOfWeek() - 1; // Monday 1 ... Sunday 7
    // Adding 6 rounds up to whole weeks: 31 days from a Wednesday give 2 blanks and (2 + 31 + 6) /
    // 7 = 5 rows. The largest case, 6 blanks and 31 days, needs 37 places and so fits in 42.
    out.rows = (out.blanks + out.days + 6) / 7;
    return out;
}

IslandMonthGridModel::IslandMonthGridModel(QObject *parent) : QAbstractListModel(parent) {}

void IslandMonthGridModel::setTodos(TodoStore *todos)
{
    if (todos == m_todos)
        return;
    if (m_todos)
        disconnect(m_todos, nullptr, this, nullptr);
    m_todos = todos;
    if (m_todos) {
        connect(m_todos, &TodoStore::itemsChanged, this, &IslandMonthGridModel::recountTodos);
        connect(m_todos, &TodoStore::selectedDayKeyChanged, this, &IslandMonthGridModel::selectionChanged);
    }
    // Both run for a null store as well: the selected key is cleared and the counts of all days
    // fall to zero.
    selectionChanged();
    recountTodos();
}

void IslandMonthGridModel::setToday(QDate today)
{
    if (today == m_today || !today.isValid())
        return;
    const QString oldKey = m_todayKey;
    const bool sameMonth = m_today.isValid() && today.year() == m_today.year() && today.month() == m_today.month();
    m_today = today;
    m_todayKey = DayKey::of(today);
    m_lunarTitle = ChineseCalendarKit::lunarFullLabel(today);
    // Within a month just the old and the new day look different. m_todayKey is already replaced
    // here, because data() compares against it when a view reacts to the signal. On the first call
    // m_today was invalid, so the month is built.
    if (sameMonth) {
        for (const QString &key : {oldKey, m_todayKey})
            emitCellChanged(cellIndex(key), {TodayRole});
    } else {
        rebuildMonth();
    }
    Q_EMIT todayChanged();
}

void IslandMonthGridModel::rebuildMonth()
{
    // Always six weeks of places, so a new month changes the places in one go:
    // a view's cells are kept and take their new days at once, where a reset
    // would have it make every cell again (between frames, the month's days
    // missing meanwhile).
    const bool first = m_cells.isEmpty();
    // The first fill takes the row count from 0 to 42, which needs a reset. Later fills keep the
    // count, so dataChanged over all places, with no roles named, is enough.
    if (first)
        beginResetModel();
    m_layout = layout(m_today);
    m_cells = QList<Cell>(kPlaces);
    for (int d = 1; d <= m_layout.days; ++d) {
        const QDate date = m_layout.first.addDays(d - 1);
        // With 2 blanks, day 1 lands at place 2 and day 15 at place 16; cellIndex() uses the same
        // sum.
        Cell &cell = m_cells[m_layout.blanks + d - 1];
        cell.day = d;
        cell.key = DayKey::of(date);
        cell.info = dayInfo(date, cell.key);
    }
    if (first)
        endResetModel();
    else
        Q_EMIT dataChanged(index(0), index(int(kPlaces) - 1));
    Q_EMIT monthChanged();
    recountTodos();
}

// The reference points into the hash and may not outlive the next insert or clear; rebuildMonth()
// copies it into the cell at once.
const ChineseCalendarKit::DayInfo &IslandMonthGridModel::dayInfo(QDate day, const QString &key)
{
    auto it = m_dayInfo.find(key);
    if (it == m_dayInfo.end()) {
        // The cache is dropped whole rather than entry by entry, so it never holds more than 400
        // days; days still needed are worked out again on demand.
        if (m_dayInfo.size() >= kDayInfoCacheLimit)
            m_dayInfo.clear();
        ++m_dayInfoComputations;
        it = m_dayInfo.insert(key, ChineseCalendarKit::dayInfo(day));
    }
    return *it;
}

void IslandMonthGridModel::recountTodos()
{
    ++m_todoRevision;
    // One pass over the list for the whole month.
    QHash<QString, std::pair<qsizetype, qsizetype>> counts; // all, open
    if (m_todos && m_layout.first.isValid()) {
        const QString prefix = DayKey::of(m_layout.first).left(8); // "yyyy-MM-"
        for (const TodoItem &todo : m_todos->items()) {
            if (!todo.dayKey.startsWith(prefix))
                continue;
            auto &[all, open] = counts[todo.dayKey];
            ++all;
            if (!todo.isDone)
                ++open;
        }
    }
    for (int i = 0; i < m_cells.size(); ++i) {
        Cell &cell = m_cells[i];
        if (cell.day == 0)
            continue;
        const auto [all, open] = counts.value(cell.key);
        if (all == cell.todoCount && open == cell.openCount)
            continue;
        cell.todoCount = all;
        cell.openCount = open;
        emitCellChanged(i, {TodoCountRole, OpenCountRole, ToolTipRole});
    }
    Q_EMIT todoRevisionChanged();
}

void IslandMonthGridModel::selectionChanged()
{
    const QString old = m_selectedKey;
    // The new key is stored before the signals below, because data() decides the selected mark by
    // comparing with it.
    m_selectedKey = m_todos ? m_todos->selectedDayKey() : QString();
    if (old == m_selectedKey)
        return;
    emitCellChanged(cellIndex(old), {SelectedRole});
    emitCellChanged(cellIndex(m_selectedKey), {SelectedRole});
}

// Gives -1 for an unparsable key, a day of another month or a grid not yet laid out;
// emitCellChanged() ignores that value, so callers need not check.
int IslandMonthGridModel::cellIndex(const QString &key) const
{
    const std::optional<QDate> day = DayKey::parse(key);
    if (!day || !m_layout.first.isValid() || day->year() != m_layout.first.year() ||
        day->month() != m_layout.first.month())
        return -1;
    return m_layout.blanks + day->day() - 1;
}

void IslandMonthGridModel::emitCellChanged(int i, const QList<int> &roles)
{
    if (i < 0 || i >= m_cells.size())
        return;
    Q_EMIT dataChanged(index(i), index(i), roles);
}

int IslandMonthGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_cells.size());
}

QVariant IslandMonthGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_cells.size())
        return {};
    const Cell &cell = m_cells.at(index.row());
    const bool blank = cell.day == 0;
    const QString secondLine = cell.info.festival.value_or(cell.info.lunarText);
    switch (role) {
    case DayRole:
        return cell.day;
    case DayKeyRole:
        return cell.key;
    case SecondLineRole:
        return secondLine;
    case SecondLineToneRole:
        return !cell.info.festival ? 0 : (cell.info.isWarmFestival ? 1 : 2);
    case TodayRole:
        // A blank's key is default-constructed, as m_selectedKey is without a store. Without the
        // test for blanks, they would all count as selected then.
        return !blank && cell.key == m_todayKey;
    case SelectedRole:
        return !blank && cell.key == m_selectedKey;
    case HolidayRole:
        return cell.info.inStatutoryHoliday;
    case MakeupWorkdayRole:
        return cell.info.isMakeupWorkday;
    case TodoCountRole:
        return int(cell.todoCount);
    case OpenCountRole:
        return int(cell.openCount);
    case ToolTipRole:
        // The open count even when the day also has done todos.
        if (cell.todoCount > 0)
            return QStringLiteral("悬停查看 %1 项待办").arg(cell.openCount);
        return secondLine;
    default:
        return {};
    }
}

QHash<int, QByteArray> IslandMonthGridModel::roleNames() const
{
    return {
        {DayRole, "day"},
        {DayKeyRole, "dayKey"},
        {SecondLineRole, "secondLine"},
        {SecondLineToneRole, "secondLineTone"},
        {TodayRole, "isToday"},
        {SelectedRole, "isSelected"},
        {HolidayRole, "inHoliday"},
        {MakeupWorkdayRole, "isMakeupWorkday"},
        {TodoCountRole, "todoCount"},
        {OpenCountRole, "openCount"},
        {ToolTipRole, "toolTip"},
    };
}

// Only the store is told; the highlight moves when its selectedDayKeyChanged comes back to
// selectionChanged().
void IslandMonthGridModel::select(const QString &dayKey)
{
    if (m_todos)
        m_todos->setSelectedDayKey(dayKey);
}

QVariantMap IslandMonthGridModel::dayTodos(const QString &dayKey, const QDateTime &now, int maxRows) const
{
    // No day (no panel open): nothing to read.
    const bool none = !m_todos || dayKey.isEmpty();
    const QList<TodoItem> open = none ? QList<TodoItem>() : m_todos->openItems(dayKey);
    const qsizetype shown = std::min<qsizetype>({open.size(), kPopoverRows, std::max(maxRows, 1)});
    QVariantMap out;
    QVariantList rows;
    for (qsizetype i = 0; i < shown; ++i) {
        const TodoItem &todo = open.at(i);
        rows.append(QVariantMap{{QStringLiteral("id"), todo.id.toString(QUuid::WithoutBraces)},
                                {QStringLiteral("title"), todo.title},
                                {QStringLiteral("important"), todo.priority == TodoPriority::important},
                                {QStringLiteral("due"), m_todos->dueLabel(todo, now)}});
    }
    // The day as the card names days elsewhere: "12月15日 周二".
    const std::optional<QDate> day = DayKey::parse(dayKey);
    // A key that does not parse as a day becomes the title unchanged.
    out.insert(QStringLiteral("title"),
               day ? QLocale(QLocale::Chinese, QLocale::China).toString(*day, QStringLiteral("M月d日 ddd")) : dayKey);
    out.insert(QStringLiteral("open"), rows);
    out.insert(QStringLiteral("openCount"), int(open.size()));
    out.insert(QStringLiteral("moreCount"), int(open.size() - shown));
    out.insert(QStringLiteral("doneCount"), none ? 0 : int(m_todos->doneItems(dayKey).size()));
    return out;
}
