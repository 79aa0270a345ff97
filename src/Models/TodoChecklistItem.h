#pragma once

#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

// One step of a todo's checklist.
struct TodoChecklistItem {
    QUuid id = QUuid::createUuid();
    QString title;
    bool isDone = false;

    bool operator==(const TodoChecklistItem &) const = default;

    [[nodiscard]] QJsonObject toJson() const;
    // Every key is required; nothing for a step that cannot be read.
    static std::optional<TodoChecklistItem> fromJson(const QJsonValue &value, QString *error = nullptr);
};
