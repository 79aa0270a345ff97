/*
 * Checks how application icons and display names are found, cached and loaded in the background. A
 * global environment writes one small tree of desktop entries and icons in which each icon source
 * has its own colour, so the middle pixel of a result tells where it came from. The loader's icon
 * and name caches are shared by the whole program, and the fixture empties both before each test.
 * Several tests compare QImage cache keys to tell a cached image from one loaded again.
 */
#include "Services/Icons/AppIconLoader.h"
#include "support/EventLoop.h"
#include "support/TempXdgDirs.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>

namespace {

const QColor kThemeRed(200, 0, 0);
const QColor kFileBlue(0, 0, 200);
const QColor kGenericGreen(0, 160, 0);

// Creates the parent directories first, because QFile will not. A failed ASSERT leaves only this
// helper, and the caller carries on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void writeIcon(const QString &path, int side, const QColor &colour)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(path, "PNG"));
}

// The extra lines land in the same [Desktop Entry] group, which is how the localized name gets
// into Alpha's entry.
QByteArray desktopEntry(const QByteArray &name, const QByteArray &icon, const QByteArray &extra = {})
{
    return "[Desktop Entry]\nType=Application\nExec=true\nName=" + name + "\nIcon=" + icon + "\n" + extra;
}

// One desktop tree for the whole program: GIO indexes it on its first lookup.
class IconTree : public ::testing::Environment {
public:
    void SetUp() override
    {
        auto &xdg = TempXdgDirs::instance();
        writeFile(xdg.iconsDir() + "/hicolor/index.theme", "[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n\n"
                                                           "[48x48/apps]\nSize=48\nType=Threshold\n");
        writeIcon(xdg.iconsDir() + "/hicolor/48x48/apps/corvane-alpha.png", 48, kThemeRed);
        // The icon shown for everything that has no usable icon of its own; its separate colour
        // makes that fallback visible.
        writeIcon(xdg.iconsDir() + "/hicolor/48x48/apps/application-x-executable.png", 48, kGenericGreen);
        writeIcon(xdg.dataDir() + "/pixmaps/beta.png", 64, kFileBlue);
        writeFile(xdg.applicationsDir() + "/org.corvane.Alpha.desktop",
                  desktopEntry("Alpha", "corvane-alpha", "Name[zh_CN]=阿尔法\n"));
        writeFile(xdg.applicationsDir() + "/beta.desktop",
                  desktopEntry("Beta", (xdg.dataDir() + "/pixmaps/beta.png").toUtf8()));
        writeFile(xdg.applicationsDir() + "/missing-icon.desktop", desktopEntry("Missing", "corvane-nowhere"));
        writeFile(xdg.applicationsDir() + "/link.desktop", "[Desktop Entry]\nType=Link\nName=Link\nURL=x\n");
        writeFile(xdg.applicationsDir() + "/garbage.desktop", "\x01\x02 not a key file");
        // Replaces the search list, so icon themes installed on the machine cannot change the
        // results.
        QIcon::setThemeSearchPaths({xdg.iconsDir()});
        QIcon::setThemeName(QStringLiteral("hicolor"));
    }
};
// Initialized before main() runs, so the environment is registered ahead of RUN_ALL_TESTS.
// GoogleTest takes ownership of the object.
const auto *const kIconTree = ::testing::AddGlobalTestEnvironment(new IconTree);

QString app(const char *file)
{
    return TempXdgDirs::instance().applicationsDir() + "/" + file;
}

// Reads the middle pixel, away from the edges where scaling could blend colours, so tests can
// compare exactly.
QColor centre(const QImage &image)
{
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

class AppIconLoaderTest : public ::testing::Test {
protected:
    // Without this, entries left by an earlier test would upset the counts and hide loads that
    // should happen.
    void SetUp() override
    {
        AppIconLoader::cache().removeAll();
        AppIconLoader::nameCache().removeAll();
    }
};

TEST_F(AppIconLoaderTest, ResolvesEntriesIdsAndFallbacks)
{
    const struct {
        QString path;
        QColor colour;
    } cases[] = {
        {app("org.corvane.Alpha.desktop"), kThemeRed},            // Icon key names a theme icon
        {QStringLiteral("org.corvane.Alpha.desktop"), kThemeRed}, // desktop-file ID
        {app("beta.desktop"), kFileBlue},                         // Icon key is a file
        {app("missing-icon.desktop"), kGenericGreen},             // icon not in the theme
        {app("link.desktop"), kGenericGreen},                     // not an application
        {app("garbage.desktop"), kGenericGreen},                  // not a desktop entry
        {QStringLiteral("no.such.App.desktop"), kGenericGreen},
        {QString(), kGenericGreen},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QImage image = AppIconLoader::nsImage(c.path, 56);
        // The theme icon is 48 pixels wide and the file icon 64, yet both must come out at the 56
        // asked for.
        ASSERT_EQ(image.size(), QSize(56, 56));
        EXPECT_EQ(centre(image), c.colour);
        const auto cached = AppIconLoader::cachedImage(c.path, 56);
        ASSERT_TRUE(cached);
        // Copies of a QImage share their cache key, while an image loaded again would have a new
        // one.
        EXPECT_EQ(cached->cacheKey(), image.cacheKey()); // served from the cache, not reloaded
    }
}

TEST_F(AppIconLoaderTest, KeysTruncateWhileBitmapsRoundAndHostileSizesAreClamped)
{
    const QString alpha = app("org.corvane.Alpha.desktop");
    const double inf = std::numeric_limits<double>::infinity();
    // The key drops the fraction while the side rounds, with at least 1 and at most 1024: 40.6
    // gives "|40" and 41 pixels, 0.3 gives "|0" and 1. NaN is treated like a size of zero. Rows
    // that share a key also share a side, since a later one can be served the bitmap of an earlier
    // one.
    const struct {
        double size;
        const char *keySuffix;
        int side;
    } cases[] = {
        {28, "|28", 28}, {56, "|56", 56},         {40.6, "|40", 41},    {0.3, "|0", 1},        {40.5, "|40", 41},
        {-5, "|0", 1},   {std::nan(""), "|0", 1}, {inf, "|1024", 1024}, {1e12, "|1024", 1024}, {-inf, "|0", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(AppIconLoader::cacheKey(alpha, c.size), alpha + c.keySuffix);
        const QImage image = AppIconLoader::nsImage(alpha, c.size);
        EXPECT_EQ(image.size(), QSize(c.side, c.side));
        EXPECT_EQ(centre(image), kThemeRed);
    }
    // 28 and 56 are separate entries of the same path.
    EXPECT_TRUE(AppIconLoader::cachedImage(alpha, 28));
    EXPECT_EQ(AppIconLoader::cachedImage(alpha, 56)->width(), 56);
}

TEST_F(AppIconLoaderTest, IconCacheIsBoundedAndReadsProtectEntries)
{
    const QString id = QStringLiteral("org.corvane.Alpha.desktop");
    // Fills the cache exactly, one entry per size, with size 1 the oldest.
    for (int size = 1; size <= AppIconLoader::maxCacheEntries; ++size)
        AppIconLoader::nsImage(id, size);
    EXPECT_TRUE(AppIconLoader::cachedImage(id, 1)); // now the most recent
    // One entry too many. Size 2 is now the least recently used, because reading size 1 moved that
    // one up. This needs maxCacheEntries to be below 100, or size 100 would already be there.
    AppIconLoader::nsImage(id, 100);
    EXPECT_EQ(AppIconLoader::cache().count(), AppIconLoader::maxCacheEntries);
    EXPECT_TRUE(AppIconLoader::cachedImage(id, 1));
    EXPECT_FALSE(AppIconLoader::cachedImage(id, 2));
}

TEST_F(AppIconLoaderTest, DisplayNamesAndMemoryPressure)
{
    // The entry's Name is used if the path leads to an application. Otherwise it is the file name
    // without its last suffix: archive.tar.gz keeps ".tar", a trailing slash is ignored, and a
    // leading dot does not start a suffix.
    const struct {
        QString path;
        QString name;
    } cases[] = {
        {app("org.corvane.Alpha.desktop"), QStringLiteral("Alpha")},
        {app("link.desktop"), QStringLiteral("link")}, // no application: the file name
        {QStringLiteral("/opt/apps/Notes.app"), QStringLiteral("Notes")},
        {QStringLiteral("/opt/apps/Notes.app/"), QStringLiteral("Notes")},
        {QStringLiteral("/opt/apps/archive.tar.gz"), QStringLiteral("archive.tar")},
        {QStringLiteral("/opt/.hidden"), QStringLiteral(".hidden")},
        {QStringLiteral("org.corvane.Alpha.desktop"), QStringLiteral("org.corvane.Alpha")}, // names need a path
        {QString(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AppIconLoader::displayName(c.path), c.name) << c.path.toStdString();

    // Puts an icon into the cache so that the purge has something to drop.
    AppIconLoader::nsImage(app("beta.desktop"), 56);
    AppIconLoader::purgeMemoryPressure();
    EXPECT_EQ(AppIconLoader::cache().count(), 0);
    // The purge leaves the names alone. Each row is a key of its own, including the empty path and
    // both spellings of Notes.app.
    EXPECT_EQ(AppIconLoader::nameCache().count(), qint64(std::size(cases)));
}

TEST_F(AppIconLoaderTest, DisplayNameFollowsTheLocale)
{
    // The variable belongs to the whole process and must be put back for later tests. The check in
    // between is an EXPECT, so a failure still reaches that line.
    const QByteArray saved = qgetenv("LANGUAGE");
    qputenv("LANGUAGE", "zh_CN");
    EXPECT_EQ(AppIconLoader::displayName(app("org.corvane.Alpha.desktop")), QStringLiteral("阿尔法"));
    qputenv("LANGUAGE", saved);
}

TEST_F(AppIconLoaderTest, AsyncLoadsAndPrewarmRunOnTheQueueAndReportOnTheGuiThread)
{
    const QString beta = app("beta.desktop");
    QFuture<QImage> miss = AppIconLoader::nsImageAsync(beta, 40);
    ASSERT_TRUE(spinUntil([&] { return miss.isFinished(); }));
    EXPECT_EQ(centre(miss.result()), kFileBlue);
    QFuture<QImage> hit = AppIconLoader::nsImageAsync(beta, 40);
    // A cached image comes back as a finished future, with no event loop turn in between.
    ASSERT_TRUE(hit.isFinished()); // no hop through the queue
    EXPECT_EQ(hit.result().cacheKey(), miss.result().cacheKey());

    QStringList paths;
    for (int i = 0; i < 20; ++i)
        paths << QStringLiteral("unknown.%1.desktop").arg(i);
    // Set after completionThread in the callback, so once the loop below sees true, the plain
    // pointer can be read too.
    std::atomic<bool> done = false;
    QThread *completionThread = nullptr;
    // None of these entries exist, but each one loaded still leaves the generic icon in the cache.
    // That shows which paths were handled: the first maxPrewarmCount of them.
    AppIconLoader::prewarm(paths, 56, [&] {
        completionThread = QThread::currentThread();
        done = true;
    });
    ASSERT_TRUE(spinUntil([&] { return done.load(); }));
    EXPECT_EQ(completionThread, QCoreApplication::instance()->thread());
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(AppIconLoader::cachedImage(paths[i], 56).has_value(), i < AppIconLoader::maxPrewarmCount) << i;

    bool emptyDone = false;
    AppIconLoader::prewarm({}, 56, [&] { emptyDone = true; });
    EXPECT_FALSE(emptyDone); // always later, on the event loop
    drainEvents();
    EXPECT_TRUE(emptyDone);
}

TEST_F(AppIconLoaderTest, WarmLookupsTouchNoDisk)
{
    QTemporaryDir dir;
    writeIcon(dir.filePath("gamma.png"), 32, kFileBlue);
    const QString gamma = dir.filePath("gamma.desktop");
    writeFile(gamma, desktopEntry("Gamma", dir.filePath("gamma.png").toUtf8()));
    const QString alpha = app("org.corvane.Alpha.desktop");

    std::atomic<int> reads = 0;
    // Counts every read and passes it on to the real reader. The reader it replaces is returned,
    // to be restored at the end.
    const auto previous = AppIconLoader::setFileReader([&](const QString &path, qint64 maxBytes) {
        ++reads;
        return AppIconLoader::readFile(path, maxBytes);
    });
    const QImage cold = AppIconLoader::nsImage(gamma, 56);
    EXPECT_EQ(AppIconLoader::displayName(gamma), QStringLiteral("Gamma"));
    AppIconLoader::nsImage(alpha, 56);
    EXPECT_GT(reads.load(), 0);

    reads = 0;
    // With the files gone, gamma can only come from the caches. Alpha's files remain on disk, so
    // for that one the read counter is the proof.
    ASSERT_TRUE(dir.remove());
    EXPECT_EQ(AppIconLoader::nsImage(gamma, 56).cacheKey(), cold.cacheKey());
    EXPECT_EQ(AppIconLoader::displayName(gamma), QStringLiteral("Gamma"));
    EXPECT_EQ(centre(AppIconLoader::nsImage(alpha, 56)), kThemeRed);
    EXPECT_EQ(reads.load(), 0);
    // The counting reader refers to the local variable reads, so it must not stay installed after
    // this test.
    AppIconLoader::setFileReader(previous);
}

TEST_F(AppIconLoaderTest, ConcurrentLoadsFromSeveralThreadsStayCorrect)
{
    const QStringList paths = {app("org.corvane.Alpha.desktop"), QStringLiteral("org.corvane.Alpha.desktop"),
                               app("beta.desktop"), QStringLiteral("no.such.App.desktop")};
    const QColor colours[] = {kThemeRed, kThemeRed, kFileBlue, kGenericGreen};
    std::atomic<int> wrong = 0;
    QThreadPool pool;
    pool.setMaxThreadCount(4);
    for (int t = 0; t < 4; ++t) {
        pool.start([&, t] {
            for (int i = 0; i < 60; ++i) {
                // Each thread starts one path further on, so at the same step they ask for
                // different paths. Over the 60 rounds each pair of path and size is requested by
                // two of the four threads.
                const int which = (i + t) % paths.size();
                if (centre(AppIconLoader::nsImage(paths[which], 16 + i % 30)) != colours[which])
                    ++wrong;
            }
        });
    }
    for (int i = 0; i < 60; ++i) // the GUI thread loads at the same time
        AppIconLoader::nsImage(paths[i % paths.size()], 50 + i % 30);
    // The tasks use locals by reference, so they must all end before wrong is read and the locals
    // go away.
    pool.waitForDone();
    EXPECT_EQ(wrong.load(), 0);
}
} // namespace
