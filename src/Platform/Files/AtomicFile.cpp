#include "Platform/Files/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace AtomicFile {

namespace {

// As many links as the kernel follows in one path.
constexpr int kMaxLinkHops = 40;

Failure failure(int error)
{
    return {error, QString::fromLocal8Bit(std::strerror(error))};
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
        if (n == 0) { // no error given, yet nothing taken: do not spin
            errno = EIO;
            return false;
        }
        done += n;
    }
    return true;
}

// Makes a missing folder; a private one is made 0700. A folder that is there
// already is left as it is: it may be the user's, shared with a group or a
// server, and its mode, setgid and sticky bits are theirs.
std::optional<Failure> ensureFolder(const QString &folder, Access access)
{
    const QString clean = QDir::cleanPath(folder);
    const QByteArray native = QFile::encodeName(clean);
    struct stat info {};
    if (::stat(native.constData(), &info) == 0)
        return S_ISDIR(info.st_mode) ? std::nullopt : std::optional<Failure>(failure(ENOTDIR));
    // A private folder is private as it is made: a process killed between making
    // it and narrowing it would leave it open to others.
    if (!QDir().mkpath(QFileInfo(clean).absolutePath()))
        return failure(errno != 0 ? errno : EACCES);
    if (::mkdir(native.constData(), access == Access::ownerOnly ? 0700 : 0777) != 0) {
        if (errno == EEXIST) // made meanwhile by someone else: theirs
            return std::nullopt;
        return failure(errno);
    }
    // Made here: a setgid bit inherited from the folder above goes too (never
    // through a link put in its place meanwhile).
    if (access == Access::ownerOnly && ::lstat(native.constData(), &info) == 0 && S_ISDIR(info.st_mode))
        ::chmod(native.constData(), info.st_mode & 0700);
    return std::nullopt;
}

// The file a path leads to through its symbolic links: the path itself when it
// is no link; a link to a missing file leads to that file.
std::optional<QByteArray> linkedFile(const QByteArray &path)
{
    QByteArray current = path;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat info {};
        if (::lstat(current.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
            return current;
        QByteArray target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(current.constData(), target.data(), size_t(target.size()));
        if (length < 0 || length >= target.size())
            return std::nullopt;
        target.truncate(length);
        if (target.startsWith('/')) {
            current = target;
        } else {
            const qsizetype slash = current.lastIndexOf('/');
            current = (slash < 0 ? QByteArray() : current.left(slash + 1)) + target;
        }
    }
    errno = ELOOP;
    return std::nullopt;
}

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

// Removes the files of `folder` whose names `leftover` matches in whole, but
// never one that a writer still holds.
int removeTemporariesMatching(const QDir &folder, const QRegularExpression &leftover)
{
    int removed = 0;
    for (const QString &name : folder.entryList(QDir::Files | QDir::System | QDir::Hidden)) {
        if (!leftover.match(name).hasMatch())
            continue;
        const QByteArray file = QFile::encodeName(folder.filePath(name));
        // A writer still at work (another copy of the program, or a reader of the
        // file beside the program) holds its temporary locked.
        const int fd = ::open(file.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            continue;
        }
        if (::unlink(file.constData()) == 0)
            ++removed;
        if (fd >= 0)
            ::close(fd);
    }
    return removed;
}

// The names replace() gives the temporaries of files whose names `names` matches.
QRegularExpression temporariesOf(const QString &names)
{
    return QRegularExpression(QStringLiteral("^%1\\.tmp-[0-9a-f]{1,16}$").arg(names));
}

int removeTemporariesBeside(const QString &path)
{
    const QFileInfo target(path);
    return removeTemporariesMatching(QDir(target.absolutePath()),
                                     temporariesOf(QRegularExpression::escape(target.fileName())));
}

} // namespace

bool Failure::noSpace() const
{
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

std::optional<Failure> replace(const QString &path, const QByteArray &bytes, Options options)
{
    if (std::optional<Failure> problem = ensureFolder(QFileInfo(path).absolutePath(), options.access))
        return problem;

    QByteArray target = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    if (options.link == Link::kept) {
        const std::optional<QByteArray> linked = linkedFile(target);
        if (!linked)
            return failure(errno);
        // A link to a device, a FIFO or a folder is never followed: renamed over,
        // /dev/zero itself would become a file.
        struct stat info {};
        if (*linked != target && ::stat(linked->constData(), &info) == 0 && !S_ISREG(info.st_mode))
            return failure(EINVAL);
        target = *linked;
    }
    // An ordinary file keeps the mode of the file it replaces, as an editor would.
    std::optional<mode_t> keptMode;
    if (options.access == Access::ordinary) {
        struct stat info {};
        if (::stat(target.constData(), &info) == 0 && S_ISREG(info.st_mode))
            keptMode = info.st_mode & 07777;
    }

    QByteArray temporary;
    int fd = -1;
    const mode_t mode = options.access == Access::ownerOnly ? 0600 : 0666;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temporary = target + ".tmp-" + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST)
            return failure(errno);
        if (fd < 0)
            continue;
        // The lock marks the temporary as being written until it is renamed (or
        // removed): another process tidying leftovers of killed writes must not
        // take it. Until the lock is held such a process may still have taken
        // it, so the name must still be this file once it is; else try another.
        ::flock(fd, LOCK_EX);
        struct stat opened {};
        struct stat named {};
        if (::fstat(fd, &opened) != 0 || ::lstat(temporary.constData(), &named) != 0 || opened.st_dev != named.st_dev ||
            opened.st_ino != named.st_ino) {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0)
        return failure(EEXIST);
    // The lock lives on in a duplicate while `fd` is closed and checked.
    struct Held {
        int fd;
        ~Held()
        {
            if (fd >= 0)
                ::close(fd);
        }
    } const held{::dup(fd)};

    const auto fail = [&](int error) {
        ::close(fd);
        ::unlink(temporary.constData());
        return failure(error);
    };
    // The mode given to open() is filtered by the umask; only ever narrower, but be exact.
    if (options.access == Access::ownerOnly && ::fchmod(fd, 0600) != 0)
        return fail(errno);
    if (keptMode && ::fchmod(fd, *keptMode) != 0)
        return fail(errno);
    if (!writeAll(fd, bytes))
        return fail(errno);
    // Written is not stored: a full disk or an I/O error may show only here.
    if (::fsync(fd) != 0)
        return fail(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return failure(error);
    }
    if (options.beforeRename && !options.beforeRename()) {
        ::unlink(temporary.constData());
        return failure(ECANCELED);
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return failure(error);
    }
    // The rename itself reaches the disk with the folder's entry.
    const int folder = ::open(folderOf(target).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return std::nullopt;
}

int removeLeftoverTemporaries(const QString &path, Link link)
{
    int removed = removeTemporariesBeside(path);
    if (link == Link::replaced)
        return removed;
    const QByteArray native = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    if (const std::optional<QByteArray> linked = linkedFile(native); linked && *linked != native)
        removed += removeTemporariesBeside(QFile::decodeName(*linked));
    return removed;
}

int removeLeftoverTemporariesIn(const QString &folder, const QString &nameSuffix)
{
    return removeTemporariesMatching(QDir(folder),
                                     temporariesOf(QStringLiteral(".+") + QRegularExpression::escape(nameSuffix)));
}

} // namespace AtomicFile
