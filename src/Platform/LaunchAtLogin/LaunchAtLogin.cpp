#include "Platform/LaunchAtLogin/LaunchAtLogin.h"

#include "Platform/Files/AtomicFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcLaunchAtLogin, "corvane.launchatlogin")

namespace {

// An Exec argument quoted as the desktop entry format asks: inside double quotes
// escape " ` $ and \ with a backslash, then escape every backslash once more
// because the value is itself a string.
QString quotedExecArgument(const QString &path)
{
    QString quoted;
    for (const QChar c : path) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted = u'"' + quoted + u'"';
    return quoted.replace(u'\\', QStringLiteral("\\\\"));
}

} // namespace

LaunchAtLogin::LaunchAtLogin(QString autostartFolder) : m_folder(std::move(autostartFolder)) {}

QString LaunchAtLogin::defaultFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("autostart"));
}

QString LaunchAtLogin::entryPath() const
{
    return QDir(m_folder).filePath(QStringLiteral("corvane.desktop"));
}

bool LaunchAtLogin::isEnabled() const
{
    return QFile::exists(entryPath());
}

bool LaunchAtLogin::setEnabled(bool enabled)
{
    if (!enabled) {
        if (!QFile::exists(entryPath()) || QFile::remove(entryPath()))
            return true;
        qCWarning(lcLaunchAtLogin) << "cannot remove the autostart entry";
        return false;
    }
    const QString program = QCoreApplication::applicationFilePath();
    if (program.contains(u'\n') || program.contains(u'\r')) {
        qCWarning(lcLaunchAtLogin) << "the program path cannot be put in an autostart entry";
        return false;
    }
    const QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=Corvane\nExec=%1\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(quotedExecArgument(program));
    if (const std::optional<AtomicFile::Failure> failure = AtomicFile::replace(entryPath(), entry.toUtf8())) {
        qCWarning(lcLaunchAtLogin).noquote() << "cannot write the autostart entry:" << failure->reason;
        return false;
    }
    return true;
}
