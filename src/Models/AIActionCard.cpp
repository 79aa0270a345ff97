#include "Models/AIActionCard.h"

#include "Models/StoredJson.h"

QJsonObject AIActionCard::toJson() const
{
    return {
        {QStringLiteral("id"), StoredJson::uuidText(id)},
        {QStringLiteral("kind"), rawValue(kind)},
        {QStringLiteral("title"), title},
        {QStringLiteral("summary"), summary},
        {QStringLiteral("payloadJSON"), payloadJSON},
        {QStringLiteral("applied"), applied},
    };
}

std::optional<AIActionCard> AIActionCard::fromJson(const QJsonValue &value, QString *error)
{
    StoredJson::ObjectReader r(value);
    AIActionCard card;
    if (auto id = r.optional<QUuid>(QStringLiteral("id")))
        card.id = *id;
    card.kind = r.required<AIActionCardKind>(QStringLiteral("kind"));
    card.title = r.required<QString>(QStringLiteral("title"));
    card.summary = r.required<QString>(QStringLiteral("summary"));
    card.payloadJSON = r.required<QString>(QStringLiteral("payloadJSON"));
    card.applied = r.optional<bool>(QStringLiteral("applied")).value_or(false);
    if (!r.finish(error))
        return std::nullopt;
    return card;
}
