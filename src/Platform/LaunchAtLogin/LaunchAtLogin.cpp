/*
 * Switches start at login on and off by writing or removing one desktop entry file. No separate
 * flag is kept: the file's existence is the setting, so a change made outside the program shows at
 * the next isEnabled(). setEnabled() clears the last failure first and sets it again on each path
 * that returns false.
 */
#include "Platform/LaunchAtLogin/LaunchAtLogin.h"

#include "Platform/Files/AtomicFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcLaunchAtLogin, "corvane.launchatlogin")

namespace {

// An Exec argument quoted as the desktop entry format asks: inside double quotes
// escape " ` $ and \ with a backslash, then escape every backslash once more
// because the value is itself a string.
QString quotedExecArgument(const QString &path)
{
    // For example /opt/a$b first becomes "/opt/a\$b" and then "/opt/a\\$b"; a single backslash in
    // the path ends up as four.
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
    m_lastFailure.reset();
    if (!enabled) {
        // A file that is already gone counts as success, so switching off twice is fine.
        if (::unlink(QFile::encodeName(entryPath()).constData()) == 0 || errno == ENOENT)
            return true;
        m_lastFailure = AtomicFile::Failure{errno, QString::fromLocal8Bit(std::strerror(errno))};
        qCWarning(lcLaunchAtLogin).noquote() << "cannot remove the autostart entry:" << m_lastFailure->reason;
        return false;
    }
    const QString program = QCoreApplication::applicationFilePath();
    // The entry is read line by line: a break inside the path would cut Exec short and turn the
    // rest into a line of its own.
    if (program.contains(u'\n') || program.contains(u'\r')) {
        m_lastFailure = AtomicFile::Failure{EINVAL, QStringLiteral("the program path holds a line break")};
        qCWarning(lcLaunchAtLogin) << "the program path cannot be put in an autostart entry";
        return false;
    }
    const QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=Corvane\nExec=%1\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(quotedExecArgument(program));
    // The result is empty on success, which also leaves lastFailure() empty.
    m_lastFailure = AtomicFile::replace(entryPath(), entry.toUtf8());
    if (m_lastFailure) {
        qCWarning(lcLaunchAtLogin).noquote() << "cannot write the autostart entry:" << m_lastFailure->reason;
        return false;
    }
    return true;
}
