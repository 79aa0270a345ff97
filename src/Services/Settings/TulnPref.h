#pragma once

#include "Platform/Preferences/PreferenceValue.h"
#include "Platform/Preferences/PreferencesDomain.h"

#include <optional>

// Prefixed, typed preference keys. A key's full name is prefix + name; making a
// key registers its default in the domain's volatile defaults, so the last
// default given for a name is the one readers see when nothing is stored.
// Keys are never synchronised through a cloud store: there is none.
namespace TulnPref {

template <typename T> struct Key {
    QString fullName;
    std::optional<T> defaultValue;
    PreferencesDomain *domain = nullptr;
    static constexpr bool synchronizable = false;

    // The stored value converted to T, else the default (a default-constructed T
    // when the key has none).
    [[nodiscard]] T value() const
    {
        if (auto stored = PreferenceValue<T>::fromStored(domain->object(fullName)))
            return *stored;
        return defaultValue.value_or(T{});
    }
    void setValue(const T &v) const { domain->set(fullName, PreferenceValue<T>::toStored(v)); }
    void reset() const { domain->remove(fullName); }
};

template <typename T>
Key<T> key(const QString &name, const std::optional<T> &defaultValue, const QString &prefix, PreferencesDomain &suite)
{
    Key<T> k{prefix + name, defaultValue, &suite};
    if (defaultValue)
        suite.registerDefault(k.fullName, PreferenceValue<T>::toStored(*defaultValue));
    return k;
}

template <typename T>
Key<T> key(const QString &name, const T &defaultValue, const QString &prefix, PreferencesDomain &suite)
{
    return key<T>(name, std::optional<T>(defaultValue), prefix, suite);
}

template <typename T> T get(const QString &name, const T &defaultValue, const QString &prefix, PreferencesDomain &suite)
{
    return key<T>(name, defaultValue, prefix, suite).value();
}

template <typename T> void set(const QString &name, const T &value, const QString &prefix, PreferencesDomain &suite)
{
    key<T>(name, value, prefix, suite).setValue(value);
}

inline void remove(const QString &name, const QString &prefix, PreferencesDomain &suite)
{
    key<QString>(name, std::nullopt, prefix, suite).reset();
}

} // namespace TulnPref
