#include "Views/Todo/TodoPageModel.h"

#include "Foundation/Runtime/Clock.h"
#include "Foundation/Text/UnicodeText.h"
#include "Models/DayKey.h"
#include "Services/Todos/TodoQuickAdd.h"
#include "Services/Todos/TodoReminderMerge.h"
#include "Stores/TodoStore.h"
#include "Stores/TodoSyncService.h"
#include "Theme/TL.h"
#include "Views/TodoKit/TulnTodoStyle.h"

#include <QLocale>

#include <algorithm>

namespace {

// Text that cannot be read as an id gives the null id. Braces are optional, so it reads what
// idText writes.
QUuid uuidOf(const QString &id)
{
    return QUuid::fromString(id);
}

QString idText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces);
}

std::optional<TodoSection> sectionOf(const QString &name)
{
    for (TodoSection s : {TodoSection::overdue, TodoSection::open, TodoSection::done})
        if (TodoPageListModel::sectionName(s) == name)
            return s;
    return std::nullopt;
}

} // namespace

TodoPageModel::TodoPageModel(QObject *parent) : QObject(parent), m_tasks(this)
{
    // A callback and not a stored query: the list gets the scope, the search and the selected day
    // as they are at the moment it asks.
    m_tasks.setQuery([this] { return query(); });
    connect(&m_tasks, &TodoListModel::refreshed, this, &TodoPageModel::listRefreshed);
}

TodoStore *TodoPageModel::store() const
{
    return m_appState ? m_appState->todos() : nullptr;
}

TodoSyncService *TodoPageModel::sync() const
{
    return m_appState ? m_appState->todoSync() : nullptr;
}

QDateTime TodoPageModel::now() const
{
    return m_appState ? m_appState->clock().now() : QDateTime::currentDateTime();
}

void TodoPageModel::setAppState(AppState *appState)
{
    if (m_appState == appState)
        return;
    // The previous store may live on after the switch, and its signals would still reach
    // storeChanged if these connections were left in place.
    for (const QMetaObject::Connection &c : std::as_const(m_storeConnections))
        disconnect(c);
    m_storeConnections.clear();
    m_appState = appState;
    m_tasks.setAppState(appState);
    if (TodoStore *todos = store()) {
        m_storeConnections.append(connect(todos, &TodoStore::itemsChanged, this, &TodoPageModel::storeChanged));
        m_storeConnections.append(
            connect(todos, &TodoStore::selectedDayKeyChanged, this, &TodoPageModel::storeChanged));
    }
    // Runs for a null state as well: the cached rows go, and the counts read as 0 from then on.
    storeChanged();
    Q_EMIT appStateChanged();
}

void TodoPageModel::storeChanged()
{
    // The list follows the store by itself; a todo deleted elsewhere (a swipe,
    // the island) closes the detail panel that showed it.
    if (!m_inspectorItemId.isNull() && store() && !store()->item(m_inspectorItemId)) {
        m_inspectorItemId = QUuid();
        Q_EMIT inspectorItemIdChanged();
    }
    // Dropped before the signals are sent, since a listener may read the rows while it handles
    // them and would get the old ones.
    m_scopesRead.rows.reset();
    m_dayStripRead.rows.reset();
    Q_EMIT countsChanged();
    Q_EMIT dayStripChanged();
    // The open section's title names the selected day.
    if (m_scope == TodoScope::scheduled)
        Q_EMIT listChanged();
}

void TodoPageModel::setScope(TodoScope scope)
{
    if (scope == m_scope)
        return;
    // Set before the selected day is touched below, because a change of that day reaches
    // storeChanged, which looks at the scope.
    m_scope = scope;
    if (scope == TodoScope::today)
        if (TodoStore *todos = store())
            todos->setSelectedDayKey(todos->todayKey());
    m_selectedIds.clear();
    m_reorderMode = false;
    rebuild();
    Q_EMIT scopeChanged();
    // The subtitle is the scope's.
    Q_EMIT countsChanged();
    Q_EMIT selectionChanged();
    Q_EMIT modesChanged();
}

// A name that matches no scope is ignored, and the current scope stays.
void TodoPageModel::setScopeName(const QString &name)
{
    if (const std::optional<TodoScope> scope = fromRawValue<TodoScope>(name))
        setScope(*scope);
}

void TodoPageModel::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    rebuild();
    Q_EMIT searchTextChanged();
    // showsReorderArrows depends on the search text, so it can change here although no mode flag
    // did.
    Q_EMIT modesChanged();
}

// Turning the mode off here keeps the selected ids; cancelMultiSelect is the one that clears both.
void TodoPageModel::setMultiSelectMode(bool on)
{
    if (on == m_multiSelectMode)
        return;
    m_multiSelectMode = on;
    Q_EMIT modesChanged();
}

void TodoPageModel::setReorderMode(bool on)
{
    if (on == m_reorderMode)
        return;
    m_reorderMode = on;
    Q_EMIT modesChanged();
}

// The ids come out in the set's hash order, which is neither the order of selection nor that of
// the rows.
QStringList TodoPageModel::selectedIds() const
{
    QStringList out;
    for (const QUuid &id : m_selectedIds)
        out.append(idText(id));
    return out;
}

QString TodoPageModel::inspectorItemId() const
{
    return m_inspectorItemId.isNull() ? QString() : idText(m_inspectorItemId);
}

void TodoPageModel::setInspectorItemId(const QString &id)
{
    const QUuid uuid = uuidOf(id);
    if (uuid == m_inspectorItemId)
        return;
    m_inspectorItemId = uuid;
    Q_EMIT inspectorItemIdChanged();
}

QVariantList TodoPageModel::cached(DayCache &cache, QVariantList (TodoPageModel::*make)() const) const
{
    const QString today = store() ? store()->todayKey() : QString();
    if (!cache.rows || cache.todayKey != today) {
        cache.rows = (this->*make)();
        cache.todayKey = today;
    }
    return *cache.rows;
}

QVariantList TodoPageModel::scopes() const
{
    return cached(m_scopesRead, &TodoPageModel::makeScopes);
}

QVariantList TodoPageModel::makeScopes() const
{
    QVariantList out;
    for (const TodoScopeRow &row : kTodoScopeRows)
        out.append(QVariantMap{{QStringLiteral("raw"), QString::fromUtf8(row.raw)},
                               {QStringLiteral("title"), QString::fromUtf8(row.title)},
                               {QStringLiteral("symbol"), QString::fromUtf8(row.symbol)},
                               {QStringLiteral("count"), sidebarCount(row.value)}});
    return out;
}

int TodoPageModel::sidebarCount(TodoScope scope) const
{
    const TodoStore *todos = store();
    if (!todos)
        return 0;
    switch (scope) {
    case TodoScope::today:
        // With 2 overdue and 3 open for today the sidebar shows 5.
        return int(todos->overdueCount() + todos->todayOpenCount());
    case TodoScope::inbox:
        return int(todos->inboxOpenCount());
    case TodoScope::scheduled:
        // Counts the selected day alone, so the number changes when another day is picked.
        return int(todos->selectedOpenCount());
    case TodoScope::all:
        return int(todos->inProgressCount());
    case TodoScope::done:
        return int(todos->doneCount());
    }
    return 0;
}

int TodoPageModel::doneCount() const
{
    return store() ? int(store()->doneCount()) : 0;
}

int TodoPageModel::totalCount() const
{
    return store() ? int(store()->totalCount()) : 0;
}

int TodoPageModel::inProgressCount() const
{
    return store() ? int(store()->inProgressCount()) : 0;
}

QString TodoPageModel::title() const
{
    return QString::fromUtf8(enumRow(m_scope).title);
}

QString TodoPageModel::subtitle() const
{
    switch (m_scope) {
    case TodoScope::today: {
        // Taken from the store and not from the list, so a search that hides overdue rows does not
        // lower the number.
        const qsizetype overdue = store() ? store()->overdueCount() : 0;
        return overdue == 0 ? QStringLiteral("聚焦今天该完成的事") : QStringLiteral("含 %1 项逾期").arg(overdue);
    }
    case TodoScope::inbox:
        return QStringLiteral("未排期的任务先放这里");
    case TodoScope::scheduled:
        return QStringLiteral("按日期查看与安排");
    case TodoScope::all:
        return QStringLiteral("所有进行中的任务");
    case TodoScope::done:
        return QStringLiteral("最近完成的任务");
    }
    return {};
}

QString TodoPageModel::quickAddPlaceholder() const
{
    return m_scope == TodoScope::inbox ? QStringLiteral("添加到收件箱，回车保存")
                                       : QStringLiteral("快速添加：回车保存，支持「下午3点 开会」");
}

bool TodoPageModel::scopeSupportsReorder() const
{
    return m_scope == TodoScope::today || m_scope == TodoScope::scheduled;
}

bool TodoPageModel::scopeSupportsSwipe() const
{
    return !m_reorderMode && m_scope != TodoScope::done;
}

bool TodoPageModel::showsReorderArrows() const
{
    return m_reorderMode && UnicodeText::trimmed(m_searchText).isEmpty();
}

// The title is part of the query, so picking another day in the scheduled scope also makes the
// list's stored query differ.
QString TodoPageModel::openTitle() const
{
    switch (m_scope) {
    case TodoScope::today:
        return QStringLiteral("今天");
    case TodoScope::inbox:
        return QStringLiteral("收件箱");
    case TodoScope::scheduled:
        return store() ? dayLabel(store()->selectedDayKey()) : QString();
    case TodoScope::all:
        return QStringLiteral("全部进行中");
    case TodoScope::done:
        return {};
    }
    return {};
}

QString TodoPageModel::emptyTitle() const
{
    return QString::fromUtf8(enumRow(m_scope).emptyTitle);
}

QString TodoPageModel::emptyLine() const
{
    return QString::fromUtf8(enumRow(m_scope).emptyLine);
}

QVariantList TodoPageModel::dayStrip() const
{
    return cached(m_dayStripRead, &TodoPageModel::makeDayStrip);
}

QVariantList TodoPageModel::makeDayStrip() const
{
    // Index 0 is Sunday: its 7 % 7 gives 0, while Monday's 1 stays 1 and Saturday's 6 stays 6.
    static const char *const weekdays[] = {"日", "一", "二", "三", "四", "五", "六"};
    const TodoStore *todos = store();
    if (!todos)
        return {};
    const QList<QDate> days = TodoStore::daysAround(now(), 14);
    // All keys are gathered first so that the store counts every day in one call; openCounts[i]
    // then belongs to keys[i].
    QStringList keys;
    keys.reserve(days.size());
    for (const QDate &day : days)
        keys.append(DayKey::of(day));
    const QList<qsizetype> openCounts = todos->openCounts(keys);
    QVariantList out;
    for (qsizetype i = 0; i < days.size(); ++i) {
        const QDate &day = days[i];
        const QString &key = keys[i];
        // Qt counts Monday 1 ... Sunday 7; the strip starts its names at Sunday.
        const int weekday = day.dayOfWeek() % 7;
        // The selected flag is cached with the row, so the strip depends on storeChanged running
        // when the selected day changes.
        out.append(QVariantMap{{QStringLiteral("key"), key},
                               {QStringLiteral("weekday"), QStringLiteral("周") + QString::fromUtf8(weekdays[weekday])},
                               {QStringLiteral("day"), day.day()},
                               {QStringLiteral("openCount"), int(openCounts[i])},
                               {QStringLiteral("selected"), key == todos->selectedDayKey()}});
    }
    return out;
}

QString TodoPageModel::defaultDayKeyForAdd() const
{
    const TodoStore *todos = store();
    if (!todos)
        return {};
    return m_scope == TodoScope::scheduled ? todos->selectedDayKey() : todos->todayKey();
}

QString TodoPageModel::dayLabel(const QString &dayKey) const
{
    if (store() && dayKey == store()->todayKey())
        return QStringLiteral("今天");
    // A key that is no date is shown as it stands. Today was settled above by comparing keys,
    // without reading a date.
    const std::optional<QDate> day = TodoReminderMerge::date(dayKey);
    if (!day)
        return dayKey;
    return QLocale(QStringLiteral("zh_CN")).toString(*day, QStringLiteral("M月d日 dddd"));
}

// A key that cannot be read counts as today in local time. The step may be negative, and month
// ends are crossed by the calendar: 31 January plus 1 day is 1 February.
QString TodoPageModel::shiftDayKey(const QString &dayKey, int days) const
{
    const QDate day = TodoReminderMerge::date(dayKey).value_or(now().toLocalTime().date());
    return DayKey::of(day.addDays(days));
}

// Falls back to today's date for an unreadable key, where dayLabel would return the key itself.
// The locale is fixed, so the weekday is written in Chinese whatever the system language.
QString TodoPageModel::dateText(const QString &dayKey) const
{
    const QDate day = TodoReminderMerge::date(dayKey).value_or(now().toLocalTime().date());
    return QLocale(QStringLiteral("zh_CN")).toString(day, QStringLiteral("yyyy年M月d日 dddd"));
}

void TodoPageModel::rebuild()
{
    m_tasks.refresh();
}

// Sections are listed in screen order, and followSection uses the same order to place a section
// that appears later. A scope uses each kind of section at most once; row keys and shown() rely on
// this, as they tell sections apart by kind alone.
TodoPageListModel::Query TodoPageModel::query() const
{
    using List = TodoStore::List;
    using Section = TodoPageListModel::Section;
    const Section overdue{.section = TodoSection::overdue,
                          .list = List::overdue,
                          .title = QStringLiteral("逾期"),
                          .accent = TulnTodoStyle::overdueAccent(TulnTodoSurface::Style::mainWindow)};
    const auto open = [this](List list) {
        return Section{.section = TodoSection::open,
                       .list = list,
                       .title = openTitle(),
                       .accent = {},
                       .skipsOverdue = m_scope == TodoScope::today};
    };
    const auto done = [](List list) {
        return Section{.section = TodoSection::done,
                       .list = list,
                       .title = QStringLiteral("已完成"),
                       .accent = TL::textSecondary()};
    };
    TodoPageListModel::Query query{.sections = {}, .search = m_searchText};
    switch (m_scope) {
    case TodoScope::today:
        query.sections = {overdue, open(List::todayOpen), done(List::todayDone)};
        break;
    case TodoScope::inbox:
        query.sections = {open(List::inboxOpen)};
        break;
    case TodoScope::scheduled:
        query.sections = {open(List::selectedOpen), done(List::selectedDone)};
        break;
    case TodoScope::all:
        query.sections = {overdue, open(List::allOpen)};
        break;
    case TodoScope::done:
        query.sections = {done(List::allDone)};
        break;
    }
    return query;
}

// Sends listChanged only when a section's count or the emptiness of the list differs from the last
// time, so an edit that leaves both alone stays quiet here.
void TodoPageModel::listRefreshed()
{
    const int counts[3] = {m_tasks.shownIn(TodoSection::overdue), m_tasks.shownIn(TodoSection::open),
                           m_tasks.shownIn(TodoSection::done)};
    if (counts[0] != m_overdueShown || counts[1] != m_openShown || counts[2] != m_doneShown ||
        m_wasEmpty != listEmpty()) {
        // Stored before the signal, so that a refresh set off by a listener is compared with the
        // new counts.
        m_overdueShown = counts[0];
        m_openShown = counts[1];
        m_doneShown = counts[2];
        m_wasEmpty = listEmpty();
        Q_EMIT listChanged();
    }
}

bool TodoPageModel::submitQuickAdd(const QString &text)
{
    TodoStore *todos = store();
    const QString trimmed = UnicodeText::trimmed(text);
    if (!todos || trimmed.isEmpty())
        return false;
    if (TodoQuickAdd::readsAsPhrase(trimmed)) {
        QDateTime base = now();
        // In the scheduled scope the phrase is read from midnight of the selected day instead of
        // from now. If that day's key is no date, the base stays at now.
        if (m_scope == TodoScope::scheduled)
            if (const std::optional<QDate> day = TodoReminderMerge::date(todos->selectedDayKey()))
                base = QDateTime(*day, QTime(0, 0));
        const qsizetype made = todos->parseNaturalLanguage(trimmed, base).size();
        Q_EMIT toast(QStringLiteral("已添加 %1 条").arg(made));
    } else {
        todos->add(trimmed, defaultDayKeyForAdd());
        Q_EMIT toast(QStringLiteral("已添加"));
    }
    return true;
}

// The base is now in every scope, unlike in submitQuickAdd, and no toast is sent when nothing was
// made.
int TodoPageModel::parseNaturalLanguage(const QString &text)
{
    TodoStore *todos = store();
    if (!todos || UnicodeText::trimmed(text).isEmpty())
        return 0;
    const int made = int(todos->parseNaturalLanguage(text, now()).size());
    if (made > 0)
        Q_EMIT toast(QStringLiteral("已添加 %1 条任务").arg(made));
    return made;
}

void TodoPageModel::addTask(const QString &title, const QString &dayKey, bool important, const QString &scheduleKind,
                            int hour, int minute)
{
    TodoStore *todos = store();
    if (!todos || UnicodeText::trimmed(title).isEmpty())
        return;
    const TodoScheduleKind kind = fromRawValue<TodoScheduleKind>(scheduleKind).value_or(TodoScheduleKind::none);
    // Minutes since midnight: 14:30 gives 14 * 60 + 30 = 870. For the other kinds the hour and
    // minute are dropped.
    const std::optional<qint64> minuteOfDay =
        kind == TodoScheduleKind::timed ? std::optional<qint64>(qint64(hour) * 60 + minute) : std::nullopt;
    // A key that is no date falls back to today, even when the scheduled scope has another day
    // selected.
    const QString day = TodoReminderMerge::date(dayKey) ? dayKey : todos->todayKey();
    todos->add(title, day, important ? TodoPriority::important : TodoPriority::normal, kind, minuteOfDay);
}

void TodoPageModel::importSamples()
{
    if (TodoStore *todos = store())
        todos->importSamples(defaultDayKeyForAdd());
}

void TodoPageModel::selectDay(const QString &dayKey)
{
    if (TodoStore *todos = store())
        todos->setSelectedDayKey(dayKey);
    // The selected ids belong to the day being left, and the batch actions would still reach them.
    if (!m_selectedIds.isEmpty()) {
        m_selectedIds.clear();
        Q_EMIT selectionChanged();
    }
}

void TodoPageModel::toggleItem(const QString &id)
{
    TodoStore *todos = store();
    if (!todos)
        return;
    const QUuid uuid = uuidOf(id);
    todos->toggleDone(uuid);
    // Read again after the toggle, because the reminder and the toast need the new state. An id
    // the store does not know ends here without a toast.
    const std::optional<TodoItem> todo = todos->item(uuid);
    if (!todo)
        return;
    if (TodoSyncService *s = sync())
        s->pushReminderMirror(*todo);
    Q_EMIT toast(todo->isDone ? QStringLiteral("已完成") : QStringLiteral("已恢复为进行中"));
}

void TodoPageModel::swipeComplete(const QString &id)
{
    afterSlideOut(id, &TodoPageModel::toggleItem);
}

void TodoPageModel::swipeDelete(const QString &id)
{
    afterSlideOut(id, &TodoPageModel::deleteItem);
}

void TodoPageModel::afterSlideOut(const QString &id, void (TodoPageModel::*action)(const QString &))
{
    if (!m_appState)
        return;
    m_appState->clock().schedule(std::chrono::milliseconds(120), this, [this, id, action] {
        if (store() && store()->item(uuidOf(id)))
            (this->*action)(id);
    });
}

void TodoPageModel::deleteItem(const QString &id)
{
    TodoStore *todos = store();
    if (!todos)
        return;
    const QUuid uuid = uuidOf(id);
    if (const std::optional<TodoItem> todo = todos->item(uuid))
        if (TodoSyncService *s = sync())
            s->removeLinkedReminder(*todo);
    todos->remove(uuid);
    // storeChanged clears the inspected id as well when it hears of the removal. Whichever runs
    // second finds a null id and sends no second signal.
    forgetInspected({uuid});
    Q_EMIT toast(QStringLiteral("已删除"));
}

void TodoPageModel::forgetInspected(const QSet<QUuid> &gone)
{
    if (!m_inspectorItemId.isNull() && gone.contains(m_inspectorItemId)) {
        m_inspectorItemId = QUuid();
        Q_EMIT inspectorItemIdChanged();
    }
}

void TodoPageModel::moveUp(const QString &id, const QString &section)
{
    move(id, section, -1);
}

void TodoPageModel::moveDown(const QString &id, const QString &section)
{
    move(id, section, +1);
}

void TodoPageModel::move(const QString &id, const QString &section, int step)
{
    TodoStore *todos = store();
    const std::optional<TodoSection> s = sectionOf(section);
    if (!todos || !s || *s == TodoSection::done)
        return;
    // The position is looked up in the store's own list of the section, so a
    // narrowed view can never move a todo it does not show.
    QList<TodoItem> list;
    if (*s == TodoSection::overdue)
        list = todos->overdueItems();
    else
        list = m_scope == TodoScope::today ? todos->todayOpenItems() : todos->selectedOpenItems();
    const QUuid uuid = uuidOf(id);
    const auto it = std::find_if(list.cbegin(), list.cend(), [&](const TodoItem &t) { return t.id == uuid; });
    if (it == list.cend())
        return;
    const qsizetype at = it - list.cbegin();
    const qsizetype target = at + step;
    if (target < 0 || target >= list.size())
        return;
    // The destination counts places before the moved todo is taken out.
    const qsizetype destination = step < 0 ? target : target + 1;
    // The branches must match those that chose the list above, since the index means something
    // only in that list.
    if (*s == TodoSection::overdue)
        todos->moveOverdueItems({at}, destination);
    else if (m_scope == TodoScope::today)
        todos->moveTodayOpenItems({at}, destination);
    else
        todos->moveSelectedOpenItems({at}, destination);
}

void TodoPageModel::toggleSelected(const QString &id)
{
    const QUuid uuid = uuidOf(id);
    // remove() reports whether the id was in the set, so that one call both takes it out and tells
    // if it has to be added.
    if (!m_selectedIds.remove(uuid))
        m_selectedIds.insert(uuid);
    Q_EMIT selectionChanged();
}

void TodoPageModel::selectAllVisible()
{
    m_selectedIds.clear();
    for (const TodoListEntry &e : m_tasks.entries())
        if (!e.isHeader && TodoPageListModel::sectionOf(e) != TodoSection::done)
            m_selectedIds.insert(e.item.id);
    Q_EMIT selectionChanged();
}

void TodoPageModel::completeSelected()
{
    TodoStore *todos = store();
    if (!todos)
        return;
    // A copy, because cancelMultiSelect empties the member before the toast needs the number.
    const QSet<QUuid> ids = m_selectedIds;
    todos->complete(ids);
    if (TodoSyncService *s = sync())
        for (const QUuid &id : ids)
            if (const std::optional<TodoItem> todo = todos->item(id))
                s->pushReminderMirror(*todo);
    cancelMultiSelect();
    Q_EMIT toast(QStringLiteral("已完成 %1 项").arg(ids.size()));
}

void TodoPageModel::deleteSelected()
{
    TodoStore *todos = store();
    if (!todos)
        return;
    const QSet<QUuid> ids = m_selectedIds;
    for (const QUuid &id : ids) {
        if (const std::optional<TodoItem> todo = todos->item(id))
            if (TodoSyncService *s = sync())
                s->removeLinkedReminder(*todo);
    }
    todos->remove(ids);
    forgetInspected(ids);
    cancelMultiSelect();
    Q_EMIT toast(QStringLiteral("已删除 %1 项").arg(ids.size()));
}

// Both fields change before either signal is sent, so a listener never sees the mode still on with
// the selection already empty.
void TodoPageModel::cancelMultiSelect()
{
    m_selectedIds.clear();
    m_multiSelectMode = false;
    Q_EMIT selectionChanged();
    Q_EMIT modesChanged();
}
