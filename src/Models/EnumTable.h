#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// Closed enumerations with text raw values. Each enumeration declares one table
// of rows (a row has at least `value` and `raw`) and specialises EnumTraits:
//
//   template <> struct EnumTraits<SidebarItem> { static constexpr const auto &rows = kSidebarItemRows; };
//
// rawValue(), fromRawValue<E>() and allCases<E>() then follow from that table, so
// the declaration order lives in one place.
template <typename E> struct EnumTraits;

// The row of an enumeration whose cases carry nothing but their raw value.
template <typename E> struct EnumRawRow {
    E value;
    const char *raw;
};

template <typename E> const auto &enumRow(E value)
{
    for (const auto &row : EnumTraits<E>::rows)
        if (row.value == value)
            return row;
    return EnumTraits<E>::rows[0]; // unreachable for values of the enumeration
}

template <typename E> QString rawValue(E value) requires requires
{
    EnumTraits<E>::rows;
}
{
    return QString::fromUtf8(enumRow(value).raw);
}

template <typename E> std::optional<E> fromRawValue(QStringView raw)
{
    for (const auto &row : EnumTraits<E>::rows)
        if (raw == QLatin1StringView(row.raw))
            return row.value;
    return std::nullopt;
}

template <typename E> QList<E> allCases()
{
    QList<E> out;
    for (const auto &row : EnumTraits<E>::rows)
        out.append(row.value);
    return out;
}
