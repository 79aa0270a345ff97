#include "Stores/FileStagingStore.h"

#include "Stores/StoredArray.h"
#include "support/EventLoop.h"
#include "support/MemoryFolderChooser.h"
#include "support/TempPreferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

class FileShelf : public ::testing::Test {
protected:
    TempPreferences prefs;
    QTemporaryDir disk;
    std::unique_ptr<FileStagingStore> store = std::make_unique<FileStagingStore>(*prefs);

    QString file(const QString &name, qint64 size)
    {
        const QString path = disk.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(size, 'x'));
        return path;
    }
    QString folder(const QString &name)
    {
        QDir(disk.path()).mkpath(name);
        return disk.filePath(name);
    }
    void settle(FileStagingStore &s)
    {
        ASSERT_TRUE(spinUntil([&] { return !s.readingDisk(); }));
    }
    void restart()
    {
        store.reset();
        prefs.reopen();
        store = std::make_unique<FileStagingStore>(*prefs);
        settle(*store);
    }
    QStringList paths() const
    {
        QStringList out;
        for (const StagedFile &f : store->items())
            out << f.path;
        return out;
    }
    static QJsonObject element(const QString &path, bool withFacts = true)
    {
        QJsonObject o{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()},
                      {"path", path},
                      {"name", path.section('/', -1)},
                      {"addedAt", 700000000.5}};
        if (withFacts) {
            o.insert("sizeBytes", 5);
            o.insert("isDirectory", false);
            o.insert("existsOnDisk", true);
        }
        return o;
    }
    void storeShelf(const QJsonArray &array)
    {
        prefs->set(FileStagingStore::kStorageKey, QJsonDocument(array).toJson(QJsonDocument::Compact));
        store.reset();
        store = std::make_unique<FileStagingStore>(*prefs);
        settle(*store);
    }
};

TEST_F(FileShelf, AddTrimsDedupesByExactPathAndMovesKnownPathsToTheFront)
{
    const QString a = file("a.txt", 3);
    const auto first = store->add("  " + a + " \n");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->path, a);
    EXPECT_EQ(first->name, "a.txt");
    EXPECT_FALSE(store->add(" \n\t"));

    store->add("/corvane-missing/b");
    store->add("/corvane-missing/b/");
    store->add("/corvane-missing/B");
    EXPECT_EQ(paths(), QStringList({"/corvane-missing/B", "/corvane-missing/b/", "/corvane-missing/b", a}));

    store->markOpened(first->id, QDateTime::fromSecsSinceEpoch(1'800'000'000, QTimeZone::utc()));
    const auto again = store->add(a);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->id, first->id);
    EXPECT_EQ(store->items().front().addedAt, first->addedAt);
    EXPECT_TRUE(store->items().front().lastOpenedAt);
    EXPECT_EQ(store->count(), 4);
}

TEST_F(FileShelf, AShelfOf128RefusesNewPathsButStillMovesKnownOnes)
{
    for (int i = 0; i < 127; ++i)
        ASSERT_TRUE(store->add(QStringLiteral("/corvane-missing/f%1.txt").arg(i)));
    EXPECT_TRUE(store->add("/corvane-missing/last.txt")) << "the 128th is taken";
    EXPECT_FALSE(store->add("/corvane-missing/one-more.txt"));
    EXPECT_EQ(store->count(), 128);
    EXPECT_TRUE(store->add("/corvane-missing/f0.txt"));
    EXPECT_EQ(store->items().front().path, "/corvane-missing/f0.txt");
    EXPECT_EQ(store->count(), 128);
}

TEST_F(FileShelf, DiskFactsArriveFromTheThreadPoolNotFromTheCall)
{
    // The call returns before the disk is read: a hung mount cannot hold the GUI thread.
    const QString big = file("big.bin", 4096);
    const QString dir = folder("Projects.d");
    store->add(big);
    store->add(dir);
    EXPECT_EQ(store->items()[1].sizeBytes, 0);
    EXPECT_TRUE(store->readingDisk());
    settle(*store);
    EXPECT_EQ(store->items()[1].sizeBytes, 4096);
    EXPECT_TRUE(store->items()[0].isDirectory) << "a folder whose name has a dot";
    EXPECT_EQ(store->totalSizeBytes(), 4096) << "folders add nothing";

    // Facts missing from the stored shelf are read the same way at start.
    storeShelf({element(big, false)});
    EXPECT_EQ(store->items()[0].sizeBytes, 4096);
    EXPECT_TRUE(store->items()[0].existsOnDisk);
}

TEST_F(FileShelf, OpeningKeepsThePlaceAndNoticesAFileThatWentAway)
{
    const QString gone = file("gone.pdf", 10);
    const QString kept = file("kept.md", 20);
    const StagedFile g = *store->add(gone);
    store->add(kept);
    settle(*store);
    EXPECT_EQ(store->totalSizeBytes(), 30);

    QFile::remove(gone);
    const QDateTime at = QDateTime::fromSecsSinceEpoch(1'800'000'000, QTimeZone::utc());
    store->markOpened(g.id, at);
    settle(*store);
    EXPECT_EQ(paths(), QStringList({kept, gone}));
    EXPECT_EQ(store->items()[1].lastOpenedAt, at);
    EXPECT_FALSE(store->items()[1].existsOnDisk);
    EXPECT_EQ(store->missingCount(), 1);
    EXPECT_EQ(store->totalSizeBytes(), 20);

    restart();
    EXPECT_EQ(store->missingCount(), 1) << "the shelf and its facts are stored";
    store->remove(store->items()[1].id);
    EXPECT_EQ(paths(), QStringList({kept}));
}

TEST_F(FileShelf, OneUnreadableElementCostsOnlyItselfAndIsKeptAside)
{
    QJsonArray stored{element("/corvane-missing/one.txt"), element("/corvane-missing/two.txt"),
                      element("/corvane-missing/three.txt")};
    QJsonObject broken = stored[1].toObject();
    broken.remove("addedAt");
    stored[1] = broken;
    storeShelf(stored);
    EXPECT_EQ(paths(), QStringList({"/corvane-missing/one.txt", "/corvane-missing/three.txt"}));

    // The next save replaces the shelf; the unreadable value is still there to recover.
    store->add("/corvane-missing/four.txt");
    const QVariantMap kept = prefs->storedObject(StoredArray::backupKey(FileStagingStore::kStorageKey)).toMap();
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(kept.first().toByteArray().contains("two.txt"));
}

TEST_F(FileShelf, AStoredShelfLongerThan128LoadsWholeAndRefusesNewPaths)
{
    QJsonArray stored;
    for (int i = 0; i < 130; ++i)
        stored.append(element(QStringLiteral("/corvane-missing/s%1.txt").arg(i)));
    storeShelf(stored);
    EXPECT_EQ(store->count(), 130);
    EXPECT_FALSE(store->add("/corvane-missing/new.txt"));
    for (int i = 0; i < 3; ++i)
        store->remove(store->items().back().id);
    EXPECT_TRUE(store->add("/corvane-missing/new.txt"));
}

TEST_F(FileShelf, DropsTakeLocalFilesOnlyAndAFullShelfRejectsTheDrop)
{
    const QString a = file("a.png", 1);
    const FileStagingStore::DropOutcome ok =
        store->addDropped({QUrl::fromLocalFile(a), QUrl("https://example.org/x.png"), QUrl("trash:/y")});
    EXPECT_TRUE(ok.accepted());
    EXPECT_EQ(ok.added, 1);
    EXPECT_EQ(ok.skipped, 2);
    EXPECT_FALSE(store->addDropped({QUrl("https://example.org/x.png")}).accepted());

    // A dropped path is a file's name to the last byte: blanks at its end name another file.
    const QString report = file("report.txt", 1);
    for (const char *name : {"report.txt ", "report.txt\n", " report.txt"}) {
        const QString exact = file(name, 2);
        ASSERT_TRUE(store->addDropped({QUrl::fromLocalFile(exact)}).accepted());
        EXPECT_EQ(store->items().front().path, exact);
    }
    EXPECT_FALSE(paths().contains(report));

    for (int i = 1; i < 128; ++i)
        store->add(QStringLiteral("/corvane-missing/f%1.txt").arg(i));
    const FileStagingStore::DropOutcome full =
        store->addDropped({QUrl::fromLocalFile(file("b.png", 1)), QUrl::fromLocalFile(a)});
    EXPECT_TRUE(full.refusedFull);
    EXPECT_FALSE(full.accepted()) << "a drop that lost a file must not report success";
    EXPECT_EQ(store->items().front().path, a) << "the known file still moved to the front";
    EXPECT_EQ(store->count(), 128);
}

TEST_F(FileShelf, FolderGrantIsStoredRestoredRewrittenWhenMovedAndKeptWhenGone)
{
    auto chooser = std::make_unique<MemoryFolderChooser>();
    MemoryFolderChooser &picker = *chooser;
    store->setFolderChooser(std::move(chooser));
    EXPECT_FALSE(store->hasDocumentsAccess());

    EXPECT_TRUE(store->requestDocumentsAccess());
    EXPECT_TRUE(store->folderChooserOpen());
    ASSERT_EQ(picker.requests.size(), 1);
    EXPECT_EQ(picker.requests[0].message, "请选择「文档」文件夹以启用文件暂存");
    EXPECT_EQ(picker.requests[0].acceptLabel, "授权访问");
    picker.cancel();
    settle(*store);
    EXPECT_FALSE(store->hasDocumentsAccess());

    const QString docs = folder("Docs");
    store->requestDocumentsAccess();
    picker.answer(docs);
    settle(*store);
    EXPECT_TRUE(store->hasDocumentsAccess());
    EXPECT_EQ(prefs->storedObject(FileStagingStore::kBookmarkKey).toByteArray(),
              QFileInfo(docs).canonicalFilePath().toUtf8());

    restart();
    EXPECT_TRUE(store->hasDocumentsAccess());

    // Stored through a link: the folder's own path replaces it at start.
    const QString link = disk.filePath("DocsLink");
    ASSERT_TRUE(QFile::link(docs, link));
    prefs->set(FileStagingStore::kBookmarkKey, link.toUtf8());
    restart();
    EXPECT_TRUE(store->hasDocumentsAccess());
    EXPECT_EQ(prefs->storedObject(FileStagingStore::kBookmarkKey).toByteArray(),
              QFileInfo(docs).canonicalFilePath().toUtf8());

    const QByteArray grant = prefs->storedObject(FileStagingStore::kBookmarkKey).toByteArray();
    QDir(docs).removeRecursively();
    restart();
    EXPECT_FALSE(store->hasDocumentsAccess());
    EXPECT_EQ(prefs->storedObject(FileStagingStore::kBookmarkKey).toByteArray(), grant)
        << "the grant stays for the next start";
}

} // namespace
