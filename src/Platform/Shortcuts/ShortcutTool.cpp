#include "Platform/Shortcuts/ShortcutTool.h"

#include "Foundation/Text/UnicodeText.h"
#include "Platform/Files/PrivateFile.h"

#include <QDir>
#include <QFileInfo>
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

// The messages reach the shortcuts page as they stand: Chinese, naming the
// shortcut by its name (never by a path) and saying what to do.
ProcessResult failure(int status, const QString &message)
{
    return {status, QString(), message};
}

QString startFailure(const QString &name)
{
    return QStringLiteral("「%1」没能启动，请检查脚本第一行写的解释器是否存在。").arg(name);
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
        result.errorOutput +=
            QStringLiteral("\n「%1」在 %2 秒内没有结束，已被停止。").arg(name).arg(double(timeout.count()) / 1000.0);
        return result;
    }
    // A script killed by a signal reports that signal, never a clean 0.
    if (process.exitStatus() == QProcess::CrashExit && result.status == 0)
        result.status = 1;
    return result;
}

QString notAName(const QString &name)
{
    return QStringLiteral("「%1」不是有效的快捷指令名称。").arg(name);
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
    return failure(64, QStringLiteral("用法：shortcuts list | shortcuts run 名称"));
}

bool ShortcutTool::isPlainEntryName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(u'\0'));
}

QString ShortcutTool::refusalReason(const QString &path)
{
    struct stat info {};
    const QString name = QFileInfo(path).fileName();
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("找不到快捷指令「%1」，请点「刷新」更新列表。").arg(name);
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("「%1」不是普通文件（可能是文件夹或链接），不能作为快捷指令运行。").arg(name);
    if (info.st_uid != ::geteuid())
        return QStringLiteral("「%1」不属于你，为安全起见不会运行。").arg(name);
    if (info.st_mode & (S_IWGRP | S_IWOTH))
        return QStringLiteral(
                   "「%1」可被其他用户改写，为安全起见不会运行。去掉组和其他用户的写权限（chmod go-w）后再试。")
            .arg(name);
    if (!(info.st_mode & S_IXUSR))
        return QStringLiteral("「%1」没有执行权限，为它加上执行权限（chmod u+x）后再试。").arg(name);
    return {};
}

bool ShortcutTool::ensureFolder() const
{
    if (QFileInfo(m_folder).isDir())
        return true;
    // For the user alone: only the user's own scripts count as shortcuts.
    if (!QDir().mkpath(m_folder))
        return false;
    PrivateFile::tightenPermissions(m_folder);
    return true;
}

ProcessResult ShortcutTool::list() const
{
    // A fresh install has no folder yet: it is made here, and its empty listing is no error.
    if (!ensureFolder())
        return failure(1,
                       QStringLiteral("没能创建快捷指令文件夹，请确认你对自己的数据文件夹有写入权限，再点「刷新」。"));
    QDir dir(m_folder);
    if (!dir.isReadable())
        return failure(1, QStringLiteral("没能读取快捷指令文件夹，请检查它的权限，再点「刷新」。"));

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
        return failure(1, notAName(name));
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
        return failure(1, startFailure(name));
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
        return deliverLater(std::move(done), failure(1, notAName(name)));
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
    QObject::connect(process, &QProcess::errorOccurred, process, [name, finish](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish(failure(1, startFailure(name)));
    });
    process->setProgram(path);
    process->setStandardInputFile(QProcess::nullDevice());
    process->start(QIODevice::ReadOnly);
    deadline->start();
}
