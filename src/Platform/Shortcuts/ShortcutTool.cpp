#include "Platform/Shortcuts/ShortcutTool.h"

#include "Foundation/Text/UnicodeText.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

namespace {

QString decodeUtf8(const QByteArray &bytes)
{
    return UnicodeText::decodedUtf8(bytes).value_or(QString());
}

ProcessResult failure(int status, const QString &message)
{
    return {status, QString(), QStringLiteral("Error: ") + message};
}

// The first bytes of a run's two streams. Each chunk is taken from the pipe as it
// arrives and whatever lies past the cap is dropped at once: a script that writes
// without end holds no more memory than this, for all of its time limit.
struct OutputHeads {
    QByteArray output;
    QByteArray errorOutput;

    static void take(QByteArray &head, const QByteArray &chunk)
    {
        if (head.size() < ShortcutTool::maxOutputBytes)
            head += chunk.left(ShortcutTool::maxOutputBytes - head.size());
    }
    // The head's text; a UTF-8 sequence cut at the cap is left out, not taken for bad bytes.
    static QString text(const QByteArray &head)
    {
        qsizetype end = head.size();
        if (end == ShortcutTool::maxOutputBytes) {
            qsizetype lead = end - 1;
            while (lead > 0 && end - lead < 4 && (uchar(head.at(lead)) & 0xC0) == 0x80)
                --lead;
            const uchar first = uchar(head.at(lead));
            const qsizetype length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
            if (end - lead < length)
                end = lead;
        }
        return decodeUtf8(head.first(end));
    }
};

void keepHeads(QProcess &process, const std::shared_ptr<OutputHeads> &heads)
{
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &process,
                     [&process, heads] { OutputHeads::take(heads->output, process.readAllStandardOutput()); });
    QObject::connect(&process, &QProcess::readyReadStandardError, &process,
                     [&process, heads] { OutputHeads::take(heads->errorOutput, process.readAllStandardError()); });
}

// The result of a finished (or stopped) run; takes what is left in both pipes.
ProcessResult finishedResult(QProcess &process, OutputHeads &heads, const QString &name, bool timedOut,
                             std::chrono::milliseconds timeout)
{
    OutputHeads::take(heads.output, process.readAllStandardOutput());
    OutputHeads::take(heads.errorOutput, process.readAllStandardError());
    ProcessResult result{process.exitCode(), OutputHeads::text(heads.output), OutputHeads::text(heads.errorOutput)};
    if (timedOut) {
        result.status = ShortcutTool::timedOutStatus;
        result.errorOutput += QStringLiteral("\nError: “%1” did not finish within %2 s and was stopped.")
                                  .arg(name)
                                  .arg(double(timeout.count()) / 1000.0);
        return result;
    }
    // A script killed by a signal reports that signal, never a clean 0.
    if (process.exitStatus() == QProcess::CrashExit && result.status == 0)
        result.status = 1;
    return result;
}

void deliverLater(std::function<void(ProcessResult)> done, ProcessResult result)
{
    QTimer::singleShot(0, [done = std::move(done), result = std::move(result)] { done(result); });
}

} // namespace

ShortcutTool::ShortcutTool(QString folder, std::chrono::milliseconds timeout)
    : m_folder(std::move(folder)), m_timeout(timeout)
{
}

QString ShortcutTool::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/corvane/shortcuts");
}

ProcessResult ShortcutTool::invoke(const QStringList &arguments) const
{
    if (arguments == QStringList{QStringLiteral("list")})
        return list();
    if (arguments.size() == 2 && arguments.at(0) == QLatin1String("run"))
        return run(arguments.at(1));
    return failure(64, QStringLiteral("usage: shortcuts list | shortcuts run NAME"));
}

bool ShortcutTool::isPlainEntryName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(u'\0'));
}

QString ShortcutTool::refusalReason(const QString &path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("No shortcut at “%1”.").arg(path);
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("“%1” is not a regular file.").arg(path);
    if (info.st_uid != ::geteuid())
        return QStringLiteral("“%1” is not owned by you.").arg(path);
    if (info.st_mode & (S_IWGRP | S_IWOTH))
        return QStringLiteral("“%1” is writable by others.").arg(path);
    if (!(info.st_mode & S_IXUSR))
        return QStringLiteral("“%1” is not executable.").arg(path);
    return {};
}

ProcessResult ShortcutTool::list() const
{
    QDir dir(m_folder);
    if (!dir.exists())
        return failure(1, QStringLiteral("No shortcuts folder at “%1”.").arg(m_folder));
    if (!dir.isReadable())
        return failure(1, QStringLiteral("Cannot read the shortcuts folder “%1”.").arg(m_folder));

    QStringList names;
    for (const QString &name : dir.entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::NoSort)) {
        // One name per line: a name holding a line break could not be told apart.
        const bool multiLine =
            std::any_of(name.cbegin(), name.cend(), [](QChar c) { return UnicodeText::isLineBreak(c.unicode()); });
        if (!multiLine && refusalReason(dir.filePath(name)).isEmpty())
            names << name;
    }
    std::sort(names.begin(), names.end());
    QString output;
    for (const QString &name : names)
        output += name + QLatin1Char('\n');
    return {0, output, QString()};
}

ProcessResult ShortcutTool::run(const QString &name) const
{
    if (!isPlainEntryName(name))
        return failure(1, QStringLiteral("“%1” is not a shortcut name.").arg(name));
    const QString path = QDir(m_folder).filePath(name);
    if (const QString reason = refusalReason(path); !reason.isEmpty())
        return failure(1, reason);

    QProcess process;
    const auto heads = std::make_shared<OutputHeads>();
    keepHeads(process, heads);
    process.setProgram(path);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted())
        return failure(1, process.errorString());
    // waitForFinished keeps reading both pipes while it waits (each read announced,
    // so the heads take it), and a chatty script never blocks on a full pipe.
    const bool finished = process.waitForFinished(int(m_timeout.count()));
    if (!finished) {
        process.kill();
        process.waitForFinished();
    }
    return finishedResult(process, *heads, name, !finished, m_timeout);
}

void ShortcutTool::start(const QString &name, std::function<void(ProcessResult)> done) const
{
    if (!isPlainEntryName(name))
        return deliverLater(std::move(done), failure(1, QStringLiteral("“%1” is not a shortcut name.").arg(name)));
    const QString path = QDir(m_folder).filePath(name);
    if (const QString reason = refusalReason(path); !reason.isEmpty())
        return deliverLater(std::move(done), failure(1, reason));

    // Owned by nobody but itself: a view that goes away does not stop the user's script.
    auto *process = new QProcess;
    const auto heads = std::make_shared<OutputHeads>();
    keepHeads(*process, heads);
    auto *deadline = new QTimer(process);
    deadline->setSingleShot(true);
    deadline->setInterval(int(m_timeout.count()));
    auto timedOut = std::make_shared<bool>(false);
    auto delivered = std::make_shared<bool>(false);
    const auto finish = [process, delivered, done](ProcessResult result) {
        if (*delivered)
            return;
        *delivered = true;
        process->deleteLater();
        // Queued, so `done` never runs inside a QProcess signal (nor inside start()).
        deliverLater(done, std::move(result));
    };
    QObject::connect(deadline, &QTimer::timeout, process, [process, timedOut] {
        *timedOut = true;
        process->kill();
    });
    QObject::connect(process, &QProcess::finished, process,
                     [process, heads, name, timedOut, finish, timeout = m_timeout](int, QProcess::ExitStatus) {
                         finish(finishedResult(*process, *heads, name, *timedOut, timeout));
                     });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, finish](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish(failure(1, process->errorString()));
    });
    process->setProgram(path);
    process->setStandardInputFile(QProcess::nullDevice());
    process->start(QIODevice::ReadOnly);
    deadline->start();
}
