#include "Platform/Rendering/RendererProbeCache.h"
#include "support/EventLoop.h"
#include "support/XvfbSession.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

void writeFakeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
}

void setModified(const QString &path, time_t seconds)
{
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// A driver library and a driver folder of our own, standing in for the system's.
struct Drivers {
    QTemporaryDir root;
    QString library = root.filePath(QStringLiteral("libEGL.so.1"));
    QString folder = root.filePath(QStringLiteral("dri"));
    Drivers()
    {
        writeFakeFile(library, "egl");
        QDir().mkpath(folder);
        writeFakeFile(folder + QStringLiteral("/swrast_dri.so"), "swrast");
        setModified(library, 1'700'000'000);
    }
    [[nodiscard]] QStringList paths() const { return {library, folder}; }
};

TEST(RendererProbeCache, KeepsTheAnswerUnderTheKeyOfEverythingThatCouldChangeIt)
{
    qunsetenv("GALLIUM_DRIVER");
    Drivers drivers;
    QTemporaryDir cacheDir;
    const RendererProbeCache cache(cacheDir.filePath(QStringLiteral("corvane/opengl-renderer")));
    EXPECT_EQ(cache.lookup(RendererProbeCache::key(":3", drivers.paths())), std::nullopt);

    const QByteArray key = RendererProbeCache::key(":3", drivers.paths());
    EXPECT_EQ(RendererProbeCache::key(":3", drivers.paths()), key) << "nothing changed, the key must not either";
    ASSERT_TRUE(cache.store(key, QStringLiteral("llvmpipe (LLVM 15.0.6, 256 bits)")));
    EXPECT_EQ(cache.lookup(key), QStringLiteral("llvmpipe (LLVM 15.0.6, 256 bits)"));

    // Each change of what could change the answer is another key.
    struct Change {
        const char *what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"driver library updated", [&] { setModified(drivers.library, 1'800'000'000); }},
        {"driver library replaced by another file",
         [&] {
             QFile::rename(drivers.library, drivers.library + QStringLiteral(".old"));
             writeFakeFile(drivers.library, "egl");
             setModified(drivers.library, 1'800'000'000);
         }},
        {"a driver added to the folder",
         [&] { writeFakeFile(drivers.folder + QStringLiteral("/radeonsi_dri.so"), "gpu"); }},
        {"a driver updated in the folder",
         [&] { setModified(drivers.folder + QStringLiteral("/radeonsi_dri.so"), 1'800'000'000); }},
        {"driver library removed", [&] { QFile::remove(drivers.library); }},
        {"Mesa steered by the environment", [] { qputenv("GALLIUM_DRIVER", "softpipe"); }},
    };
    for (const Change &change : changes) {
        const QByteArray before = RendererProbeCache::key(":3", drivers.paths());
        change.apply();
        EXPECT_NE(RendererProbeCache::key(":3", drivers.paths()), before) << change.what;
    }
    qunsetenv("GALLIUM_DRIVER");
    EXPECT_EQ(cache.lookup(RendererProbeCache::key(":3", drivers.paths())), std::nullopt);
    EXPECT_EQ(cache.lookup(RendererProbeCache::key(":4", drivers.paths())), std::nullopt) << "another display";

    // A file that is not ours, or cut short, is no answer.
    for (const QByteArray &text : {QByteArray("llvmpipe\n"), QByteArray("corvane-opengl-renderer 1\nkey 00\n")}) {
        writeFakeFile(cache.file(), text);
        EXPECT_EQ(cache.lookup(key), std::nullopt) << text.constData();
    }
}

// Processes this one started that are still running.
qsizetype childProcesses()
{
    qsizetype count = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(tasks.filePath(task + QStringLiteral("/children")));
        if (children.open(QIODevice::ReadOnly))
            count += QString::fromLatin1(children.readAll()).split(QLatin1Char(' '), Qt::SkipEmptyParts).size();
    }
    return count;
}

// A probe makes an OpenGL context on the software rasteriser: 3 s alone here,
// 12-16 s with two at once on two busy cores, over 30 s with builds beside.
constexpr int probeMs = 120'000;

TEST(StartupRendererProbe, AnswersFromTheCacheAtOnceAndRefreshesItFromTheProbe)
{
    const auto x = XvfbSession::start({.windowManager = false});
    if (!x)
        GTEST_SKIP() << "no Xvfb";
    Drivers drivers;
    QTemporaryDir cacheDir;
    const RendererProbeCache cache(cacheDir.filePath(QStringLiteral("opengl-renderer")));
    const QByteArray key = RendererProbeCache::key(x->display(), drivers.paths());

    // Nothing cached: the start waits for the probe and keeps its answer.
    StartupRendererProbe first = StartupRendererProbe::begin(cache, drivers.paths(), x->display());
    EXPECT_FALSE(first.answeredFromCache());
    const QString probed = first.renderer(probeMs);
    ASSERT_TRUE(SceneGraphChoice::isSoftwareRasterizer(probed)) << probed.toStdString();
    EXPECT_EQ(cache.lookup(key), probed);

    // Cached (here an answer the display no longer gives, checked two days
    // ago): taken at once, and the probe's answer replaces it for the next start.
    const QDateTime twoDaysAgo = QDateTime::currentDateTimeUtc().addDays(-2);
    ASSERT_TRUE(cache.store(key, QStringLiteral("Mesa Intel(R) UHD Graphics 620 (KBL GT2)"), twoDaysAgo));
    const qsizetype childrenBefore = childProcesses();
    StartupRendererProbe second = StartupRendererProbe::begin(cache, drivers.paths(), x->display());
    EXPECT_TRUE(second.answeredFromCache());
    EXPECT_EQ(childProcesses(), childrenBefore) << "nothing is forked when the cache answers";
    EXPECT_EQ(second.renderer(0), QStringLiteral("Mesa Intel(R) UHD Graphics 620 (KBL GT2)"));
    const auto refresh = [](StartupRendererProbe &probe) {
        std::optional<std::pair<QString, bool>> refreshed;
        probe.refreshInBackground(QStringLiteral(CORVANE_RENDERER_PROBE),
                                  [&](const QString &renderer, bool changed) { refreshed.emplace(renderer, changed); });
        spinUntil([&] { return refreshed.has_value(); }, probeMs);
        return refreshed;
    };
    auto refreshed = refresh(second);
    ASSERT_TRUE(refreshed);
    EXPECT_EQ(refreshed->first, probed);
    EXPECT_TRUE(refreshed->second);
    EXPECT_EQ(cache.lookup(key), probed);
    ASSERT_TRUE(cache.checkedAt(key));
    EXPECT_LE(std::abs(cache.checkedAt(key)->secsTo(QDateTime::currentDateTimeUtc())), 60);

    // Checked within the day: the next start takes the answer and starts no probe.
    StartupRendererProbe third = StartupRendererProbe::begin(cache, drivers.paths(), x->display());
    EXPECT_TRUE(third.answeredFromCache());
    bool called = false;
    third.refreshInBackground(QStringLiteral(CORVANE_RENDERER_PROBE), [&](const QString &, bool) { called = true; });
    EXPECT_EQ(childProcesses(), childrenBefore);
    drainEvents();
    EXPECT_FALSE(called);

    // Checked at a time still to come (a clock set back), or never said (an
    // older file): probed again.
    const auto probesAgain = [&] {
        StartupRendererProbe again = StartupRendererProbe::begin(cache, drivers.paths(), x->display());
        again.refreshInBackground(QStringLiteral(CORVANE_RENDERER_PROBE));
        return childProcesses() > childrenBefore;
    };
    ASSERT_TRUE(cache.store(key, probed, QDateTime::currentDateTimeUtc().addDays(3)));
    EXPECT_TRUE(probesAgain()) << "checked in the future";
    writeFakeFile(cache.file(), "corvane-opengl-renderer 1\nkey " +
                                    QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex() + "\nrenderer " +
                                    probed.toUtf8() + "\n");
    EXPECT_EQ(cache.lookup(key), probed);
    EXPECT_EQ(cache.checkedAt(key), std::nullopt);
    EXPECT_TRUE(probesAgain()) << "never said";
}

} // namespace
