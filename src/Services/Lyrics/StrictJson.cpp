/*
 * Reads JSON fields with strict types while telling a missing field from a wrong one. The typed
 * readers go through take, which returns nothing in both cases but clears the shared ok flag only
 * for a wrong type. Callers can therefore read several fields from one instance and check ok once
 * at the end. The two parse functions are separate from that flag and report failure by an empty
 * result.
 */
#include "Services/Lyrics/StrictJson.h"

#include <QJsonDocument>

#include <cmath>

namespace {
std::optional<QJsonDocument> parse(const QByteArray &body)
{
    QJsonParseError error;
    QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    return doc;
}
} // namespace

// Takes an optional body so that a request's result can be passed on directly. No body, broken
// JSON and a top-level array all give nothing.
std::optional<QJsonObject> StrictJson::parseObject(const std::optional<QByteArray> &body)
{
    if (!body)
        return std::nullopt;
    const std::optional<QJsonDocument> doc = parse(*body);
    if (!doc || !doc->isObject())
        return std::nullopt;
    return doc->object();
}

std::optional<QJsonArray> StrictJson::parseArray(const QByteArray &body)
{
    const std::optional<QJsonDocument> doc = parse(body);
    if (!doc || !doc->isArray())
        return std::nullopt;
    return doc->array();
}

template <typename Accepts>
std::optional<QJsonValue> StrictJson::take(const QJsonObject &object, const QString &key, Accepts accepts)
{
    const QJsonValue value = object.value(key);
    // Null is treated like an absent key, so neither makes the answer malformed.
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!accepts(value)) {
        // Nothing in these readers sets the flag back to true, so one wrong type marks everything
        // read through this instance.
        ok = false;
        return std::nullopt;
    }
    return value;
}

std::optional<QString> StrictJson::string(const QJsonObject &object, const QString &key)
{
    const auto value = take(object, key, [](const QJsonValue &v) { return v.isString(); });
    return value ? std::optional<QString>(value->toString()) : std::nullopt;
}

std::optional<double> StrictJson::number(const QJsonObject &object, const QString &key)
{
    const auto value = take(object, key, [](const QJsonValue &v) { return v.isDouble(); });
    return value ? std::optional<double>(value->toDouble()) : std::nullopt;
}

std::optional<qint64> StrictJson::integer(const QJsonObject &object, const QString &key)
{
    const auto value = take(object, key, [](const QJsonValue &v) {
        if (!v.isDouble())
            return false;
        const double d = v.toDouble();
        // 3.0 passes and 3.5 does not. The bound lies just under the qint64 maximum of about
        // 9.22e18, so the conversion below can't overflow.
        return std::floor(d) == d && std::abs(d) < 9.2e18;
    });
    return value ? std::optional<qint64>(value->toInteger()) : std::nullopt;
}

std::optional<bool> StrictJson::boolean(const QJsonObject &object, const QString &key)
{
    const auto value = take(object, key, [](const QJsonValue &v) { return v.isBool(); });
    return value ? std::optional<bool>(value->toBool()) : std::nullopt;
}

std::optional<QJsonObject> StrictJson::object(const QJsonObject &object, const QString &key)
{
    const auto value = take(object, key, [](const QJsonValue &v) { return v.isObject(); });
    return value ? std::optional<QJsonObject>(value->toObject()) : std::nullopt;
}

std::optional<QJsonArray> StrictJson::objectArray(const QJsonObject &object, const QString &key)
{
    const auto value = take(object, key, [](const QJsonValue &v) { return v.isArray(); });
    // One element that is not an object rejects the whole array, while an empty array passes and
    // is returned as such.
    if (!value || !allObjects(value->toArray()))
        return std::nullopt;
    return value->toArray();
}

bool StrictJson::allObjects(const QJsonArray &array)
{
    for (const QJsonValue &element : array) {
        if (!element.isObject()) {
            ok = false;
            return false;
        }
    }
    return true;
}

// Collects the "name" of each object in an array: [{"name":"A"},{"name":""},{}] gives just "A". A
// name of the wrong type is left out and clears ok while the loop goes on, so the list may be
// partial and callers must check ok before using it.
QStringList StrictJson::names(const QJsonObject &object, const QString &key)
{
    QStringList result;
    if (const std::optional<QJsonArray> array = objectArray(object, key)) {
        for (const QJsonValue &element : *array) {
            const std::optional<QString> name = string(element.toObject(), QStringLiteral("name"));
            if (name && !name->isEmpty())
                result.append(*name);
        }
    }
    return result;
}
