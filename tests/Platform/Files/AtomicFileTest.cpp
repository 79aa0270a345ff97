#include "Platform/Files/AtomicFile.h"
#include "support/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <sys/stat.h>

namespace {

QByteArray bytesAt(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool putFile(const QString &path, const QByteArray &bytes, mode_t mode)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return false;
    f.close();
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

mode_t permissionsAt(const QString &path)
{
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

QStringList namesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

using AtomicFile::Access;
using AtomicFile::Link;

// What each kind of file keeps when it is replaced: its mode (an ordinary file's
// own, 0600 for a private one) and a symbolic link at its path, or not.
TEST(AtomicFile, ReplacesTheFileAndKeepsWhatItsKindKeeps)
{
    struct Case {
        const char *what;
        AtomicFile::Options options;
        const char *link;       // a link at the path to this name, or none
        mode_t oldMode;         // of the file there before; 0: none there
        mode_t newMode;         // of the file written
        const char *written;    // the name of the file that holds the new bytes
        QStringList namesAfter; // in the folder
    };
    const Case cases[] = {
        {"a new ordinary file", {Access::ordinary, Link::kept, {}}, nullptr, 0, 0644, "f", {"f"}},
        {"an ordinary file keeps its mode", {Access::ordinary, Link::kept, {}}, nullptr, 0640, 0640, "f", {"f"}},
        {"an owner-only file", {Access::ownerOnly, Link::replaced, {}}, nullptr, 0644, 0600, "f", {"f"}},
        {"a link is kept and its file replaced", {Access::ordinary, Link::kept, {}}, "t", 0640, 0640, "t", {"f", "t"}},
        {"a link through a link", {Access::ownerOnly, Link::kept, {}}, "l2", 0644, 0600, "t", {"f", "l2", "t"}},
        {"a link to a missing file", {Access::ordinary, Link::kept, {}}, "t", 0, 0644, "t", {"f", "t"}},
        {"a link replaced", {Access::ownerOnly, Link::replaced, {}}, "t", 0644, 0600, "f", {"f", "t"}},
    };
    const mode_t umask = ::umask(022);
    for (const Case &c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("f"));
        if (c.link) {
            if (QByteArray(c.link) == "l2") {
                ASSERT_TRUE(QFile::link(QStringLiteral("t"), dir.filePath(QStringLiteral("l2"))));
                ASSERT_TRUE(putFile(dir.filePath(QStringLiteral("t")), "old", c.oldMode));
            } else if (c.oldMode) {
                ASSERT_TRUE(putFile(dir.filePath(QLatin1String(c.link)), "old", c.oldMode));
            }
            ASSERT_TRUE(QFile::link(QLatin1String(c.link), path)) << c.what;
        } else if (c.oldMode) {
            ASSERT_TRUE(putFile(path, "old", c.oldMode)) << c.what;
        }

        const std::optional<AtomicFile::Failure> failure = AtomicFile::replace(path, "new", c.options);
        EXPECT_FALSE(failure) << c.what << ": " << (failure ? failure->reason.toStdString() : "");
        const QString written = dir.filePath(QLatin1String(c.written));
        EXPECT_EQ(bytesAt(written), "new") << c.what;
        EXPECT_TRUE(QFileInfo(written).isFile() && !QFileInfo(written).isSymLink()) << c.what;
        EXPECT_EQ(permissionsAt(written), c.newMode) << c.what;
        EXPECT_EQ(QFileInfo(path).isSymLink(), c.link && c.options.link == Link::kept) << c.what;
        EXPECT_EQ(namesIn(dir.path()), c.namesAfter) << c.what;
    }
    ::umask(umask);
}

// An owner-only file in a folder that is there (the user's, perhaps shared with
// a group or a server) leaves the folder's mode, setgid and sticky bits as they
// are; a folder made for it is made 0700, whatever the folder above passes on.
TEST(AtomicFile, AnOwnerOnlyFileChangesOnlyTheFolderItMakes)
{
    for (const mode_t mode : {mode_t(02775), mode_t(01777), mode_t(0755), mode_t(0777)}) {
        QTemporaryDir dir;
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), mode), 0);
        EXPECT_FALSE(AtomicFile::replace(dir.filePath(QStringLiteral("f")), "new", {Access::ownerOnly, Link::replaced, {}}));
        EXPECT_EQ(permissionsAt(dir.path()), mode) << std::oct << mode;
        EXPECT_EQ(permissionsAt(dir.filePath(QStringLiteral("f"))), mode_t(0600)) << std::oct << mode;

        const QString made = dir.filePath(QStringLiteral("made/f"));
        EXPECT_FALSE(AtomicFile::replace(made, "new", {Access::ownerOnly, Link::replaced, {}}));
        EXPECT_EQ(permissionsAt(QFileInfo(made).path()), mode_t(0700)) << std::oct << mode;
        EXPECT_EQ(permissionsAt(dir.path()), mode) << std::oct << mode;
    }
}

// The write is refused part way (a full disk, here a file size limit below the
// new file's size): the old file is left byte for byte, no temporary file stays
// behind, and the failure says there was no room.
TEST(AtomicFile, AWriteThatCannotCompleteLeavesTheOldFile)
{
    struct Case {
        const char *what;
        AtomicFile::Options options;
        bool linked;
    };
    const Case cases[] = {
        {"ordinary", {Access::ordinary, Link::kept, {}}, false},
        {"owner-only", {Access::ownerOnly, Link::replaced, {}}, false},
        {"through a link", {Access::ownerOnly, Link::kept, {}}, true},
    };
    const QByteArray old(100, 'o');
    const QByteArray larger(8192, 'n');
    for (const Case &c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("f"));
        const QString file = c.linked ? dir.filePath(QStringLiteral("t")) : path;
        ASSERT_TRUE(putFile(file, old, 0600)) << c.what;
        if (c.linked) {
            ASSERT_TRUE(QFile::link(QStringLiteral("t"), path)) << c.what;
        }
        const QStringList names = namesIn(dir.path());

        const std::optional<int> code = exitCodeOfChild([&] {
            if (!limitFileSize(4096))
                return 10;
            const std::optional<AtomicFile::Failure> failure = AtomicFile::replace(path, larger, c.options);
            if (!failure)
                return 1; // reported as written
            return failure->noSpace() ? 0 : 2;
        });
        EXPECT_EQ(code, 0) << c.what << " (the child's exit code; none: it hung or crashed)";
        EXPECT_EQ(bytesAt(file), old) << c.what;
        EXPECT_EQ(QFileInfo(path).isSymLink(), c.linked) << c.what;
        EXPECT_EQ(namesIn(dir.path()), names) << c.what;
    }
}

} // namespace

// A kept link that leads to a FIFO (or a device, a folder) is not followed: the
// rename would put a file in the place of the node.
TEST(AtomicFile, ALinkToSomethingOtherThanAFileIsNotFollowed)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    const QString path = dir.filePath(QStringLiteral("f"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(fifo, path));
    const std::optional<AtomicFile::Failure> failure =
        AtomicFile::replace(path, "new", {AtomicFile::Access::ordinary, AtomicFile::Link::kept, {}});
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->error, EINVAL);
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_TRUE(QFileInfo(path).isSymLink());
}

// Another process tidying the leftovers of killed writes beside the file (a
// later start, a second reader of the preferences) never takes the temporary of
// a write under way: every write lands.
TEST(AtomicFile, AWriteBesideATidyingReaderLands)
{
    // On a memory file system, if there is one, a write is short enough for the
    // tidying to run many times in each.
    QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/atomic-XXXXXX")
                                                                : QDir::tempPath() + QStringLiteral("/atomic-XXXXXX"));
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("preferences.json"));
    std::atomic<bool> done = false;
    std::thread tidier([&] {
        while (!done)
            AtomicFile::removeLeftoverTemporaries(path);
    });
    int failed = 0;
    QByteArray last;
    for (int i = 0; i < 3000 && failed == 0; ++i) {
        last = QByteArray::number(i);
        if (AtomicFile::replace(path, last, {Access::ownerOnly, Link::kept, {}}))
            ++failed;
    }
    done = true;
    tidier.join();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(bytesAt(path), last);
}
