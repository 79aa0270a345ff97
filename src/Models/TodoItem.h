#pragma once

#include "Models/TodoChecklistItem.h"
#include "Models/TodoPriority.h"
#include "Models/TodoRepeatRule.h"
#include "Models/TodoScheduleKind.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <utility>

// One todo. Every todo belongs to a day (a day key), also an unscheduled one.
struct TodoItem {
    QUuid id = QUuid::createUuid();
    QString title;
    bool isDone = false;
    QString dayKey;
    QDateTime createdAt = QDateTime::currentDateTimeUtc();
    TodoPriority priority = TodoPriority::normal;
    TodoScheduleKind scheduleKind = TodoScheduleKind::none;
    qint64 sortOrder = 0;
    QList<TodoChecklistItem> checklist;
    TodoRepeatRule repeatRule = TodoRepeatRule::none;
    std::optional<qint64> dueMinuteOfDay; // hour * 60 + minute; the writers keep it within 0..1439
    std::optional<QString> reminderIdentifier;
    std::optional<QString> calendarEventIdentifier;

    bool operator==(const TodoItem &) const = default;

    // (done steps, all steps)
    [[nodiscard]] std::pair<qint64, qint64> checklistProgress() const;

    [[nodiscard]] QJsonObject toJson() const;
    // Nothing for a todo that cannot be read (a step that cannot be read included).
    static std::optional<TodoItem> fromJson(const QJsonValue &value, QString *error = nullptr);
};
