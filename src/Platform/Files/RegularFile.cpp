#include "Platform/Files/RegularFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Outcome = RegularFileRead::Outcome;

QString kindOf(mode_t mode)
{
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO");
    if (S_ISCHR(mode))
        return QStringLiteral("a character device");
    if (S_ISBLK(mode))
        return QStringLiteral("a block device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    return QStringLiteral("a file of an unknown kind");
}

RegularFileRead refused(Outcome outcome, QString problem)
{
    return {outcome, {}, std::move(problem), {}};
}

RegularFileRead systemError(int error)
{
    if (error == ENOENT)
        return refused(Outcome::missing, {});
    return refused(Outcome::failed, QString::fromLocal8Bit(std::strerror(error)));
}

// size: as the file system reports it, or -1 when the file outgrew its report while being read.
RegularFileRead overLimit(qint64 maxBytes, qint64 size)
{
    const QString limit = QStringLiteral("larger than the limit of %1 bytes").arg(maxBytes);
    return refused(Outcome::tooLarge, size < 0 ? limit : QStringLiteral("%1 bytes, %2").arg(size).arg(limit));
}

FileIdentity identityOf(const struct stat &info)
{
    return {quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size),
            qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

struct FileDescriptor {
    int fd;
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

RegularFileRead RegularFile::read(const QString &path, qint64 maxBytes)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    // Look before opening: opening a device can act by itself (a tape rewinds,
    // a terminal becomes ours), and only a regular file is worth reading.
    if (::stat(native.constData(), &info) != 0)
        return systemError(errno);
    if (!S_ISREG(info.st_mode))
        return refused(Outcome::notRegular, kindOf(info.st_mode));
    if (info.st_size > maxBytes)
        return overLimit(maxBytes, info.st_size);

    // Should a FIFO have taken the file's place since, O_NONBLOCK keeps the open
    // from waiting for a writer; fstat then tells what was really opened.
    const FileDescriptor file{::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (file.fd < 0)
        return systemError(errno);
    if (::fstat(file.fd, &info) != 0)
        return systemError(errno);
    if (!S_ISREG(info.st_mode))
        return refused(Outcome::notRegular, kindOf(info.st_mode));
    if (info.st_size > maxBytes)
        return overLimit(maxBytes, info.st_size);

    // The size is only a hint: the file may grow while it is read, and some
    // (those of /proc) report none. Read until the end or one byte past the limit.
    QByteArray bytes(qsizetype(std::min<qint64>(std::max<qint64>(info.st_size, 4096), maxBytes) + 1),
                     Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        if (total == bytes.size()) {
            if (total > maxBytes)
                return overLimit(maxBytes, -1);
            bytes.resize(qsizetype(std::min<qint64>(total * 2, maxBytes + 1)));
        }
        const ssize_t n = ::read(file.fd, bytes.data() + total, size_t(bytes.size() - total));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return systemError(errno);
        }
        if (n == 0)
            break;
        total += n;
    }
    bytes.truncate(qsizetype(total));
    return {Outcome::read, std::move(bytes), {}, identityOf(info)};
}

std::optional<FileIdentity> RegularFile::identify(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return identityOf(info);
}
