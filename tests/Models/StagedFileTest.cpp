/*
 * Checks how a staged file combines stored facts with what the disk says, and how byte counts
 * become text. Facts present in the JSON are used as stored; absent ones are read from the path,
 * and a path with nothing behind it gets a guess at whether it was a folder. Real files live in
 * temporary directories that are removed with the test. The size cases pass a locale, so their
 * results do not depend on the machine's settings.
 */
#include "Models/StagedFile.h"
#include "Models/ByteCountText.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Returns void because ASSERT_TRUE needs it. A failed open ends only this helper, and the calling
// test goes on.
void writeFile(const QString &path, qint64 size)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(size, 'x'));
}

TEST(StagedFile, FixtureRoundTripsAndKeepsStoredDiskFacts)
{
    // The paths do not exist; the stored facts win over the reading of the disk.
    const QList<StagedFile> files = expectArrayRoundTrip<StagedFile>(QStringLiteral("Models/staged-files.json"));
    ASSERT_EQ(files.size(), 2);
    EXPECT_TRUE(files[0].existsOnDisk);
    EXPECT_EQ(files[0].displaySize(), ByteCountText::file(1532000));
    EXPECT_EQ(files[1].displaySize(), QStringLiteral("文件已移走"));
}

TEST(StagedFile, MissingPathsGuessFolders)
{
    // With nothing on disk, a trailing slash means a folder. Otherwise a dot anywhere in the path,
    // even in a parent such as "a.b", makes it a file.
    const struct {
        const char *path;
        bool isDirectory;
    } cases[] = {
        {"/nonexistent-corvane/Report", true},
        {"/nonexistent-corvane/a.b/Report", false},
        {"/nonexistent-corvane/a.b/", true},
    };
    for (const auto &c : cases) {
        const StagedFile f = StagedFile::make(QString::fromLatin1(c.path));
        EXPECT_FALSE(f.existsOnDisk) << c.path;
        EXPECT_EQ(f.isDirectory, c.isDirectory) << c.path;
        EXPECT_EQ(f.sizeBytes, 0) << c.path;
        EXPECT_EQ(f.displaySize(), QStringLiteral("文件已移走")) << c.path;
    }
    EXPECT_EQ(StagedFile::make(QStringLiteral("/tmp/notes/")).name, QStringLiteral("notes"));
}

TEST(StagedFile, ReadsTheDiskWhenStoredFactsAreMissing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    writeFile(path, 2500);
    const QJsonObject stored{
        {"id", "7D2C6B8A-3F4E-4DBC-8B9A-8F7A6B5C4D3E"}, {"path", path}, {"name", "a.txt"}, {"addedAt", 10.5}};
    const auto f = StagedFile::fromJson(stored);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->existsOnDisk);
    EXPECT_FALSE(f->isDirectory);
    EXPECT_EQ(f->sizeBytes, 2500);

    // A fact that is present with the wrong type is an error; it does not fall back to the disk as
    // an absent one does.
    QJsonObject wrongType = stored;
    wrongType.insert("sizeBytes", "2500");
    EXPECT_FALSE(StagedFile::fromJson(wrongType));

    // Removing the file first shows that markingOpened looks at the disk again while keeping the
    // id.
    ASSERT_TRUE(QFile::remove(path));
    const QDateTime opened(QDate(2026, 3, 9), QTime(12, 0), QTimeZone::utc());
    const StagedFile gone = f->markingOpened(opened);
    EXPECT_FALSE(gone.existsOnDisk);
    EXPECT_EQ(gone.lastOpenedAt, opened);
    EXPECT_EQ(gone.id, f->id);
}

TEST(StagedFile, DisplaySizeAndExtension)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("empty")), 0);
    const StagedFile empty = StagedFile::make(dir.filePath(QStringLiteral("empty")));
    EXPECT_EQ(empty.displaySize(), ByteCountText::file(0)); // not "文件夹"
    EXPECT_EQ(StagedFile::make(dir.path()).displaySize(), QStringLiteral("文件夹"));

    StagedFile f = StagedFile::make(QStringLiteral("/x/archive.tar/README"), QStringLiteral("Photo.JPG"));
    EXPECT_EQ(f.fileExtension(), QStringLiteral("jpg")); // follows the name, not the path
    f.name = QStringLiteral("README");
    EXPECT_EQ(f.fileExtension(), QString());
}

TEST(ByteCountText, DecimalUnitsLikeAFileManager)
{
    const QLocale en(QLocale::English);
    // Units step by 1000, with no decimals for KB, up to one for MB and up to two for GB. Rounding
    // can move a value up a unit: 999499 is "999 KB", but 999500 would round to 1000 KB and so
    // reads "1 MB".
    const struct {
        qint64 bytes;
        const char *text;
    } cases[] = {
        {0, "Zero KB"},      {1, "1 byte"},     {999, "999 bytes"},      {1000, "1 KB"},
        {1499, "1 KB"},      {1500, "2 KB"},    {999499, "999 KB"},      {999500, "1 MB"},
        {1532000, "1.5 MB"}, {2000000, "2 MB"}, {1234567890, "1.23 GB"}, {1000000000000, "1 TB"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ByteCountText::file(c.bytes, en), QString::fromLatin1(c.text)) << c.bytes;
    const QLocale zh(QLocale::Chinese, QLocale::China);
    EXPECT_EQ(ByteCountText::file(0, zh), QStringLiteral("零 KB"));
    EXPECT_EQ(ByteCountText::file(5, zh), QStringLiteral("5 字节"));
    EXPECT_EQ(ByteCountText::file(1532000, zh), QStringLiteral("1.5 MB"));
}

} // namespace
