#pragma once

#include "Stores/StoredArray.h"

#include <cstdlib>

// Stored lists of records are read as the stores read them (element by element,
// the unreadable ones skipped). Whatever was read is what the store writes back
// on its next change, so it must read back whole and unchanged: anything else
// would lose data one start later.
namespace corvane::fuzz {

template <typename T, typename Decode> LoadedArray<T> readStoredList(const QByteArray &data, Decode decodeElement)
{
    LoadedArray<T> loaded = StoredArray::decode<T>(data, decodeElement);
    const LoadedArray<T> again = StoredArray::decode<T>(StoredArray::encode(loaded.items), decodeElement);
    if (!again.complete() || again.items != loaded.items)
        abort();
    return loaded;
}

template <StoredJson::StoredRecord T> LoadedArray<T> readStoredList(const QByteArray &data)
{
    return readStoredList<T>(data, [](const QJsonValue &v, QString *error) { return T::fromJson(v, error); });
}

} // namespace corvane::fuzz
