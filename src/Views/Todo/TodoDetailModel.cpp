#include "Views/Todo/TodoDetailModel.h"

#include "Foundation/Runtime/Clock.h"
#include "Foundation/Text/UnicodeText.h"
#include "Models/DayKey.h"
#include "Services/Todos/TodoReminderMerge.h"
#include "Stores/TodoStore.h"
#include "Stores/TodoSyncService.h"

#include <algorithm>

TodoDetailModel::TodoDetailModel(QObject *parent) : QObject(parent) {}

TodoStore *TodoDetailModel::store() const
{
    return m_appState ? m_appState->todos() : nullptr;
}

std::optional<TodoItem> TodoDetailModel::stored() const
{
    const TodoStore *todos = store();
    return todos && !m_itemId.isNull() ? todos->item(m_itemId) : std::nullopt;
}

void TodoDetailModel::setAppState(AppState *appState)
{
    if (m_appState == appState)
        return;
    disconnect(m_storeConnection);
    m_appState = appState;
    if (TodoStore *todos = store())
        m_storeConnection = connect(todos, &TodoStore::itemsChanged, this, &TodoDetailModel::storedChanged);
    load();
    Q_EMIT appStateChanged();
}

QString TodoDetailModel::itemId() const
{
    return m_itemId.isNull() ? QString() : m_itemId.toString(QUuid::WithoutBraces);
}

void TodoDetailModel::setItemId(const QString &id)
{
    const QUuid uuid = QUuid::fromString(id);
    if (uuid == m_itemId)
        return;
    m_itemId = uuid;
    load();
    Q_EMIT itemIdChanged();
}

void TodoDetailModel::load()
{
    m_edits = 0;
    if (const std::optional<TodoItem> todo = stored()) {
        m_title = todo->title;
        m_priority = todo->priority;
        m_schedule = todo->scheduleKind;
        m_repeatRule = todo->repeatRule;
        m_checklist = todo->checklist;
        const std::optional<QDate> day = TodoReminderMerge::date(todo->dayKey);
        const QDateTime now = m_appState->clock().now();
        m_dayKey = day ? DayKey::of(*day) : DayKey::of(now);
        // Without a due minute the time starts at 9:00, never at the time of
        // the todo shown before.
        const qint64 due = todo->dueMinuteOfDay.value_or(9 * 60);
        m_hour = int(due / 60);
        m_minute = int(due % 60);
    }
    Q_EMIT fieldsChanged();
    Q_EMIT checklistChanged();
    Q_EMIT storedChanged();
}

void TodoDetailModel::edited(unsigned edit)
{
    m_edits |= edit;
    Q_EMIT fieldsChanged();
}

void TodoDetailModel::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    edited(TitleEdit);
}

void TodoDetailModel::setImportant(bool important)
{
    const TodoPriority priority = important ? TodoPriority::important : TodoPriority::normal;
    if (priority == m_priority)
        return;
    m_priority = priority;
    edited(PriorityEdit);
}

void TodoDetailModel::setSchedule(const QString &kind)
{
    const std::optional<TodoScheduleKind> value = fromRawValue<TodoScheduleKind>(kind);
    if (!value || *value == m_schedule)
        return;
    m_schedule = *value;
    edited(KindEdit);
}

void TodoDetailModel::setHour(int hour)
{
    hour = std::clamp(hour, 0, 23);
    if (hour == m_hour)
        return;
    m_hour = hour;
    edited(TimeEdit);
}

void TodoDetailModel::setMinute(int minute)
{
    minute = std::clamp(minute, 0, 59);
    if (minute == m_minute)
        return;
    m_minute = minute;
    edited(TimeEdit);
}

void TodoDetailModel::setRepeatRule(const QString &rule)
{
    const std::optional<TodoRepeatRule> value = fromRawValue<TodoRepeatRule>(rule);
    if (!value || *value == m_repeatRule)
        return;
    m_repeatRule = *value;
    edited(RepeatEdit);
}

void TodoDetailModel::setDayKey(const QString &dayKey)
{
    if (dayKey == m_dayKey || !TodoReminderMerge::date(dayKey))
        return;
    m_dayKey = dayKey;
    edited(DayEdit);
}

QVariantList TodoDetailModel::checklist() const
{
    QVariantList out;
    for (const TodoChecklistItem &step : m_checklist)
        out.append(QVariantMap{{QStringLiteral("id"), step.id.toString(QUuid::WithoutBraces)},
                               {QStringLiteral("title"), step.title},
                               {QStringLiteral("isDone"), step.isDone}});
    return out;
}

int TodoDetailModel::checklistDone() const
{
    return int(
        std::count_if(m_checklist.cbegin(), m_checklist.cend(), [](const TodoChecklistItem &s) { return s.isDone; }));
}

bool TodoDetailModel::canSave() const
{
    return !UnicodeText::trimmed(m_title).isEmpty();
}

bool TodoDetailModel::exists() const
{
    return stored().has_value();
}

bool TodoDetailModel::linkedToReminder() const
{
    const std::optional<TodoItem> todo = stored();
    return todo && todo->reminderIdentifier.has_value();
}

QString TodoDetailModel::storedDueText() const
{
    const std::optional<TodoItem> todo = stored();
    return todo ? store()->dueLabel(*todo, m_appState->clock().now()) : QString();
}

QVariantList TodoDetailModel::repeatRules()
{
    QVariantList out;
    for (const TodoRepeatRuleRow &row : kTodoRepeatRuleRows)
        out.append(QVariantMap{{QStringLiteral("raw"), QString::fromUtf8(row.raw)},
                               {QStringLiteral("title"), QString::fromUtf8(row.title)}});
    return out;
}

void TodoDetailModel::toggleStep(const QString &id)
{
    const QUuid uuid = QUuid::fromString(id);
    for (TodoChecklistItem &step : m_checklist) {
        if (step.id == uuid) {
            step.isDone = !step.isDone;
            m_edits |= ChecklistEdit;
            Q_EMIT checklistChanged();
            return;
        }
    }
}

void TodoDetailModel::renameStep(const QString &id, const QString &title)
{
    const QUuid uuid = QUuid::fromString(id);
    for (TodoChecklistItem &step : m_checklist) {
        if (step.id == uuid) {
            if (step.title != title) {
                step.title = title;
                m_edits |= ChecklistEdit;
            }
            return;
        }
    }
}

void TodoDetailModel::removeStep(const QString &id)
{
    const QUuid uuid = QUuid::fromString(id);
    if (m_checklist.removeIf([&](const TodoChecklistItem &s) { return s.id == uuid; }) > 0) {
        m_edits |= ChecklistEdit;
        Q_EMIT checklistChanged();
    }
}

bool TodoDetailModel::addStep(const QString &text)
{
    const QString trimmed = UnicodeText::trimmed(text);
    if (trimmed.isEmpty())
        return false;
    TodoChecklistItem step;
    step.title = trimmed;
    m_checklist.append(step);
    m_edits |= ChecklistEdit;
    Q_EMIT checklistChanged();
    return true;
}

void TodoDetailModel::save()
{
    TodoStore *todos = store();
    if (!todos || !stored() || !canSave())
        return;
    const unsigned edits = m_edits;
    if (edits & TitleEdit)
        todos->updateTitle(m_itemId, m_title);
    if (edits & (PriorityEdit | KindEdit | TimeEdit | DayEdit)) {
        const bool timing = edits & (KindEdit | TimeEdit);
        const std::optional<qint64> minute = timing && m_schedule == TodoScheduleKind::timed
                                                 ? std::optional<qint64>(qint64(m_hour) * 60 + m_minute)
                                                 : std::nullopt;
        todos->updateSchedule(m_itemId, edits & DayEdit ? std::optional<QString>(m_dayKey) : std::nullopt,
                              edits & PriorityEdit ? std::optional<TodoPriority>(m_priority) : std::nullopt,
                              timing ? std::optional<TodoScheduleKind>(m_schedule) : std::nullopt, minute);
    }
    if (edits & RepeatEdit)
        todos->updateRepeat(m_itemId, m_repeatRule);
    if (edits & ChecklistEdit)
        todos->updateChecklist(m_itemId, m_checklist);
    if (const std::optional<TodoItem> todo = stored())
        if (TodoSyncService *sync = m_appState->todoSync())
            sync->pushReminderMirror(*todo);
    // The panel stays open on what is now stored.
    load();
}

void TodoDetailModel::deleteTodo()
{
    TodoStore *todos = store();
    if (!todos)
        return;
    if (const std::optional<TodoItem> todo = stored()) {
        if (TodoSyncService *sync = m_appState->todoSync())
            sync->removeLinkedReminder(*todo);
        todos->remove(m_itemId);
    }
}
