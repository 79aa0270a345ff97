/*
 * Checks the writing, setting aside, tightening and tidying of files meant for their owner alone,
 * on a real file system. Each test works in a temporary folder of its own and judges the result by
 * what is on disk: modes, contents and the names left in the folder. A write returns nothing on
 * success and a message on failure, so EXPECT_FALSE on it means that it worked.
 */
#include "Platform/Files/PrivateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <sys/stat.h>

namespace {

// Uses lstat, so a symbolic link would give its own mode, not its target's.
mode_t modeOf(const QString &path)
{
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    // Drops the file type and keeps the permission, setuid, setgid and sticky bits: 0100600
    // becomes 0600.
    return info.st_mode & 07777;
}

// A file that is missing or cannot be opened reads as empty, just like an empty one.
QByteArray contentsOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(PrivateFile, WritesOwnerOnlyFilesWhateverTheUmask)
{
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("a/b"));
    const QString path = folder + QStringLiteral("/secret.json");
    // With a umask of 0 nothing is masked out, so the modes below can come only from the writer.
    // The umask belongs to the whole process and is put back before the first assertion, which
    // could leave the test early.
    const mode_t previous = ::umask(0);
    const std::optional<QString> first = PrivateFile::writeAtomically(path, "one");
    ::umask(previous);
    ASSERT_FALSE(first) << first->toStdString();
    EXPECT_EQ(modeOf(path), mode_t(0600));
    EXPECT_EQ(modeOf(folder), mode_t(0700));

    // An existing file with loose permissions is replaced by a private one.
    ::chmod(QFile::encodeName(path).constData(), 0666);
    ::chmod(QFile::encodeName(folder).constData(), 0777);
    // The folder is tightened as well, from 0777 back to 0700, although it was there before this
    // write.
    EXPECT_FALSE(PrivateFile::writeAtomically(path, "two"));
    EXPECT_EQ(contentsOf(path), "two");
    EXPECT_EQ(modeOf(path), mode_t(0600));
    EXPECT_EQ(modeOf(folder), mode_t(0700));
    // Hidden files are listed too, so a temporary left behind would show up whatever its name.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"secret.json"});
}

TEST(PrivateFile, AFailedWriteLeavesTheTargetAndNoTemporaryFile)
{
    QTemporaryDir root;
    // A non-empty folder at the target's path: the final rename must fail.
    const QString path = root.filePath(QStringLiteral("keys.json"));
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/inside")));
    // rename cannot put a file in the place of a folder, so this fails at the last step, when the
    // temporary already exists and has to be cleared away.
    const std::optional<QString> problem = PrivateFile::writeAtomically(path, "new");
    ASSERT_TRUE(problem);
    EXPECT_FALSE(problem->isEmpty());
    EXPECT_TRUE(QFileInfo(path + QStringLiteral("/inside")).isDir());
    EXPECT_EQ(QDir(root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"keys.json"});

    // A file where the folder should be.
    QFile blocker(root.filePath(QStringLiteral("notafolder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_TRUE(PrivateFile::writeAtomically(root.filePath(QStringLiteral("notafolder/k.json")), "x"));
}

TEST(PrivateFile, MovesAsideUnderUniqueNamesAndLeavesLinkTargetsAlone)
{
    QTemporaryDir root;
    const QString path = root.filePath(QStringLiteral("k.json"));
    QStringList aside;
    // Both rounds use the same path in quick succession, so a name built only from the time in
    // seconds could repeat and the second move overwrite the first file.
    for (const QByteArray &bytes : {QByteArray("first"), QByteArray("second")}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        const std::optional<QString> moved = PrivateFile::moveAside(path);
        ASSERT_TRUE(moved);
        EXPECT_EQ(contentsOf(*moved), bytes);
        aside.append(*moved);
    }
    EXPECT_NE(aside[0], aside[1]);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(PrivateFile::moveAside(path)); // nothing there

    const QString shared = root.filePath(QStringLiteral("shared.txt"));
    QFile f(shared);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ::chmod(QFile::encodeName(shared).constData(), 0644);
    const QString link = root.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(shared, link));
    // chmod follows links, so tightening through this one would change a file elsewhere; the call
    // reports false and the target stays 0644.
    EXPECT_FALSE(PrivateFile::tightenPermissions(link));
    EXPECT_EQ(modeOf(shared), mode_t(0644));
    EXPECT_TRUE(PrivateFile::tightenPermissions(shared));
    EXPECT_EQ(modeOf(shared), mode_t(0600));
}

// A write killed before its rename leaves "<name>.tmp-<hex>"; only those go.
TEST(PrivateFile, RemovesOnlyTheTemporariesOfItsOwnFile)
{
    QTemporaryDir root;
    const QString path = root.filePath(QStringLiteral("k.json"));
    ASSERT_FALSE(PrivateFile::writeAtomically(path, "keys"));
    // The suffix has to be hexadecimal, of any length: a single 0 is enough.
    const QStringList leftovers = {QStringLiteral("k.json.tmp-1f2e3d4c5b6a7988"), QStringLiteral("k.json.tmp-0")};
    // Each name misses by one thing: a suffix that is not hex, another file's name, no .tmp- part,
    // a longer name that merely ends in k.json. The last one matches fully and is spared only by
    // its lock.
    const QStringList kept = {QStringLiteral("k.json.tmp-notes"), QStringLiteral("other.json.tmp-1f2e"),
                              QStringLiteral("k.json.unreadable-20261214T000000Z"), QStringLiteral("xk.json.tmp-12"),
                              QStringLiteral("k.json.tmp-5eed")};
    for (const QString &name : leftovers + kept) {
        QFile f(root.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A write under way, here or in another copy of the program, holds its
    // temporary locked: a second reader of the file (a later start, a tool) must
    // not take it from under the rename.
    const int writer = ::open(QFile::encodeName(root.filePath(QStringLiteral("k.json.tmp-5eed"))).constData(), O_RDWR);
    ASSERT_GE(writer, 0);
    // flock belongs to the open file description, so a second open of the file conflicts with this
    // lock even within one process. The descriptor stays open until the checks are done, as
    // closing it would release the lock.
    ASSERT_EQ(::flock(writer, LOCK_EX), 0);
    // The result is the number of files removed, here the two leftovers.
    EXPECT_EQ(PrivateFile::removeLeftoverTemporaries(path), 2);
    for (const QString &name : leftovers)
        EXPECT_FALSE(QFileInfo::exists(root.filePath(name))) << name.toStdString();
    // The finished file itself must survive the tidying too.
    for (const QString &name : kept + QStringList{QStringLiteral("k.json")})
        EXPECT_TRUE(QFileInfo::exists(root.filePath(name))) << name.toStdString();
    ::close(writer);
}

} // namespace
