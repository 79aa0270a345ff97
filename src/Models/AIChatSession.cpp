#include "Models/AIChatSession.h"

#include "Models/StoredJson.h"

QJsonObject AIChatSession::toJson() const
{
    QJsonArray list;
    for (const ChatMessage &m : messages)
        list.append(m.toJson());
    return {
        {QStringLiteral("id"), StoredJson::uuidText(id)},
        {QStringLiteral("title"), title},
        {QStringLiteral("messages"), list},
        {QStringLiteral("updatedAt"), StoredJson::dateToJson(updatedAt)},
    };
}

std::optional<AIChatSession> AIChatSession::fromJson(const QJsonValue &value, QString *error)
{
    StoredJson::ObjectReader r(value);
    AIChatSession s;
    s.id = r.required<QUuid>(QStringLiteral("id"));
    s.title = r.required<QString>(QStringLiteral("title"));
    if (!r.member(QStringLiteral("messages")).isArray())
        r.fail(QStringLiteral("messages"), QStringLiteral("missing or not an array"));
    s.messages = r.records<ChatMessage>(QStringLiteral("messages"));
    s.updatedAt = r.required<QDateTime>(QStringLiteral("updatedAt"));
    if (!r.finish(error))
        return std::nullopt;
    return s;
}
