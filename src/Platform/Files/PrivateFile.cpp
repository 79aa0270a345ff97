#include "Platform/Files/PrivateFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PrivateFile {

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += n;
    }
    return true;
}

std::optional<QString> ensurePrivateFolder(const QString &folder)
{
    const QByteArray native = QFile::encodeName(folder);
    struct stat info {};
    if (::stat(native.constData(), &info) != 0) {
        // Made private as it is made: a process killed between making the
        // folder and narrowing it would leave it open to others.
        const QString clean = QDir::cleanPath(folder);
        const QByteArray cleanNative = QFile::encodeName(clean);
        if (!QDir().mkpath(QFileInfo(clean).absolutePath()))
            return QStringLiteral("cannot create the folder");
        if (::mkdir(cleanNative.constData(), 0700) != 0 && errno != EEXIST)
            return systemReason(errno);
        tightenPermissions(clean);
        return std::nullopt;
    }
    if (!S_ISDIR(info.st_mode))
        return QStringLiteral("the folder's path is not a folder");
    tightenPermissions(folder);
    return std::nullopt;
}

} // namespace

std::optional<QString> writeAtomically(const QString &path, const QByteArray &bytes)
{
    const QFileInfo target(path);
    if (std::optional<QString> problem = ensurePrivateFolder(target.absolutePath()))
        return problem;

    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temporary =
            QFile::encodeName(path) + ".tmp-" + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            return systemReason(errno);
    }
    if (fd < 0)
        return systemReason(EEXIST);

    const auto fail = [&](int error) {
        ::close(fd);
        ::unlink(temporary.constData());
        return systemReason(error);
    };
    // The mode given to open() is filtered by the umask; only ever narrower, but be exact.
    if (::fchmod(fd, 0600) != 0)
        return fail(errno);
    if (!writeAll(fd, bytes))
        return fail(errno);
    if (::fsync(fd) != 0)
        return fail(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return systemReason(error);
    }
    if (::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return systemReason(error);
    }
    // The rename itself reaches the disk with the folder's entry.
    const int folder = ::open(QFile::encodeName(target.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return std::nullopt;
}

int removeLeftoverTemporaries(const QString &path)
{
    const QFileInfo target(path);
    const QRegularExpression leftover(
        QStringLiteral("^%1\\.tmp-[0-9a-f]{1,16}$").arg(QRegularExpression::escape(target.fileName())));
    int removed = 0;
    const QDir folder(target.absolutePath());
    for (const QString &name : folder.entryList(QDir::Files | QDir::System | QDir::Hidden)) {
        if (leftover.match(name).hasMatch() && ::unlink(QFile::encodeName(folder.filePath(name)).constData()) == 0)
            ++removed;
    }
    return removed;
}

bool tightenPermissions(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0 || S_ISLNK(info.st_mode))
        return false;
    const mode_t mode = info.st_mode & 07777;
    const mode_t tight = mode & 0700;
    if (mode == tight)
        return false;
    return ::chmod(native.constData(), tight) == 0;
}

std::optional<QString> moveAside(const QString &path)
{
    const QString stem = path + QStringLiteral(".unreadable-") +
                         QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    QString aside = stem;
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = stem + QStringLiteral("-%1").arg(n);
    if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) != 0)
        return std::nullopt;
    return aside;
}

} // namespace PrivateFile
