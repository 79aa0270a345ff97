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
// is given comma-separated; "name=@FILE" means the whole of FILE (a text too
// long for an argument). A few names are stored lists, read through their own
// stores as the program reads them: todos (how many todos), todosDone (how many
// of them are done), aiSessions (how many chat sessions), aiActiveSession (its
// identifier) and weather (the stored forecast's condition text). Exit status 0 when every setting reads back.
#include "Platform/LaunchAtLogin/LaunchAtLogin.h"
#include "Platform/Preferences/PreferencesDomain.h"
#include "Foundation/Runtime/Clock.h"
#include "Services/AI/AISecretsStore.h"
#include "Services/Weather/WeatherService.h"
#include "Stores/AIChatEngine.h"
#include "Stores/AppSettings.h"
#include "Stores/TodoStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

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
    case QMetaType::QStringList: {
        // Compared as sets: a set (the enabled modules) reads back in the program's order.
        QStringList have = read.toStringList();
        QStringList want = meant.split(QLatin1Char(','), Qt::SkipEmptyParts);
        have.sort();
        want.sort();
        return have == want;
    }
    default:
        return read.toString() == meant;
    }
}

// A value as a message shows it: a long one by its beginning and its length.
QString shown(const QString &value)
{
    return value.size() <= 80 ? value
                              : QStringLiteral("%1… (%2 characters)").arg(value.left(60)).arg(value.size());
}

// The stored lists the program reads through stores of their own, as text; none
// for another name.
std::optional<QString> storedList(const QString &name, PreferencesDomain &domain)
{
    if (name == QLatin1String("todos") || name == QLatin1String("todosDone")) {
        const TodoStore todos(domain, TodoStore::kStorageKey, Clock::system());
        const QList<TodoItem> &items = todos.items();
        return QString::number(name == QLatin1String("todos")
                                   ? items.size()
                                   : std::count_if(items.begin(), items.end(), [](const TodoItem &t) { return t.isDone; }));
    }
    if (name == QLatin1String("aiSessions") || name == QLatin1String("aiActiveSession")) {
        QTemporaryDir keys;
        AISecretsStore secrets(keys.path());
        AIChatEngineEnvironment environment;
        environment.secrets = &secrets;
        environment.defaults = &domain;
        environment.clock = &Clock::system();
        const AIChatEngine chat(std::move(environment));
        return name == QLatin1String("aiSessions") ? QString::number(chat.sessionCount())
                                                   : chat.activeSessionIDText();
    }
    if (name == QLatin1String("weather")) {
        QNetworkAccessManager network;
        WeatherService::Options options;
        options.autoStart = false;
        const WeatherService weather(domain, Clock::system(), network, options);
        return weather.snapshot() ? weather.snapshot()->condition : QStringLiteral("(none)");
    }
    return std::nullopt;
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
        QString meant = at < 0 ? QString() : pair.mid(at + 1);
        if (meant.startsWith(QLatin1Char('@'))) {
            QFile file(meant.mid(1));
            if (!file.open(QIODevice::ReadOnly)) {
                failures += refuse(QStringLiteral("cannot read %1").arg(file.fileName()));
                continue;
            }
            meant = QString::fromUtf8(file.readAll());
        }
        if (const std::optional<QString> list = at > 0 ? storedList(name, domain) : std::nullopt) {
            if (list->compare(meant, Qt::CaseInsensitive) != 0)
                failures += refuse(QStringLiteral("%1 reads back as %2, not the seeded %3").arg(name, *list, meant));
            continue;
        }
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
                                shown(read.typeId() == QMetaType::QStringList
                                          ? read.toStringList().join(QLatin1Char(','))
                                          : read.toString()),
                                shown(meant)));
        }
    }
    return failures == 0 ? 0 : 1;
}
