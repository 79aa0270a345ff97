#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Files that hold secrets: readable by their owner only, from the first byte on.
namespace PrivateFile {

// Replaces the file at `path` with `bytes` through AtomicFile, owner-only: the
// folder is created 0700 (and tightened to 0700 when it exists with looser
// permissions), the new file is 0600 from its first byte, so nobody else can read
// it in between, and a symbolic link at the path is replaced, not followed.
// Returns the system's reason on failure (the target is then untouched).
[[nodiscard]] std::optional<QString> writeAtomically(const QString &path, const QByteArray &bytes);

// Removes group and other permission bits from the path's mode, keeping the
// owner's (0600 for a file, 0700 for a folder). Returns true when it changed them.
bool tightenPermissions(const QString &path);

// Renames the file out of the way as "<path>.unreadable-<UTC time>" (made unique
// when that name is taken). Returns the new path, or none when it could not be moved.
[[nodiscard]] std::optional<QString> moveAside(const QString &path);

// Removes the temporary files that writes to `path` left behind when the process
// was killed between creating and renaming them ("<path>.tmp-<hex>"): they may
// hold secrets the user has since replaced or deleted. Call it only while no
// write to `path` can be under way (at load). Returns how many were removed.
int removeLeftoverTemporaries(const QString &path);

} // namespace PrivateFile
