#pragma once

#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

// One focus task with the length of its runs.
struct PomodoroTask {
    QUuid id = QUuid::createUuid();
    QString name;
    qint64 durationMinutes = 0; // the engine keeps it at 1 or more
    bool isPreset = false;      // a built-in task, never deleted

    bool operator==(const PomodoroTask &) const = default;

    [[nodiscard]] QJsonObject toJson() const;
    // All four keys are required.
    static std::optional<PomodoroTask> fromJson(const QJsonValue &value, QString *error = nullptr);
};
