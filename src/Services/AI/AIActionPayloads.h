#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The payload records carried, as JSON text, in an action card's "payloadJSON".
// They are read only when a card is applied. Optional fields are left out when absent.

struct AITodoDraft {
    QString title;
    std::optional<QString> priority;     // "important" marks an important todo
    std::optional<QString> scheduleHint; // natural language, such as "明天下午3点"

    bool operator==(const AITodoDraft &) const = default;
    [[nodiscard]] QJsonObject toJson() const;
    static std::optional<AITodoDraft> fromJson(const QJsonValue &value, QString *error = nullptr);
};

struct TodoPayload {
    QList<AITodoDraft> items;

    bool operator==(const TodoPayload &) const = default;
    [[nodiscard]] QJsonObject toJson() const;
    static std::optional<TodoPayload> fromJson(const QJsonValue &value, QString *error = nullptr);
};

struct AIFileInsight {
    QString fileName;
    QString summary;
    std::optional<QString> renameSuggestion;
    std::optional<QStringList> organizeTags;

    bool operator==(const AIFileInsight &) const = default;
    [[nodiscard]] QJsonObject toJson() const;
    static std::optional<AIFileInsight> fromJson(const QJsonValue &value, QString *error = nullptr);
};

struct AINotificationDraft {
    QString headline;
    QString body;
    std::optional<QString> tone;

    bool operator==(const AINotificationDraft &) const = default;
    [[nodiscard]] QJsonObject toJson() const;
    static std::optional<AINotificationDraft> fromJson(const QJsonValue &value, QString *error = nullptr);
};

struct PolishPayload {
    QString text;

    bool operator==(const PolishPayload &) const = default;
    [[nodiscard]] QJsonObject toJson() const;
    static std::optional<PolishPayload> fromJson(const QJsonValue &value, QString *error = nullptr);
};

namespace AIActionPayloads {

// Decodes a payload record from the JSON text of a card; none when the text is not
// one JSON object of the record's shape.
template <typename T> std::optional<T> decode(const QString &payloadJSON);

} // namespace AIActionPayloads
