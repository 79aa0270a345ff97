#pragma once

#include "Models/AIActionCard.h"
#include "Models/ChatAttachment.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// One message of an assistant conversation.
struct ChatMessage {
    QUuid id = QUuid::createUuid();
    QString role; // "user", "assistant" or "system"; any other value is sent as the user's
    QString content;
    std::optional<QString> modelName;
    QDateTime createdAt = QDateTime::currentDateTimeUtc();
    std::optional<AIActionCard> actionCard;
    QList<ChatAttachment> attachments;

    bool operator==(const ChatMessage &) const = default;

    [[nodiscard]] QJsonObject toJson() const;
    // "id", "role" and "content" are required; a missing "createdAt" reads as now
    // (the time of reading), missing "attachments" as none. An attachment or card
    // that cannot be read makes the message unreadable.
    static std::optional<ChatMessage> fromJson(const QJsonValue &value, QString *error = nullptr);
};
