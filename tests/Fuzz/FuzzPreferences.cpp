#include "Fuzz/FuzzTarget.h"
#include "Platform/Preferences/PreferencesDomain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

// The preferences file as a start after a crash finds it: any bytes give either
// the values or a file set aside (logged), and what was set aside is never
// overwritten, also not by the next write. A file that does not parse whole may
// still give values read one by one (preference_values checks which).
CORVANE_FUZZ_TARGET(preferences)
{
    static QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("preferences.json"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size())
            abort();
    }
    const auto decoded = PreferencesDomain::decode(data);
    if (decoded) {
        // What was read is what the next write stores: it must read back unchanged.
        const QByteArray written = PreferencesDomain::encode(*decoded);
        const auto again = PreferencesDomain::decode(written);
        if (!again || PreferencesDomain::encode(*again) != written)
            abort();
    }
    {
        PreferencesDomain domain(folder.path());
        if (decoded) {
            if (!domain.quarantinedFile().isEmpty() || domain.storedKeys().size() != decoded->size())
                abort();
            // Large data kept as text reads as the whole decode does (compared encoded: NaN is not NaN).
            for (auto it = decoded->cbegin(); it != decoded->cend(); ++it)
                if (PreferencesDomain::encode({{it.key(), domain.storedObject(it.key())}}) !=
                    PreferencesDomain::encode({{it.key(), it.value()}}))
                    abort();
        } else if (const QString aside = domain.quarantinedFile(); !aside.isEmpty()) {
            if (aside == path || contents(aside) != data)
                abort();
            // The next write goes the same way for every file moved aside; checked on
            // the first one, the others skip its disk sync.
            static bool writeChecked = false;
            if (!writeChecked) {
                writeChecked = true;
                domain.set(QStringLiteral("fuzz.written"), true);
                if (!domain.flush() || contents(aside) != data)
                    abort();
            }
        }
    }
    QDir dir(folder.path());
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
        dir.remove(name);
}
