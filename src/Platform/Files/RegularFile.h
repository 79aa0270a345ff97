#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What the file system says of a file, enough to tell whether it is still the
// one seen: replaced (another inode), rewritten (another size or time) or not.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;
    qint64 modifiedNs = 0; // since the epoch

    bool operator==(const FileIdentity &) const = default;
};

// What reading a file at a path that anyone could have put anything at gave.
struct RegularFileRead {
    enum class Outcome {
        read,       // bytes holds the whole file
        missing,    // nothing at the path (a dangling symbolic link included)
        notRegular, // a FIFO, a device, a socket or a folder: never read
        tooLarge,   // more than the caller's limit: not read beyond it
        failed,     // the system refused (permissions, I/O): problem says why
    };
    Outcome outcome = Outcome::missing;
    QByteArray bytes;
    QString problem;       // for the log when not read: the kind of file, its size or the system's error
    FileIdentity identity; // of the file read, as it was opened (outcome read)
};

namespace RegularFile {

// Reads the file at path when it is a regular file (a symbolic link to one is
// followed) of at most maxBytes. It never blocks on a FIFO, never opens a device
// and never reads more than maxBytes + 1 bytes, so what sits at the path cannot
// hang the caller or exhaust its memory.
[[nodiscard]] RegularFileRead read(const QString &path, qint64 maxBytes);

// The identity of what is at path now (a symbolic link followed); nothing when
// there is nothing there.
[[nodiscard]] std::optional<FileIdentity> identify(const QString &path);

} // namespace RegularFile
