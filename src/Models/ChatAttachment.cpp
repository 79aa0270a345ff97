#include "Models/ChatAttachment.h"

#include "Models/StoredJson.h"

QString ChatAttachment::iconName() const
{
    return QString::fromUtf8(enumRow(kind).iconName);
}

QJsonObject ChatAttachment::toJson() const
{
    QJsonObject o{
        {QStringLiteral("id"), StoredJson::uuidText(id)},
        {QStringLiteral("kind"), rawValue(kind)},
        {QStringLiteral("fileName"), fileName},
    };
    if (localPath)
        o.insert(QStringLiteral("localPath"), *localPath);
    if (mimeType)
        o.insert(QStringLiteral("mimeType"), *mimeType);
    return o;
}

std::optional<ChatAttachment> ChatAttachment::fromJson(const QJsonValue &value, QString *error)
{
    StoredJson::ObjectReader r(value);
    ChatAttachment a;
    a.id = r.required<QUuid>(QStringLiteral("id"));
    a.kind = r.required<Kind>(QStringLiteral("kind"));
    a.fileName = r.required<QString>(QStringLiteral("fileName"));
    a.localPath = r.optional<QString>(QStringLiteral("localPath"));
    a.mimeType = r.optional<QString>(QStringLiteral("mimeType"));
    if (!r.finish(error))
        return std::nullopt;
    return a;
}
