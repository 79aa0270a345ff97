#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// Reads answer records strictly: a missing key or null gives none, a value of any
// other type than the one expected spoils the whole answer (`ok` turns false).
class StrictJson {
public:
    bool ok = true;

    static std::optional<QJsonObject> parseObject(const std::optional<QByteArray> &body);
    static std::optional<QJsonArray> parseArray(const QByteArray &body);

    std::optional<QString> string(const QJsonObject &object, const QString &key);
    std::optional<double> number(const QJsonObject &object, const QString &key);
    std::optional<qint64> integer(const QJsonObject &object, const QString &key);
    std::optional<bool> boolean(const QJsonObject &object, const QString &key);
    std::optional<QJsonObject> object(const QJsonObject &object, const QString &key);
    // An array whose elements must all be objects.
    std::optional<QJsonArray> objectArray(const QJsonObject &object, const QString &key);

    // The non-empty "name" strings of an array of objects under `key`.
    QStringList names(const QJsonObject &object, const QString &key);

    // Every element an object, else the answer is spoiled.
    bool allObjects(const QJsonArray &array);

private:
    // The value under `key`, none when missing or null; spoils the answer when
    // `accepts` rejects it.
    template <typename Accepts>
    std::optional<QJsonValue> take(const QJsonObject &object, const QString &key, Accepts accepts);
};
