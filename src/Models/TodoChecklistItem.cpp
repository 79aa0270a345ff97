#include "Models/TodoChecklistItem.h"

#include "Models/StoredJson.h"

QJsonObject TodoChecklistItem::toJson() const
{
    return {
        {QStringLiteral("id"), StoredJson::uuidText(id)},
        {QStringLiteral("title"), title},
        {QStringLiteral("isDone"), isDone},
    };
}

std::optional<TodoChecklistItem> TodoChecklistItem::fromJson(const QJsonValue &value, QString *error)
{
    StoredJson::ObjectReader r(value);
    TodoChecklistItem step;
    step.id = r.required<QUuid>(QStringLiteral("id"));
    step.title = r.required<QString>(QStringLiteral("title"));
    step.isDone = r.required<bool>(QStringLiteral("isDone"));
    if (!r.finish(error))
        return std::nullopt;
    return step;
}
