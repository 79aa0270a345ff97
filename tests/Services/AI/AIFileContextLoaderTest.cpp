#include "Services/AI/AIFileContextLoader.h"
#include "Models/ByteCountText.h"
#include "support/EventLoop.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

const QString kTooLarge = QStringLiteral("[文件过大，仅支持 23KB 以内文本]");

struct Shelf {
    QTemporaryDir dir;

    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    static StagedFile entry(const QString &path, bool isDirectory = false, bool exists = true)
    {
        StagedFile f;
        f.path = path;
        f.name = QFileInfo(path).fileName();
        f.isDirectory = isDirectory;
        f.existsOnDisk = exists;
        return f;
    }
};

TEST(AIFileContextLoader, ReadsTextUpToTheLimitAndNothingBeyondIt)
{
    Shelf shelf;
    struct Case {
        const char *name;
        QByteArray bytes;
        std::optional<QString> text;
    };
    const QByteArray utf16 = QByteArray("\xFF\xFE", 2) + QByteArray("h\0i\0", 4);
    const Case cases[] = {
        {"exact.txt", QByteArray(24000, 'a'), QString(24000, QLatin1Char('a'))},
        {"over.md", QByteArray(24001, 'a'), kTooLarge},
        {"CAPS.MD", QByteArray("# 标题"), QStringLiteral("# 标题")},
        {"data.Json", QByteArray("{}"), QStringLiteral("{}")},
        {"wide.txt", utf16, QStringLiteral("hi")},
        {"odd.txt", QByteArray("\xFF\xFE\x00", 3), std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AIFileContextLoader::loadText(shelf.write(QString::fromUtf8(c.name), c.bytes)), c.text) << c.name;
    EXPECT_EQ(AIFileContextLoader::loadText(shelf.dir.filePath(QStringLiteral("gone.txt"))), std::nullopt);
}

TEST(AIFileContextLoader, DescribesOtherFilesByNameAndSizeWithoutReadingThem)
{
    Shelf shelf;
    const QString png = shelf.write(QStringLiteral("photo.png"), QByteArray(2'000'000, '\x89'));
    EXPECT_EQ(AIFileContextLoader::loadText(png), QStringLiteral("[二进制或非文本文件：photo.png，大小 ") +
                                                      ByteCountText::file(2'000'000) + QStringLiteral("]"));
    const QString noExtension = shelf.write(QStringLiteral("README"), QByteArray("x"));
    EXPECT_TRUE(
        AIFileContextLoader::loadText(noExtension)->startsWith(QStringLiteral("[二进制或非文本文件：README，")));
}

TEST(AIFileContextLoader, NeverOpensAFifoOrDeviceWithATextName)
{
    Shelf shelf;
    const QString fifo = shelf.dir.filePath(QStringLiteral("pipe.txt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A blocking open of a FIFO without a writer would hang this test.
    EXPECT_EQ(AIFileContextLoader::loadText(fifo), std::nullopt);
    const QString device = shelf.dir.filePath(QStringLiteral("zero.log"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), device));
    EXPECT_EQ(AIFileContextLoader::loadText(device), std::nullopt);
    EXPECT_EQ(AIFileContextLoader::firstStagedFileContext({Shelf::entry(fifo)})->text,
              QStringLiteral("文件：pipe.txt\n\n[无法读取内容]"));
}

// A text file whose read fails is described as unreadable, never as too large.
// /proc/self/mem fails its first read with EIO, also for root, whom no mode stops.
TEST(AIFileContextLoader, AFileThatCannotBeReadIsUnreadableNotTooLarge)
{
    Shelf shelf;
    const QString broken = shelf.dir.filePath(QStringLiteral("broken.txt"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), broken));
    EXPECT_EQ(AIFileContextLoader::loadText(broken), std::nullopt);
    EXPECT_EQ(AIFileContextLoader::firstStagedFileContext({Shelf::entry(broken)})->text,
              QStringLiteral("文件：broken.txt\n\n[无法读取内容]"));
}

TEST(AIFileContextLoader, TakesTheFirstExistingFileAndSendsItsNameNotItsPath)
{
    Shelf shelf;
    const QString notes = shelf.write(QStringLiteral("notes.txt"), QByteArray("要点"));
    const QList<StagedFile> items{Shelf::entry(shelf.dir.path(), true),
                                  Shelf::entry(shelf.dir.filePath(QStringLiteral("old.txt")), false, false),
                                  Shelf::entry(notes)};
    const std::optional<AIFileContextLoader::FileContext> context = AIFileContextLoader::firstStagedFileContext(items);
    ASSERT_TRUE(context);
    EXPECT_EQ(context->name, QStringLiteral("notes.txt"));
    EXPECT_EQ(context->text, QStringLiteral("文件：notes.txt\n\n要点"));
    EXPECT_FALSE(context->text.contains(shelf.dir.path()));

    // Marked as present but deleted since: read as unreadable, not skipped.
    QFile::remove(notes);
    EXPECT_EQ(AIFileContextLoader::firstStagedFileContext(items)->text,
              QStringLiteral("文件：notes.txt\n\n[无法读取内容]"));
    EXPECT_FALSE(AIFileContextLoader::firstStagedFileContext({}));
    EXPECT_FALSE(AIFileContextLoader::firstStagedFileContext({Shelf::entry(shelf.dir.path(), true)}));
}

TEST(AIFileContextLoader, LoadsOffTheGuiThreadAndHandsTheResultBack)
{
    Shelf shelf;
    const QString notes = shelf.write(QStringLiteral("a.txt"), QByteArray("内容"));
    QObject context;
    std::optional<std::optional<AIFileContextLoader::FileContext>> result;
    Qt::HANDLE completionThread = nullptr;
    AIFileContextLoader::loadFirstStagedFileContext({Shelf::entry(notes)}, &context, [&](auto loaded) {
        result = loaded;
        completionThread = QThread::currentThreadId();
    });
    EXPECT_FALSE(result); // never answered before the work has run
    ASSERT_TRUE(spinUntil([&] { return result.has_value(); }));
    EXPECT_EQ(completionThread, QThread::currentThreadId());
    EXPECT_EQ((*result)->text, QStringLiteral("文件：a.txt\n\n内容"));
}

} // namespace
