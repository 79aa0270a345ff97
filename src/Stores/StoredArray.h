#pragma once

#include "Foundation/Logging/LogFacade.h"
#include "Models/StoredJson.h"
#include "Platform/Preferences/PreferencesDomain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QList>
#include <QStringList>

// Stored lists of records (todos, chat sessions, the file shelf, focus tasks) are
// read element by element: one element that cannot be read is skipped and
// logged, the others load, and the stored value is kept aside before the store
// can overwrite it. A store does
//
//   LoadedArray<TodoItem> loaded = StoredArray::load<TodoItem>(domain, key, TulnLog::island());
//   m_items = loaded.items;                       // whatever could be read
//   ...
//   StoredArray::save(domain, key, m_items);      // on each change
//
// and never has to handle the backup itself.
template <typename T> struct LoadedArray {
    QList<T> items;       // the readable elements, in stored order
    QStringList problems; // one line per element, or for the whole value, that could not be read
    bool found = false;   // the key held a value

    [[nodiscard]] bool complete() const { return problems.isEmpty(); }
};

namespace StoredArray {

// Where the unreadable values of `key` are kept: a dictionary from the time they
// were found (ISO 8601, UTC, made unique with " #n") to the value as it was stored.
[[nodiscard]] QString backupKey(const QString &key);

// Copies the stored value of `key` under backupKey(key) (a value already kept
// there is not added twice), logs the problems and notes it in the domain, so the
// user hears of it (nothingRead: none of the value could be read). Used by load(),
// and by stores that keep a single record.
void keepAside(PreferencesDomain &domain, const QString &key, const QVariant &raw, const Logger &log,
               const QStringList &problems, bool nothingRead);

// Decodes JSON text that should hold an array, element by element. decode is
// called as decode(const QJsonValue &, QString *error) -> std::optional<T>.
template <typename T, typename Decode> LoadedArray<T> decode(const QByteArray &json, Decode decodeElement)
{
    LoadedArray<T> out;
    out.found = true;
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isArray()) {
        out.problems.append(parseError.error != QJsonParseError::NoError
                                ? QStringLiteral("not JSON: %1").arg(parseError.errorString())
                                : QStringLiteral("not a JSON array"));
        return out;
    }
    const QJsonArray array = doc.array();
    for (qsizetype i = 0; i < array.size(); ++i) {
        QString error;
        if (std::optional<T> element = decodeElement(array.at(i), &error))
            out.items.append(std::move(*element));
        else
            out.problems.append(QStringLiteral("element %1: %2").arg(i).arg(error));
    }
    return out;
}

// Decodes a value read from the domain (storedObject()): a data value holding a
// JSON array, element by element. Touches no domain, so it may run on any thread;
// an incomplete result is handed to keepAside() by whoever owns the domain.
template <typename T, typename Decode> LoadedArray<T> decodeStored(const QVariant &raw, Decode decodeElement)
{
    if (!raw.isValid())
        return {};
    if (raw.typeId() == QMetaType::QByteArray)
        return decode<T>(raw.toByteArray(), decodeElement);
    LoadedArray<T> out;
    out.found = true;
    out.problems.append(QStringLiteral("stored value is not data"));
    return out;
}

// The element decoder of a stored record type.
template <StoredJson::StoredRecord T> auto recordDecoder()
{
    return [](const QJsonValue &v, QString *error) { return T::fromJson(v, error); };
}

template <StoredJson::StoredRecord T> LoadedArray<T> decodeStored(const QVariant &raw)
{
    return decodeStored<T>(raw, recordDecoder<T>());
}

// Reads `key` (a data value holding a JSON array) and decodes it element by
// element. Whatever could not be read is logged and kept aside first.
template <typename T, typename Decode>
LoadedArray<T> load(PreferencesDomain &domain, const QString &key, const Logger &log, Decode decodeElement)
{
    const QVariant raw = domain.storedObject(key);
    LoadedArray<T> out = decodeStored<T>(raw, decodeElement);
    if (!out.complete())
        keepAside(domain, key, raw, log, out.problems, out.items.isEmpty());
    return out;
}

template <StoredJson::StoredRecord T>
LoadedArray<T> load(PreferencesDomain &domain, const QString &key, const Logger &log)
{
    return load<T>(domain, key, log, recordDecoder<T>());
}

// The compact JSON array of the records.
template <StoredJson::StoredRecord T> QByteArray encode(const QList<T> &records)
{
    QJsonArray array;
    for (const T &record : records)
        array.append(record.toJson());
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// Stores the records as a data value under `key`.
template <StoredJson::StoredRecord T> void save(PreferencesDomain &domain, const QString &key, const QList<T> &records)
{
    domain.set(key, encode(records));
}

} // namespace StoredArray
