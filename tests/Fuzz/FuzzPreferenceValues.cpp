#include "Fuzz/FuzzTarget.h"
#include "Platform/Preferences/PreferencesDomain.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cmath>
#include <cstdlib>
#include <optional>

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Whether the bytes are one JSON value once every byte that is not UTF-8 is
// replaced (which leaves every quote, bracket and comma where it was).
bool oneValueOnceRepaired(const QByteArray &bytes)
{
    const QByteArray repaired = QString::fromUtf8(bytes).toUtf8();
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson("[" + repaired + "]", &error);
    return error.error == QJsonParseError::NoError && document.array().size() == 1;
}

// What Qt's JSON reader and the stored kinds make of one value: the reading the
// domain's own reader, which never builds a JSON document, is held to.
std::optional<QVariant> referenceValue(const QJsonValue &json)
{
    const QJsonObject object = json.toObject();
    if (!json.isObject() || object.size() != 1)
        return std::nullopt;
    const QString kind = object.begin().key();
    const QJsonValue payload = object.begin().value();
    if (kind == QLatin1String("bool") && payload.isBool())
        return QVariant(payload.toBool());
    if (kind == QLatin1String("int") && payload.isString()) {
        bool ok = false;
        const qint64 n = payload.toString().toLongLong(&ok);
        return ok ? std::optional(QVariant(n)) : std::nullopt;
    }
    if (kind == QLatin1String("double")) {
        const QString text = payload.toString();
        if (payload.isDouble())
            return QVariant(payload.toDouble());
        if (text == QLatin1String("nan") || text == QLatin1String("inf") || text == QLatin1String("-inf"))
            return QVariant(text == QLatin1String("nan") ? std::nan("") : text.startsWith(u'-') ? -HUGE_VAL : HUGE_VAL);
        return std::nullopt;
    }
    if (kind == QLatin1String("string") && payload.isString())
        return QVariant(payload.toString());
    if (kind == QLatin1String("data") && payload.isString()) {
        auto bytes =
            QByteArray::fromBase64Encoding(payload.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        return bytes ? std::optional(QVariant(*bytes)) : std::nullopt;
    }
    if (kind == QLatin1String("array") && payload.isArray()) {
        QVariantList list;
        for (const QJsonValue &element : payload.toArray()) {
            const std::optional<QVariant> value = referenceValue(element);
            if (!value)
                return std::nullopt;
            list.append(*value);
        }
        return QVariant(list);
    }
    if (kind == QLatin1String("dict") && payload.isObject()) {
        QVariantMap map;
        const QJsonObject dict = payload.toObject();
        for (auto it = dict.begin(); it != dict.end(); ++it) {
            const std::optional<QVariant> value = referenceValue(it.value());
            if (!value)
                return std::nullopt;
            map.insert(it.key(), *value);
        }
        return QVariant(map);
    }
    return std::nullopt;
}

std::optional<QVariant> referenceRead(const QByteArray &bytes)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson("[" + bytes + "]", &error);
    if (error.error != QJsonParseError::NoError || document.array().size() != 1)
        return std::nullopt;
    return referenceValue(document.array().first());
}

// Values a start must read whatever stands beside them.
const QByteArray kLarge = QByteArray(3000, 'k').toBase64(); // kept as text at load

bool keptValuesRead(const PreferencesDomain &domain)
{
    return domain.object(QStringLiteral("keep.a")) == QVariant(QStringLiteral("甲 \"乙\"")) &&
           domain.object(QStringLiteral("keep.b")) == QVariant(QByteArray(3000, 'k')) &&
           domain.object(QStringLiteral("keep.c")) == QVariant(qint64(7));
}

} // namespace

// One value of the preferences file is the input, among values that read: when
// the input is one JSON value as far as its structure goes (whatever bytes that
// are not UTF-8, numbers out of range, kinds or nesting it holds), it costs at
// most itself, and it reads as Qt's JSON reader and the stored kinds read it. Whatever the domain reads, a change
// writes it back so that it reads the same, and a file with values left out is kept as it was.
CORVANE_FUZZ_TARGET(preference_values)
{
    // In memory where there is such a folder: each write is fsynced, and a disk would set the pace.
    static QTemporaryDir folder(QDir(QStringLiteral("/dev/shm")).exists()
                                    ? QStringLiteral("/dev/shm/corvane-fuzz-XXXXXX")
                                    : QDir::tempPath() + QStringLiteral("/corvane-fuzz-XXXXXX"));
    const QString path = QDir(folder.path()).filePath(QStringLiteral("preferences.json"));
    const QByteArray file = "{\"version\":1,\"values\":{\"keep.a\":{\"string\":\"甲 \\\"乙\\\"\"},\"fuzz.value\":" +
                            data + ",\"keep.b\":{\"data\":\"" + kLarge + "\"},\"keep.c\":{\"int\":\"7\"}}}";
    {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(file) != file.size())
            abort();
    }
    {
        PreferencesDomain domain(folder.path());
        const bool whole = domain.quarantinedFile().isEmpty() || !domain.unreadableKeys().isEmpty();
        if (oneValueOnceRepaired(data) && (!whole || !keptValuesRead(domain)))
            abort();
        // The value reads exactly when, and as, Qt's reader and the kinds read it.
        if (oneValueOnceRepaired(data)) {
            const QString key = QStringLiteral("fuzz.value");
            const std::optional<QVariant> expected = referenceRead(data);
            if (domain.contains(key) != expected.has_value() ||
                (expected && PreferencesDomain::encode({{key, domain.object(key)}}) !=
                                 PreferencesDomain::encode({{key, *expected}})))
                abort();
        }
        if (!domain.unreadableKeys().isEmpty() && fileBytes(domain.quarantinedFile()) != file)
            abort();
        if (domain.quarantinedFile().isEmpty() || !domain.unreadableKeys().isEmpty()) {
            // What was read is what a change writes.
            QHash<QString, QVariant> read;
            for (const QString &key : domain.storedKeys())
                read.insert(key, domain.object(key));
            domain.set(QStringLiteral("keep.c"), 8);
            read.insert(QStringLiteral("keep.c"), qint64(8));
            if (!domain.flush())
                abort();
            const auto written = PreferencesDomain::decode(fileBytes(path));
            // Compared encoded: NaN is not NaN.
            if (!written || PreferencesDomain::encode(*written) != PreferencesDomain::encode(read))
                abort();
        }
    }
    QDir dir(folder.path());
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
        dir.remove(name);
}
