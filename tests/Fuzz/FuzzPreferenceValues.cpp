#include "Fuzz/FuzzTarget.h"
#include "Platform/Preferences/PreferencesDomain.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <cstdlib>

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
// most itself. Whatever the domain reads, a change writes it back so that it
// reads the same, and a file with values left out is kept as it was.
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
