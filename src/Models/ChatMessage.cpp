#include "Models/ChatMessage.h"

#include "Models/StoredJson.h"

#include <QJsonArray>

QJsonObject ChatMessage::toJson() const
{
    QJsonArray files;
    for (const ChatAttachment &a : attachments)
        files.append(a.toJson());
    QJsonObject o{
        {QStringLiteral("id"), StoredJson::uuidText(id)},
        {QStringLiteral("role"), role},
        {QStringLiteral("content"), content},
        {QStringLiteral("createdAt"), StoredJson::dateToJson(createdAt)},
        {QStringLiteral("attachments"), files},
    };
    if (modelName)
        o.insert(QStringLiteral("modelName"), *modelName);
    if (actionCard)
        o.insert(QStringLiteral("actionCard"), actionCard->toJson());
    return o;
}

std::optional<ChatMessage> ChatMessage::fromJson(const QJsonValue &value, QString *error)
{
    StoredJson::ObjectReader r(value);
    ChatMessage m;
    m.id = r.required<QUuid>(QStringLiteral("id"));
    m.role = r.required<QString>(QStringLiteral("role"));
    m.content = r.required<QString>(QStringLiteral("content"));
    m.modelName = r.optional<QString>(QStringLiteral("modelName"));
    if (auto created = r.optional<QDateTime>(QStringLiteral("createdAt")))
        m.createdAt = *created;

    m.actionCard = r.record<AIActionCard>(QStringLiteral("actionCard"));
    m.attachments = r.records<ChatAttachment>(QStringLiteral("attachments"));
    if (!r.finish(error))
        return std::nullopt;
    return m;
}
