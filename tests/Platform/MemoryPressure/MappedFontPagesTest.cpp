/*
 * Maps several files into memory, touches their pages, lets MappedFontPages drop what it may, and
 * compares residency and content afterwards. The table says which mappings should lose their
 * pages: the file name's suffix and the write permission decide, while private or shared makes no
 * difference.
 */
#include "Platform/MemoryPressure/MappedFontPages.h"

#include "support/MappedResidency.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr qsizetype pages = 4;
const qsizetype pageSize = sysconf(_SC_PAGESIZE);

struct Mapping {
    const char *name;
    int prot;
    int flags;
    bool written;
    bool dropped;
};

// A few pages of a file mapped as FreeType maps a font (read-only) or otherwise;
// only a read-only mapping of a font file loses its resident pages, and every
// mapping still reads what it held.
TEST(MappedFontPages, DropsOnlyReadOnlyMappingsOfFontFilesAndTheyReadTheSameAfter)
{
    // Upper-case .TTF still counts as a font, while a file named just "ttf" has no suffix and does
    // not.
    const Mapping cases[] = {
        {"NotoSansCJK-Regular.ttc", PROT_READ, MAP_PRIVATE, false, true},
        {"Emoji.TTF", PROT_READ, MAP_PRIVATE, false, true},
        {"shared font.otf", PROT_READ, MAP_SHARED, false, true},
        {"edited.ttf", PROT_READ | PROT_WRITE, MAP_PRIVATE, true, false},
        {"notes.txt", PROT_READ, MAP_PRIVATE, false, false},
        {"ttf", PROT_READ, MAP_PRIVATE, false, false},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray content(pages * pageSize, '\0');
    // 23 does not divide the page size, so pages differ: with 4096-byte pages they start with a,
    // c, e and g, and a mixed-up page would show.
    for (qsizetype i = 0; i < content.size(); ++i)
        content[i] = char('a' + i % 23);

    struct Mapped {
        const Mapping &mapping;
        char *data;
    };
    std::vector<Mapped> mapped;
    for (const Mapping &mapping : cases) {
        const QString path = dir.filePath(QString::fromUtf8(mapping.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
        file.close();
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        ASSERT_GE(fd, 0);
        // The mapping outlives the descriptor, which can be closed at once.
        void *data = mmap(nullptr, content.size(), mapping.prot, mapping.flags, fd, 0);
        ::close(fd);
        ASSERT_NE(data, MAP_FAILED);
        mapped.push_back({mapping, static_cast<char *>(data)});
        // Writing gives the process its own copy of that page. Dropping it would bring back the
        // file's bytes and lose the '!'.
        if (mapping.written)
            static_cast<char *>(data)[1] = '!';
        // One read per page makes it resident; volatile keeps the compiler from removing the loop.
        volatile char sum = 0;
        for (qsizetype i = 0; i < content.size(); i += pageSize)
            sum = sum + static_cast<char *>(data)[i];
        EXPECT_EQ(MappedResidency::residentKb(data), pages * pageSize / 1024) << mapping.name;
    }

    // A lower bound, as the process may have other fonts mapped besides these three.
    EXPECT_GE(MappedFontPages::drop(), 3 * pages * pageSize);

    for (const Mapped &m : mapped) {
        // Residency is checked before the content, because reading the bytes brings dropped pages
        // back.
        EXPECT_EQ(MappedResidency::residentKb(m.data), m.mapping.dropped ? 0 : pages * pageSize / 1024)
            << m.mapping.name;
        QByteArray expected = content;
        if (m.mapping.written)
            expected[1] = '!';
        EXPECT_EQ(QByteArray(m.data, content.size()), expected) << m.mapping.name;
        munmap(m.data, content.size());
    }
}

} // namespace
