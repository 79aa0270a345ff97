#include "Models/TodoItem.h"

#include "Models/StoredJson.h"

#include <QJsonArray>

std::pair<qint64, qint64> TodoItem::checklistProgress() const
{
    qint64 done = 0;
    for (const TodoChecklistItem &step : checklist)
        done += step.isDone ? 1 : 0;
    return {done, checklist.size()};
}

QJsonObject TodoItem::toJson() const
{
    QJsonArray steps;
    for (const TodoChecklistItem &step : checklist)
        steps.append(step.toJson());
    QJsonObject o{
        {QStringLiteral("id"), StoredJson::uuidText(id)},
        {QStringLiteral("title"), title},
        {QStringLiteral("isDone"), isDone},
        {QStringLiteral("dayKey"), dayKey},
        {QStringLiteral("createdAt"), StoredJson::dateToJson(createdAt)},
        {QStringLiteral("priority"), rawValue(priority)},
        {QStringLiteral("scheduleKind"), rawValue(scheduleKind)},
        {QStringLiteral("sortOrder"), sortOrder},
        {QStringLiteral("checklist"), steps},
        {QStringLiteral("repeatRule"), rawValue(repeatRule)},
    };
    if (dueMinuteOfDay)
        o.insert(QStringLiteral("dueMinuteOfDay"), *dueMinuteOfDay);
    if (reminderIdentifier)
        o.insert(QStringLiteral("reminderIdentifier"), *reminderIdentifier);
    if (calendarEventIdentifier)
        o.insert(QStringLiteral("calendarEventIdentifier"), *calendarEventIdentifier);
    return o;
}

std::optional<TodoItem> TodoItem::fromJson(const QJsonValue &value, QString *error)
{
    StoredJson::ObjectReader r(value);
    // The stored id and time go straight in: a default todo would draw a random
    // id and read the clock for each of thousands read at start.
    TodoItem todo{.id = r.required<QUuid>(QStringLiteral("id")),
                  .title = r.required<QString>(QStringLiteral("title")),
                  .isDone = r.required<bool>(QStringLiteral("isDone")),
                  .dayKey = r.required<QString>(QStringLiteral("dayKey")),
                  .createdAt = r.required<QDateTime>(QStringLiteral("createdAt")),
                  .checklist = {},
                  .dueMinuteOfDay = {},
                  .reminderIdentifier = {},
                  .calendarEventIdentifier = {}};
    todo.priority = r.optional<TodoPriority>(QStringLiteral("priority")).value_or(TodoPriority::normal);
    todo.scheduleKind = r.optional<TodoScheduleKind>(QStringLiteral("scheduleKind")).value_or(TodoScheduleKind::none);
    todo.sortOrder = r.optional<qint64>(QStringLiteral("sortOrder")).value_or(0);
    todo.repeatRule = r.optional<TodoRepeatRule>(QStringLiteral("repeatRule")).value_or(TodoRepeatRule::none);
    todo.dueMinuteOfDay = r.optional<qint64>(QStringLiteral("dueMinuteOfDay"));
    todo.reminderIdentifier = r.optional<QString>(QStringLiteral("reminderIdentifier"));
    todo.calendarEventIdentifier = r.optional<QString>(QStringLiteral("calendarEventIdentifier"));

    todo.checklist = r.records<TodoChecklistItem>(QStringLiteral("checklist"));
    if (!r.finish(error))
        return std::nullopt;
    return todo;
}
