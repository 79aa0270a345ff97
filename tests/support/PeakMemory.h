#pragma once

#include <QFile>

#include <malloc.h>

// The process's resident memory at its highest since the last reset(), from
// Linux's own accounting: what a step held at its peak, whichever thread
// allocated it.
namespace PeakMemory {

inline qint64 statusKilobytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Starts a new high-water mark at the present resident size; returns that size in bytes.
// Memory freed earlier is given back first, or a step could reuse it unseen.
inline qint64 reset()
{
    malloc_trim(0);
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (!clearRefs.open(QIODevice::WriteOnly) || clearRefs.write("5") != 1)
        return -1;
    clearRefs.close();
    return statusKilobytes("VmRSS:") * 1024;
}

// The highest resident size since reset(), in bytes.
inline qint64 highWater()
{
    return statusKilobytes("VmHWM:") * 1024;
}

} // namespace PeakMemory
