#include "Services/QuickNote/QuickNoteStyle.h"

#include <QJsonDocument>
#include <QJsonObject>

QByteArray QuickNoteStyle::toJson() const
{
    const QJsonObject object{
        {QStringLiteral("bold"), bold}, {QStringLiteral("italic"), italic}, {QStringLiteral("underline"), underline}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<QuickNoteStyle> QuickNoteStyle::fromJson(const QByteArray &json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue b = object.value(QStringLiteral("bold"));
    const QJsonValue i = object.value(QStringLiteral("italic"));
    const QJsonValue u = object.value(QStringLiteral("underline"));
    if (!b.isBool() || !i.isBool() || !u.isBool())
        return std::nullopt;
    return QuickNoteStyle{b.toBool(), i.toBool(), u.toBool()};
}
