#include "Models/PomodoroTask.h"

#include "Models/StoredJson.h"

QJsonObject PomodoroTask::toJson() const
{
    return {
        {QStringLiteral("id"), StoredJson::uuidText(id)},
        {QStringLiteral("name"), name},
        {QStringLiteral("durationMinutes"), durationMinutes},
        {QStringLiteral("isPreset"), isPreset},
    };
}

std::optional<PomodoroTask> PomodoroTask::fromJson(const QJsonValue &value, QString *error)
{
    StoredJson::ObjectReader r(value);
    PomodoroTask task;
    task.id = r.required<QUuid>(QStringLiteral("id"));
    task.name = r.required<QString>(QStringLiteral("name"));
    task.durationMinutes = r.required<qint64>(QStringLiteral("durationMinutes"));
    task.isPreset = r.required<bool>(QStringLiteral("isPreset"));
    if (!r.finish(error))
        return std::nullopt;
    return task;
}
