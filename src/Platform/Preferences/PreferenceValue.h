#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cmath>
#include <cstdint>
#include <optional>

// Conversion between stored preference values and C++ types. A stored value of
// another kind reads as "nothing"; numbers convert only when the conversion is
// exact (80.0 reads as the integer 80, 80.5 does not; 0 and 1 read as Booleans).
template <typename T> struct PreferenceValue;

template <> struct PreferenceValue<bool> {
    static std::optional<bool> fromStored(const QVariant &v)
    {
        switch (v.typeId()) {
        case QMetaType::Bool:
            return v.toBool();
        case QMetaType::LongLong:
            if (v.toLongLong() == 0 || v.toLongLong() == 1)
                return v.toLongLong() == 1;
            return std::nullopt;
        case QMetaType::Double:
            if (v.toDouble() == 0.0 || v.toDouble() == 1.0)
                return v.toDouble() == 1.0;
            return std::nullopt;
        default:
            return std::nullopt;
        }
    }
    static QVariant toStored(bool value) { return QVariant(value); }
};

template <> struct PreferenceValue<qint64> {
    static std::optional<qint64> fromStored(const QVariant &v)
    {
        switch (v.typeId()) {
        case QMetaType::LongLong:
            return v.toLongLong();
        case QMetaType::Bool:
            return v.toBool() ? 1 : 0;
        case QMetaType::Double: {
            const double d = v.toDouble();
            // 2^63 itself is out of range; every double below it converts exactly when integral.
            if (std::isfinite(d) && std::trunc(d) == d && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
                return static_cast<qint64>(d);
            return std::nullopt;
        }
        default:
            return std::nullopt;
        }
    }
    static QVariant toStored(qint64 value) { return QVariant(value); }
};

template <> struct PreferenceValue<double> {
    static std::optional<double> fromStored(const QVariant &v)
    {
        switch (v.typeId()) {
        case QMetaType::Double:
            return v.toDouble();
        case QMetaType::LongLong: {
            const qint64 n = v.toLongLong();
            const double d = static_cast<double>(n);
            if (d >= 9223372036854775808.0 || static_cast<qint64>(d) != n)
                return std::nullopt;
            return d;
        }
        case QMetaType::Bool:
            return v.toBool() ? 1.0 : 0.0;
        default:
            return std::nullopt;
        }
    }
    static QVariant toStored(double value) { return QVariant(value); }
};

template <> struct PreferenceValue<QString> {
    static std::optional<QString> fromStored(const QVariant &v)
    {
        if (v.typeId() == QMetaType::QString)
            return v.toString();
        return std::nullopt;
    }
    static QVariant toStored(const QString &value) { return QVariant(value); }
};

template <> struct PreferenceValue<QByteArray> {
    static std::optional<QByteArray> fromStored(const QVariant &v)
    {
        if (v.typeId() == QMetaType::QByteArray)
            return v.toByteArray();
        return std::nullopt;
    }
    static QVariant toStored(const QByteArray &value) { return QVariant(value); }
};

template <> struct PreferenceValue<QStringList> {
    static std::optional<QStringList> fromStored(const QVariant &v)
    {
        if (v.typeId() != QMetaType::QVariantList)
            return std::nullopt;
        QStringList out;
        for (const QVariant &element : v.toList()) {
            if (element.typeId() != QMetaType::QString)
                return std::nullopt;
            out.append(element.toString());
        }
        return out;
    }
    static QVariant toStored(const QStringList &value)
    {
        QVariantList list;
        list.reserve(value.size());
        for (const QString &s : value)
            list.append(s);
        return QVariant(list);
    }
};
