#pragma once

#include <QByteArray>
#include <QFile>

#include <functional>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

// The process's resident kilobytes per mapping, from /proc/self/smaps.
namespace MappedResidency {

// The resident kilobytes of the mappings whose first line ("start-end perms
// offset dev inode path") `matches` accepts, added up; -1 when smaps is unreadable.
inline qint64 residentKb(const std::function<bool(const QByteArray &)> &matches)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return -1;
    bool inside = false;
    qint64 total = 0;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        // A mapping starts with its range in lower-case hex; its figures
        // follow as "Name: value kB", each name capitalised.
        const char first = line.isEmpty() ? 'X' : line[0];
        if ((first >= '0' && first <= '9') || (first >= 'a' && first <= 'f'))
            inside = matches(line);
        else if (inside && line.startsWith("Rss:"))
            total += line.mid(4).trimmed().split(' ').value(0).toLongLong();
    }
    return total;
}

// The resident kilobytes of the mapping that starts at `address`.
inline qint64 residentKb(const void *address)
{
    const QByteArray start = QByteArray::number(quintptr(address), 16) + '-';
    return residentKb([&](const QByteArray &line) { return line.startsWith(start); });
}

// The resident kilobytes of every mapping of a file whose path ends with `suffix`.
inline qint64 residentKbOfFiles(const QByteArray &suffix)
{
    return residentKb([&](const QByteArray &line) { return line.trimmed().endsWith(suffix); });
}

// The resident kilobytes of every font file mapped (what shaping text reads).
inline qint64 residentKbOfFontFiles()
{
    qint64 total = 0;
    for (const char *suffix : {".ttf", ".ttc", ".otf", ".otc"})
        total += residentKbOfFiles(suffix);
    return total;
}

// The resident pages of a range of this process's memory, read with mincore
// into a buffer made up front: reading allocates nothing.
class Pages {
public:
    Pages(const void *begin, const void *end)
        : m_pageSize(std::size_t(sysconf(_SC_PAGESIZE))),
          m_begin(reinterpret_cast<char *>(reinterpret_cast<quintptr>(begin) & ~quintptr(m_pageSize - 1))),
          m_flags((static_cast<const char *>(end) - m_begin + m_pageSize - 1) / m_pageSize)
    {
    }
    // -1 when the range is not mapped.
    qint64 residentKb() const
    {
        if (mincore(m_begin, m_flags.size() * m_pageSize, m_flags.data()) != 0)
            return -1;
        qint64 resident = 0;
        for (const unsigned char flag : m_flags)
            resident += flag & 1;
        return resident * qint64(m_pageSize) / 1024;
    }

private:
    std::size_t m_pageSize;
    char *m_begin;
    mutable std::vector<unsigned char> m_flags;
};

} // namespace MappedResidency
