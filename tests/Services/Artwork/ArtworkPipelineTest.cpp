/*
 * Checks the artwork pipeline and the two caches beneath it with generated images and temporary
 * folders. A decode call can be answered from memory, from disk or by decoding the bytes it is
 * given. The tests single out one source by emptying the memory cache, by opening a second
 * pipeline on the same folder or by passing no bytes, which amounts to asking whether the key is
 * still cached. The cache tests at the end use sizes small enough to work out by hand which entry
 * must go.
 */
#include "Services/Artwork/TulnArtworkPipeline.h"
#include "support/TempXdgDirs.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <memory>

namespace {

QByteArray artwork(int width, int height, const QColor &colour, const char *format = "PNG")
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A bitmap header that claims 40000 x 40000 pixels over a few bytes of data.
QByteArray hugeBitmapHeader()
{
    // A 14-byte file header and a 40-byte info header make 54 bytes, followed by 16 bytes of
    // pixels. At 32 bits each, the claimed 1.6 billion pixels would need 6.4 GB, and such a
    // request must end as a failed decode.
    QByteArray bytes(54 + 16, '\0');
    auto put32 = [&](int at, quint32 v) { qToLittleEndian(v, bytes.data() + at); };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, quint32(bytes.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, 40000);
    put32(22, 40000);
    qToLittleEndian<quint16>(1, bytes.data() + 26);
    qToLittleEndian<quint16>(32, bytes.data() + 28);
    return bytes;
}

// Allows a difference of up to 7 per channel. Red and blue differ by 255 in two channels, so
// swapped images are still told apart.
bool near(const QColor &a, const QColor &b) // disk entries may be lossy
{
    return std::abs(a.red() - b.red()) < 8 && std::abs(a.green() - b.green()) < 8 && std::abs(a.blue() - b.blue()) < 8;
}

QColor centre(const QImage &image)
{
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// GoogleTest builds a new fixture for each test, so each one starts with its own empty folder.
class ArtworkPipelineTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString folder() const { return dir.filePath("artwork"); }
    // Each call gives a separate pipeline with its own memory cache over the same folder, so a
    // second call within a test stands for a restart.
    std::unique_ptr<ImagePipeline> open() const
    {
        return std::make_unique<ImagePipeline>(TulnArtworkPipeline::configuration(folder()));
    }
    // Hidden entries are listed so that a leftover dot file would show in the counts. A folder not
    // yet created gives an empty list.
    QStringList diskFiles() const { return QDir(folder()).entryList(QDir::Files | QDir::Hidden); }

    // Red is larger than the limit of 512 used below and blue is smaller, so the size of a result
    // also tells which bytes it came from.
    const QByteArray red = artwork(1024, 768, Qt::red);
    const QByteArray blue = artwork(300, 300, Qt::blue, "JPEG");
};

TEST_F(ArtworkPipelineTest, DecodesOnceDownscaledAndAnswersLaterCallsFromTheCache)
{
    auto pipeline = open();
    auto first = TulnArtworkPipeline::decodeArtwork(*pipeline, red, "Spotify|Song", 512);
    ASSERT_TRUE(first);
    // The longer side sets the scale: 1024 is halved to 512, so 768 becomes 384.
    EXPECT_EQ(first->size(), QSize(512, 384));
    // Different bytes under the same key: the cached image, bytes unread.
    auto second = TulnArtworkPipeline::decodeArtwork(*pipeline, blue, "Spotify|Song", 512);
    ASSERT_TRUE(second);
    // Equal cache keys mean that both images share one pixel buffer; a second decode would have
    // made a new one.
    EXPECT_EQ(second->cacheKey(), first->cacheKey());
    // Small artwork keeps its size.
    EXPECT_EQ(TulnArtworkPipeline::decodeArtwork(*pipeline, blue, "small", 512)->size(), QSize(300, 300));
}

// The percent sign itself has to be escaped, or "a b" and "a%20b" would get the same address.
// Characters outside ASCII are escaped byte by byte in UTF-8, hence three escapes for the single
// character below.
TEST_F(ArtworkPipelineTest, KeyAddressesEscapeEverythingOutsideHostCharacters)
{
    const struct {
        QString key;
        QString address;
    } cases[] = {
        {"a b", "tuln-artwork://a%20b"},
        {"a%20b", "tuln-artwork://a%2520b"},
        {"a/b", "tuln-artwork://a%2Fb"},
        {"x|y?#@", "tuln-artwork://x%7Cy%3F%23%40"},
        {QStringLiteral("歌"), "tuln-artwork://%E6%AD%8C"},
        {"Az09-._~!$&'()*+,;=:[]", "tuln-artwork://Az09-._~!$&'()*+,;=:[]"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TulnArtworkPipeline::keyAddress(c.key), c.address) << c.key.toStdString();

    // Keys whose escapes would coincide if '%' were left alone stay apart, on disk too.
    auto pipeline = open();
    // The keys of each pair get opposite colours, so if they shared an entry, a later lookup would
    // show the wrong one.
    TulnArtworkPipeline::decodeArtwork(*pipeline, red, "a b", 512);
    TulnArtworkPipeline::decodeArtwork(*pipeline, blue, "a%20b", 512);
    TulnArtworkPipeline::decodeArtwork(*pipeline, blue, "a/b", 512);
    TulnArtworkPipeline::decodeArtwork(*pipeline, red, "a%2Fb", 512);
    // With memory emptied and no bytes passed, the disk is the only source left.
    pipeline->memoryCache().removeAll();
    EXPECT_TRUE(near(centre(*TulnArtworkPipeline::decodeArtwork(*pipeline, {}, "a b", 512)), Qt::red));
    EXPECT_TRUE(near(centre(*TulnArtworkPipeline::decodeArtwork(*pipeline, {}, "a%20b", 512)), Qt::blue));
    EXPECT_TRUE(near(centre(*TulnArtworkPipeline::decodeArtwork(*pipeline, {}, "a/b", 512)), Qt::blue));
    EXPECT_TRUE(near(centre(*TulnArtworkPipeline::decodeArtwork(*pipeline, {}, "a%2Fb", 512)), Qt::red));
}

TEST_F(ArtworkPipelineTest, KeysNeverBecomePaths)
{
    auto pipeline = open();
    // Besides its parent steps and slashes, the key has 314 characters, more than the 255 bytes
    // common Linux file systems allow in a name. The stored name is derived from the key's address
    // and comes out at 64.
    const QString key = "../../escaped/" + QString(300, 'k');
    ASSERT_TRUE(TulnArtworkPipeline::decodeArtwork(*pipeline, red, key, 64));
    EXPECT_FALSE(QDir(dir.path()).exists("escaped"));
    const QStringList files = diskFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0], DiskDataCache::fileName(TulnArtworkPipeline::keyAddress(key)));
    EXPECT_EQ(files[0].size(), 64);
}

TEST_F(ArtworkPipelineTest, BadBytesGiveNothingAndStoreNothing)
{
    auto pipeline = open();
    for (const QByteArray &bad : {QByteArray(), QByteArray("not an image"), hugeBitmapHeader()}) {
        EXPECT_FALSE(TulnArtworkPipeline::decodeArtwork(*pipeline, bad, "track", 512));
        EXPECT_EQ(pipeline->memoryCache().count(), 0);
        EXPECT_TRUE(diskFiles().isEmpty());
    }
    // The same key now succeeds, so the failures left nothing behind that blocks a later decode.
    EXPECT_TRUE(TulnArtworkPipeline::decodeArtwork(*pipeline, red, "track", 512));
    EXPECT_EQ(diskFiles().size(), 1);
}

TEST_F(ArtworkPipelineTest, DiskLevelSurvivesPurgesAndRestartsAndDropsCorruptEntries)
{
    {
        auto pipeline = open();
        ASSERT_TRUE(TulnArtworkPipeline::decodeArtwork(*pipeline, red, "track", 512));
    }
    auto restarted = open();
    auto fromDisk = TulnArtworkPipeline::decodeArtwork(*restarted, {}, "track", 512); // no bytes to decode
    ASSERT_TRUE(fromDisk);
    EXPECT_EQ(fromDisk->size(), QSize(512, 384));
    EXPECT_EQ(restarted->memoryCache().count(), 0); // a disk hit is not copied to memory

    // Memory is still empty here, so the next lookup has to read the damaged file.
    const QString file = folder() + "/" + diskFiles().value(0);
    {
        QFile corrupt(file);
        ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly | QIODevice::Truncate));
        corrupt.write("garbage");
    }
    EXPECT_FALSE(TulnArtworkPipeline::decodeArtwork(*restarted, {}, "track", 512));
    // A size of 300 x 300 proves a new decode, as the old entry was 512 x 384. Once memory is
    // emptied, blue from disk shows that the damaged entry was replaced.
    auto redecoded = TulnArtworkPipeline::decodeArtwork(*restarted, blue, "track", 512);
    ASSERT_TRUE(redecoded);
    EXPECT_EQ(redecoded->size(), QSize(300, 300));
    restarted->memoryCache().removeAll();
    EXPECT_TRUE(near(centre(*TulnArtworkPipeline::decodeArtwork(*restarted, {}, "track", 512)), Qt::blue));
}

TEST_F(ArtworkPipelineTest, WithoutADiskLevelEvictedKeysAreDecodedAgain)
{
    // A plain file cannot contain a folder, so the cache folder cannot be created and the pipeline
    // works with memory alone.
    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    ImagePipeline pipeline(TulnArtworkPipeline::configuration(dir.filePath("file/artwork")));
    EXPECT_EQ(pipeline.diskCache(), nullptr);
    const QByteArray small = artwork(8, 8, Qt::red);
    // With a limit of N the keys run from 0 to N, one too many, so storing the last pushes out 0
    // and leaves 1 the oldest.
    for (int i = 0; i < TulnArtworkPipeline::memoryCountLimit + 1; ++i)
        ASSERT_TRUE(TulnArtworkPipeline::decodeArtwork(pipeline, small, QString::number(i), 512));
    EXPECT_FALSE(TulnArtworkPipeline::decodeArtwork(pipeline, {}, "0", 512));
    EXPECT_TRUE(TulnArtworkPipeline::decodeArtwork(pipeline, {}, "1", 512));
}

TEST_F(ArtworkPipelineTest, ProcessPipelineLivesInTheUserCacheAndPurgeKeepsDisk)
{
    const QString expected = TempXdgDirs::instance().cacheHome() + "/corvane/com.tulnarix.artwork";
    EXPECT_EQ(TulnArtworkPipeline::defaultDiskFolder(), expected);
    ImagePipeline &pipeline = TulnArtworkPipeline::pipeline();
    ASSERT_NE(pipeline.diskCache(), nullptr);
    EXPECT_EQ(pipeline.diskCache()->folder(), expected);

    ASSERT_TRUE(TulnArtworkPipeline::decodeArtwork(red, "process-wide", 512));
    EXPECT_GT(pipeline.memoryCache().count(), 0);
    TulnArtworkPipeline::purgeMemoryPressure();
    EXPECT_EQ(pipeline.memoryCache().count(), 0);
    // No bytes are passed, so after the purge this answer must come from disk.
    EXPECT_TRUE(TulnArtworkPipeline::decodeArtwork({}, "process-wide", 512));
}

TEST(MemoryImageCache, BoundedByCountAndCost)
{
    QImage tile(16, 16, QImage::Format_ARGB32); // 1 KiB
    tile.fill(Qt::red);
    // The cost limit of 100 KiB is far above what the tiles need, so only the count limit of 2
    // acts. Reading a makes b the oldest, and c replaces it.
    MemoryImageCache byCount(100 * 1024, 2);
    byCount.insert("a", tile);
    byCount.insert("b", tile);
    EXPECT_TRUE(byCount.image("a")); // a is now the most recent
    byCount.insert("c", tile);
    EXPECT_FALSE(byCount.image("b"));
    EXPECT_TRUE(byCount.image("a"));

    // The two tiles cost 2 KiB; the wide image brings that to 4 against a limit of 3, so a goes
    // and 3 KiB remain. Reaching the limit exactly is allowed.
    MemoryImageCache byCost(3 * 1024, 10);
    byCost.insert("a", tile);
    byCost.insert("b", tile);
    byCost.insert("wide", QImage(32, 16, QImage::Format_ARGB32)); // 2 KiB: a must go
    EXPECT_FALSE(byCost.image("a"));
    EXPECT_TRUE(byCost.image("b"));
    EXPECT_EQ(byCost.totalCost(), 3 * 1024);
    // This one costs 64 x 64 x 4 bytes, or 16 KiB, and is turned away without evicting the entries
    // already held.
    byCost.insert("huge", QImage(64, 64, QImage::Format_ARGB32)); // over the whole limit: not kept
    EXPECT_FALSE(byCost.image("huge"));
    EXPECT_EQ(byCost.count(), 2);
    byCost.removeAll();
    EXPECT_EQ(byCost.totalCost(), 0);
}

TEST(DiskDataCache, EvictsLeastRecentlyUsedBeyondTheSizeLimit)
{
    QTemporaryDir dir;
    QFile foreign(dir.filePath("notes.txt")); // not ours: never counted or removed
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.write(QByteArray(1000, 'x'));
    foreign.close();

    // Entries a, b and c fill the 300 bytes exactly. Reading a makes b the oldest, so d, which
    // would bring the total to 400, costs b both its entry and its file.
    auto cache = DiskDataCache::create(dir.path(), 300);
    ASSERT_TRUE(cache);
    const QByteArray hundred(100, 'd');
    for (const char *key : {"a", "b", "c"})
        ASSERT_TRUE(cache->store(key, hundred));
    EXPECT_TRUE(cache->data("a"));
    ASSERT_TRUE(cache->store("d", hundred));
    EXPECT_FALSE(cache->data("b"));
    EXPECT_FALSE(QFile::exists(dir.filePath(DiskDataCache::fileName("b"))));
    for (const char *key : {"a", "c", "d"})
        EXPECT_TRUE(cache->data(key)) << key;
    EXPECT_EQ(cache->totalSize(), 300);
    // An entry larger than the whole limit is refused.
    EXPECT_FALSE(cache->store("too big", QByteArray(301, 'x')));
    EXPECT_TRUE(foreign.exists());

    // A restart sees the same entries and size.
    auto reopened = DiskDataCache::create(dir.path(), 300);
    EXPECT_EQ(reopened->totalSize(), 300);
    EXPECT_EQ(reopened->data("d"), hundred);
}

} // namespace
