#pragma once

#include "Models/ChatMessage.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// One conversation with the assistant: its messages oldest first, the first one
// normally its system prompt.
struct AIChatSession {
    static inline const QString kUntitled = QStringLiteral("新对话");

    QUuid id = QUuid::createUuid();
    QString title = kUntitled;
    QList<ChatMessage> messages;
    QDateTime updatedAt = QDateTime::currentDateTimeUtc();

    bool operator==(const AIChatSession &) const = default;

    [[nodiscard]] QJsonObject toJson() const;
    // All four keys are required; one message that cannot be read makes the session unreadable.
    static std::optional<AIChatSession> fromJson(const QJsonValue &value, QString *error = nullptr);
};
