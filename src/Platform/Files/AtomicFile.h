#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// Replaces a file so that whoever reads it, now or after a crash or power loss,
// finds the old bytes or the new ones, never a part: the bytes go to a new
// temporary file beside the file ("<name>.tmp-<hex>"), every write and the sync
// to disk are checked, and only then is it renamed over the file. When anything
// fails (a full disk, a quota, a file size limit) the file is left as it was and
// the temporary file is removed.
namespace AtomicFile {

enum class Access {
    // The file the new one replaces keeps its mode; a new file gets 0666 less the umask.
    ordinary,
    // 0600 from the first byte on, whatever the umask; the path's folder, when
    // it has to be made, is made 0700. A folder that is there is never changed.
    ownerOnly,
};

enum class Link {
    // A symbolic link at the path stays; the file it leads to is replaced (when
    // that is a regular file or missing: never a device, a FIFO or a folder).
    kept,
    // A symbolic link at the path is replaced by the new file.
    replaced,
};

struct Options {
    Access access = Access::ordinary;
    Link link = Link::kept;
    // Asked when the new bytes are on the disk, just before they replace the
    // file: false leaves the file as it is (the failure's error is ECANCELED),
    // for a caller that must not write over a change another program made.
    std::function<bool()> beforeRename;
};

struct Failure {
    int error = 0;  // errno
    QString reason; // the system's text

    // No room for the file: the disk or the user's quota is full, or a file size limit is met.
    [[nodiscard]] bool noSpace() const;
};

// Creates the path's folder when missing, then replaces the file with `bytes`.
[[nodiscard]] std::optional<Failure> replace(const QString &path, const QByteArray &bytes, Options options = {});

// Removes the temporary files that replacing `path` left behind when the process
// was killed between creating and renaming them: beside the path, and with
// Link::kept also beside the file a link there leads to (where such writes put
// them). A temporary that a writer is still at work on (in this process or
// another: a writer holds its temporary locked until it is renamed) is left
// alone. Returns how many were removed.
int removeLeftoverTemporaries(const QString &path, Link link = Link::kept);
// The same for every file in `folder` whose name ends in `nameSuffix` (".ics"):
// for a folder of files that are made and replaced under names of their own.
int removeLeftoverTemporariesIn(const QString &folder, const QString &nameSuffix);

} // namespace AtomicFile
