#pragma once

#include "Models/EnumTable.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <type_traits>

// The stored JSON conventions shared by every persisted record: dates as seconds
// (with fraction) since 2001-01-01 00:00:00 UTC, identifiers as 36-character
// upper-case UUID text (read in either case), enumerations by raw value, optional
// fields left out, unknown keys ignored.
namespace StoredJson {

[[nodiscard]] double dateToJson(const QDateTime &date);
[[nodiscard]] QDateTime dateFromJson(double secondsSince2001);

[[nodiscard]] QString uuidText(const QUuid &id);
// Only the hyphenated 8-4-4-4-12 form, hex digits in either case; no braces.
[[nodiscard]] std::optional<QUuid> uuidFromText(QStringView text);

// A number without a fraction that fits qint64.
[[nodiscard]] std::optional<qint64> integerFromJson(const QJsonValue &v);
[[nodiscard]] std::optional<QDateTime> dateFromJsonValue(const QJsonValue &v);
[[nodiscard]] std::optional<QUuid> uuidFromJsonValue(const QJsonValue &v);

// Records whose codec follows the common shape: toJson() and fromJson(value, &error).
// clang-format off
template <typename T>
concept StoredRecord = requires(const T &t, const QJsonValue &v, QString *e) {
    { t.toJson() } -> std::convertible_to<QJsonObject>;
    { T::fromJson(v, e) } -> std::same_as<std::optional<T>>;
};
// clang-format on

// Reads the members of one stored object strictly. The first problem is kept as
// the error, so a decoder reads all its fields and then checks ok() once.
//
//   required<T>(key): absent or null is an error.
//   optional<T>(key): absent or null gives nothing; a present value of the wrong
//                     type is still an error. A missing key with a default is
//                     optional<T>(key).value_or(default).
//   record<T>(key), records<T>(key): a nested record or array of records, read
//                     strictly (one bad element makes this record unreadable).
//
// T is QString, bool, qint64 (a number without a fraction), double, QUuid (UUID
// text), QDateTime (date number) or a closed enumeration with an EnumTable (its
// raw value, matched exactly).
class ObjectReader {
public:
    // A value that is not an object is an error at once.
    explicit ObjectReader(const QJsonValue &value);

    template <typename T> T required(const QString &key)
    {
        if (auto v = optional<T>(key))
            return *v;
        if (ok())
            fail(key, QStringLiteral("missing"));
        return T{};
    }

    template <typename T> std::optional<T> optional(const QString &key)
    {
        const QJsonValue v = m_object.value(key);
        if (v.isUndefined() || v.isNull())
            return std::nullopt;
        std::optional<T> out = convert<T>(v);
        if (!out)
            fail(key, QStringLiteral("wrong type or value"));
        return out;
    }

    // A nested record; absent or null gives nothing, one that cannot be read is an error.
    template <StoredRecord T> std::optional<T> record(const QString &key)
    {
        const QJsonValue v = m_object.value(key);
        if (v.isUndefined() || v.isNull())
            return std::nullopt;
        QString error;
        std::optional<T> out = T::fromJson(v, &error);
        if (!out)
            fail(key, error);
        return out;
    }

    // A nested array of records, read strictly: one element that cannot be read is
    // an error. Absent or null gives an empty list.
    template <StoredRecord T> QList<T> records(const QString &key)
    {
        QList<T> out;
        const QJsonValue v = m_object.value(key);
        if (v.isUndefined() || v.isNull())
            return out;
        if (!v.isArray()) {
            fail(key, QStringLiteral("wrong type or value"));
            return out;
        }
        const QJsonArray array = v.toArray();
        for (qsizetype i = 0; i < array.size() && ok(); ++i) {
            QString error;
            if (std::optional<T> element = T::fromJson(array.at(i), &error))
                out.append(std::move(*element));
            else
                fail(key, QStringLiteral("element %1: %2").arg(i).arg(error));
        }
        return out;
    }

    // The member as stored (undefined when absent).
    [[nodiscard]] QJsonValue member(const QString &key) const { return m_object.value(key); }

    // Records a problem with one member; only the first problem is kept.
    void fail(const QString &key, const QString &reason);
    [[nodiscard]] bool ok() const { return m_error.isEmpty(); }
    [[nodiscard]] const QString &error() const { return m_error; }

    // Hands the error to a caller's out-parameter (may be null); returns ok().
    bool finish(QString *error) const;

private:
    template <typename T> static std::optional<T> convert(const QJsonValue &v)
    {
        if constexpr (std::is_same_v<T, QString>) {
            return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
        } else if constexpr (std::is_same_v<T, bool>) {
            return v.isBool() ? std::optional<bool>(v.toBool()) : std::nullopt;
        } else if constexpr (std::is_same_v<T, qint64>) {
            return integerFromJson(v);
        } else if constexpr (std::is_same_v<T, double>) {
            return v.isDouble() ? std::optional<double>(v.toDouble()) : std::nullopt;
        } else if constexpr (std::is_same_v<T, QUuid>) {
            return uuidFromJsonValue(v);
        } else if constexpr (std::is_same_v<T, QDateTime>) {
            return dateFromJsonValue(v);
        } else {
            static_assert(
                requires { EnumTraits<T>::rows; }, "no stored form for this type");
            return v.isString() ? fromRawValue<T>(v.toString()) : std::nullopt;
        }
    }

    QJsonObject m_object;
    QString m_error;
};

} // namespace StoredJson
