#include "Services/AI/AIActionPayloads.h"

#include "Models/StoredJson.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

void insertIfPresent(QJsonObject &o, const QString &key, const std::optional<QString> &value)
{
    if (value)
        o.insert(key, *value);
}

} // namespace

QJsonObject AITodoDraft::toJson() const
{
    QJsonObject o{{QStringLiteral("title"), title}};
    insertIfPresent(o, QStringLiteral("priority"), priority);
    insertIfPresent(o, QStringLiteral("scheduleHint"), scheduleHint);
    return o;
}

std::optional<AITodoDraft> AITodoDraft::fromJson(const QJsonValue &value, QString *error)
{
    StoredJson::ObjectReader r(value);
    AITodoDraft d;
    d.title = r.required<QString>(QStringLiteral("title"));
    d.priority = r.optional<QString>(QStringLiteral("priority"));
    d.scheduleHint = r.optional<QString>(QStringLiteral("scheduleHint"));
    if (!r.finish(error))
        return std::nullopt;
    return d;
}

QJsonObject TodoPayload::toJson() const
{
    QJsonArray array;
    for (const AITodoDraft &d : items)
        array.append(d.toJson());
    return {{QStringLiteral("items"), array}};
}

std::optional<TodoPayload> TodoPayload::fromJson(const QJsonValue &value, QString *error)
{
    StoredJson::ObjectReader r(value);
    TodoPayload p;
    if (!r.member(QStringLiteral("items")).isArray())
        r.fail(QStringLiteral("items"), QStringLiteral("missing or not an array"));
    p.items = r.records<AITodoDraft>(QStringLiteral("items"));
    if (!r.finish(error))
        return std::nullopt;
    return p;
}

QJsonObject AIFileInsight::toJson() const
{
    QJsonObject o{{QStringLiteral("fileName"), fileName}, {QStringLiteral("summary"), summary}};
    insertIfPresent(o, QStringLiteral("renameSuggestion"), renameSuggestion);
    if (organizeTags)
        o.insert(QStringLiteral("organizeTags"), QJsonArray::fromStringList(*organizeTags));
    return o;
}

std::optional<AIFileInsight> AIFileInsight::fromJson(const QJsonValue &value, QString *error)
{
    StoredJson::ObjectReader r(value);
    AIFileInsight f;
    f.fileName = r.required<QString>(QStringLiteral("fileName"));
    f.summary = r.required<QString>(QStringLiteral("summary"));
    f.renameSuggestion = r.optional<QString>(QStringLiteral("renameSuggestion"));
    const QJsonValue tags = r.member(QStringLiteral("organizeTags"));
    if (tags.isArray()) {
        QStringList list;
        for (const QJsonValue &tag : tags.toArray()) {
            if (!tag.isString())
                r.fail(QStringLiteral("organizeTags"), QStringLiteral("not all strings"));
            list.append(tag.toString());
        }
        f.organizeTags = list;
    } else if (!tags.isUndefined() && !tags.isNull()) {
        r.fail(QStringLiteral("organizeTags"), QStringLiteral("wrong type or value"));
    }
    if (!r.finish(error))
        return std::nullopt;
    return f;
}

QJsonObject AINotificationDraft::toJson() const
{
    QJsonObject o{{QStringLiteral("headline"), headline}, {QStringLiteral("body"), body}};
    insertIfPresent(o, QStringLiteral("tone"), tone);
    return o;
}

std::optional<AINotificationDraft> AINotificationDraft::fromJson(const QJsonValue &value, QString *error)
{
    StoredJson::ObjectReader r(value);
    AINotificationDraft d;
    d.headline = r.required<QString>(QStringLiteral("headline"));
    d.body = r.required<QString>(QStringLiteral("body"));
    d.tone = r.optional<QString>(QStringLiteral("tone"));
    if (!r.finish(error))
        return std::nullopt;
    return d;
}

QJsonObject PolishPayload::toJson() const
{
    return {{QStringLiteral("text"), text}};
}

std::optional<PolishPayload> PolishPayload::fromJson(const QJsonValue &value, QString *error)
{
    StoredJson::ObjectReader r(value);
    PolishPayload p;
    p.text = r.required<QString>(QStringLiteral("text"));
    if (!r.finish(error))
        return std::nullopt;
    return p;
}

namespace AIActionPayloads {

template <typename T> std::optional<T> decode(const QString &payloadJSON)
{
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(payloadJSON.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return T::fromJson(doc.object());
}

template std::optional<TodoPayload> decode<TodoPayload>(const QString &);
template std::optional<AIFileInsight> decode<AIFileInsight>(const QString &);
template std::optional<AINotificationDraft> decode<AINotificationDraft>(const QString &);
template std::optional<PolishPayload> decode<PolishPayload>(const QString &);

} // namespace AIActionPayloads
