/*
 * Writes secret files through AtomicFile with owner-only access and manages the paths around them.
 * A write first narrows the folder with tightenPermissions, then has AtomicFile put the new file
 * in place.
 */
#include "Platform/Files/PrivateFile.h"

#include "Platform/Files/AtomicFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <sys/stat.h>

namespace PrivateFile {

std::optional<QString> writeAtomically(const QString &path, const QByteArray &bytes)
{
    // The folder is the caller's own, for secrets: narrowed when it is there
    // already (AtomicFile leaves a folder that is there as it is).
    tightenPermissions(QFileInfo(path).absolutePath());
    const std::optional<AtomicFile::Failure> failure =
        AtomicFile::replace(path, bytes, {AtomicFile::Access::ownerOnly, AtomicFile::Link::replaced, {}});
    return failure ? std::optional(failure->reason) : std::nullopt;
}

int removeLeftoverTemporaries(const QString &path)
{
    return AtomicFile::removeLeftoverTemporaries(path);
}

bool tightenPermissions(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    // chmod follows symbolic links, so a link is turned away here; otherwise the mode of whatever
    // it leads to would change.
    if (::lstat(native.constData(), &info) != 0 || S_ISLNK(info.st_mode))
        return false;
    const mode_t mode = info.st_mode & 07777;
    // Masking only takes bits away: 0644 becomes 0600 and 0755 becomes 0700, while setuid, setgid
    // and sticky go too.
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
    // exists() follows links and is false for a dangling one, hence the second test: rename would
    // silently replace whatever holds the name. Numbering starts at "-2".
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = stem + QStringLiteral("-%1").arg(n);
    if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) != 0)
        return std::nullopt;
    return aside;
}

} // namespace PrivateFile
