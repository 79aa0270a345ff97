/*
 * Reads single facts about a process from its folder under the proc root. entry() builds the path
 * and refuses a pid that is not positive, readSmall() brings in a file, and the readers pick their
 * part out of its text; executablePath() reads a link instead. Nothing is kept between calls, so
 * each one asks the system anew.
 */
#include "Platform/Process/ProcessFacts.h"

#include <QFile>

#include <climits>
#include <unistd.h>

namespace {
constexpr qint64 kMaxRead = 256 * 1024; // a status or environ file is far smaller

// A file that cannot be opened and an empty one look alike: both give empty bytes, in which the
// callers find nothing.
QByteArray readSmall(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(kMaxRead);
}
} // namespace

ProcessFacts::ProcessFacts(QString procRoot) : m_procRoot(std::move(procRoot)) {}

QString ProcessFacts::entry(qint64 pid, const char *name) const
{
    if (pid <= 0)
        return {};
    return m_procRoot + QLatin1Char('/') + QString::number(pid) + QLatin1Char('/') + QLatin1String(name);
}

std::optional<qint64> ProcessFacts::residentKilobytes(qint64 pid) const
{
    const QString path = entry(pid, "status");
    if (path.isEmpty())
        return std::nullopt;
    for (const QByteArray &line : readSmall(path).split('\n')) {
        if (!line.startsWith("VmRSS:"))
            continue;
        // "VmRSS:   2048 kB" leaves the parts "2048" and "kB"; value() gives an empty part where
        // one is missing.
        const QList<QByteArray> parts = line.mid(6).simplified().split(' ');
        bool ok = false;
        const qint64 kb = parts.value(0).toLongLong(&ok);
        if (ok && kb >= 0 && parts.value(1) == "kB")
            return kb;
        return std::nullopt;
    }
    return std::nullopt; // kernel threads and zombies have no VmRSS
}

double ProcessFacts::residentMemoryMB(qint64 pid) const
{
    return double(residentKilobytes(pid).value_or(0)) / 1024.0;
}

QString ProcessFacts::executablePath(qint64 pid) const
{
    const QString path = entry(pid, "exe");
    if (path.isEmpty())
        return {};
    char target[PATH_MAX];
    // readlink() writes no terminating zero, so n is the length. A full buffer may hold a path cut
    // short and counts as unknown.
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), target, sizeof target);
    if (n <= 0 || n == ssize_t(sizeof target))
        return {};
    QString result = QFile::decodeName(QByteArray(target, int(n)));
    const QLatin1String deleted(" (deleted)");
    if (result.endsWith(deleted))
        result.chop(deleted.size());
    return result;
}

QString ProcessFacts::commandName(qint64 pid) const
{
    const QString path = entry(pid, "comm");
    if (path.isEmpty())
        return {};
    return QString::fromUtf8(readSmall(path).trimmed());
}

QString ProcessFacts::launchedDesktopFile(qint64 pid) const
{
    const QString path = entry(pid, "environ");
    if (path.isEmpty())
        return {};
    QByteArray file, filePid;
    // The entries are separated by zero bytes. The '=' in the first prefix keeps it from matching
    // the _PID variable; 26 and 30 are the lengths of the prefixes.
    for (const QByteArray &variable : readSmall(path).split('\0')) {
        if (variable.startsWith("GIO_LAUNCHED_DESKTOP_FILE="))
            file = variable.mid(26);
        else if (variable.startsWith("GIO_LAUNCHED_DESKTOP_FILE_PID="))
            filePid = variable.mid(30);
    }
    // Children inherit the variable; only the launched process itself counts.
    if (file.isEmpty() || filePid != QByteArray::number(pid))
        return {};
    return QFile::decodeName(file);
}
