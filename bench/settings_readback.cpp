// Reads a preferences file seeded by a benchmark script through the program's
// own settings store, and fails unless every named setting comes from the file
// with the value the script meant. A bench that seeds what the program refuses
// (a value without its kind, a key without the settings' prefix) would measure
// the defaults while claiming the seed; this is its check.
//
// Usage: bench_settings_readback CONFIG_FOLDER name=value...
// CONFIG_FOLDER is the XDG_CONFIG_HOME the program is started with; its
// corvane/preferences.json is read from a copy, so the seeded file is left as
// it is. A name is an AppSettings property (hoverDelay, guideMode, ...); a list
// is given comma-separated. Exit status 0 when every setting reads back.
#include "Platform/LaunchAtLogin/LaunchAtLogin.h"
#include "Platform/Preferences/PreferencesDomain.h"
#include "Stores/AppSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QVariant>

#include <cmath>
#include <cstdio>

namespace {

int refuse(const QString &why)
{
    std::fprintf(stderr, "seeded preferences not taken: %s\n", qPrintable(why));
    return 1;
}

bool same(const QVariant &read, const QString &meant)
{
    switch (read.typeId()) {
    case QMetaType::Double: {
        bool ok = false;
        const double value = meant.toDouble(&ok);
        return ok && std::abs(read.toDouble() - value) < 1e-9;
    }
    case QMetaType::Bool:
        return read.toBool() == (meant == QLatin1String("true"));
    case QMetaType::QStringList:
        return read.toStringList() == meant.split(QLatin1Char(','), Qt::SkipEmptyParts);
    default:
        return read.toString() == meant;
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() < 2)
        return refuse(QStringLiteral("usage: bench_settings_readback CONFIG_FOLDER name=value..."));
    const QString seeded = QDir(args[0]).filePath(QStringLiteral("corvane/preferences.json"));
    if (!QFile::exists(seeded))
        return refuse(seeded + QStringLiteral(" is missing"));
    QTemporaryDir copy;
    if (!copy.isValid() || !QFile::copy(seeded, copy.filePath(QStringLiteral("preferences.json"))))
        return refuse(QStringLiteral("could not copy ") + seeded);

    PreferencesDomain domain(copy.path());
    if (!domain.quarantinedFile().isEmpty())
        return refuse(seeded + QStringLiteral(" is not a preferences file the program reads"));
    QTemporaryDir elsewhere;
    PreferencesDomain standard(elsewhere.path());
    LaunchAtLogin launch(elsewhere.filePath(QStringLiteral("autostart")));
    AppSettings settings(domain, AppSettings::defaultPrefix, {.standardDomain = &standard, .launchAtLogin = &launch});

    int failures = 0;
    for (const QString &pair : args.mid(1)) {
        const qsizetype at = pair.indexOf(QLatin1Char('='));
        const QString name = pair.left(at);
        const QString meant = at < 0 ? QString() : pair.mid(at + 1);
        const QString key = AppSettings::defaultPrefix + name;
        const QVariant read = settings.property(name.toUtf8().constData());
        if (at < 1 || !read.isValid()) {
            failures += refuse(QStringLiteral("no setting named \"%1\"").arg(name));
        } else if (!domain.contains(key)) {
            failures += refuse(QStringLiteral("the file holds no \"%1\"").arg(key));
        } else if (!same(read, meant)) {
            failures +=
                refuse(QStringLiteral("%1 reads back as \"%2\", not the seeded \"%3\"")
                           .arg(name,
                                read.typeId() == QMetaType::QStringList ? read.toStringList().join(QLatin1Char(','))
                                                                        : read.toString(),
                                meant));
        }
    }
    return failures == 0 ? 0 : 1;
}
