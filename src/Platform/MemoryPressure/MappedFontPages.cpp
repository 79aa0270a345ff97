#include "Platform/MemoryPressure/MappedFontPages.h"

#include <QFile>

#include <cstdio>
#include <cstring>
#include <sys/mman.h>

namespace MappedFontPages {

namespace {

bool isFontFile(QByteArrayView path)
{
    for (const char *suffix : {".ttf", ".ttc", ".otf", ".otc"})
        if (path.size() > 4 && path.last(4).compare(suffix, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

qint64 drop(const QString &mapsPath)
{
    QFile maps(mapsPath);
    if (!maps.open(QIODevice::ReadOnly))
        return 0;
    // Read whole before advising: the kernel makes the text as it is read.
    const QList<QByteArray> lines = maps.readAll().split('\n');
    qint64 dropped = 0;
    for (const QByteArray &line : lines) {
        // start-end perms offset dev inode path (the path may hold spaces)
        unsigned long start = 0;
        unsigned long end = 0;
        char perms[5] = {};
        unsigned long inode = 0;
        int pathAt = 0;
        if (std::sscanf(line.constData(), "%lx-%lx %4s %*s %*s %lu %n", &start, &end, perms, &inode, &pathAt) < 4 ||
            pathAt == 0 || inode == 0 || end <= start)
            continue;
        // Only "r--p" or "r--s": no write through this mapping, so its pages
        // are the file's. (A library's relocated data reads "r--p" too after
        // it was written, but is no font file; FreeType maps fonts read-only.)
        if (std::strncmp(perms, "r--", 3) != 0 || !isFontFile(QByteArrayView(line).sliced(pathAt).trimmed()))
            continue;
        if (madvise(reinterpret_cast<void *>(start), end - start, MADV_DONTNEED) == 0)
            dropped += qint64(end - start);
    }
    return dropped;
}

} // namespace MappedFontPages
