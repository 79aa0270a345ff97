#include "App/ShellMemoryPressure.h"
#include "Foundation/Runtime/BackgroundWork.h"
#include "Platform/MemoryPressure/MemoryPressureSource.h"
#include "Services/Artwork/TulnArtworkPipeline.h"
#include "Services/Icons/AppIconLoader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(ShellMemoryPressure, EmptiesTheImageCachesAndKeepsTheNames)
{
    QTemporaryDir cache, proc;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path())); // the artwork disk level lands here
    ASSERT_TRUE(QDir().mkpath(proc.filePath("pressure")));
    auto writePressure = [&](const QByteArray &some) {
        QFile f(proc.filePath("pressure/memory"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("some avg10=" + some + " avg60=0 avg300=0 total=1\nfull avg10=0.00 avg60=0 avg300=0 total=0\n");
    };
    writePressure("0.00");

    AppIconLoader::cache().insert(QImage(4, 4, QImage::Format_ARGB32), QStringLiteral("/a.desktop@56"));
    AppIconLoader::nameCache().insert(QStringLiteral("Alpha"), QStringLiteral("/a.desktop"));
    TulnArtworkPipeline::pipeline().memoryCache().insert(QStringLiteral("k"), QImage(4, 4, QImage::Format_ARGB32));

    MemoryPressureSource source(proc.path(), 60'000);
    ShellMemoryPressure::install(source); // samples once at start: normal, nothing purged
    BackgroundWork::pool().waitForDone();
    EXPECT_EQ(AppIconLoader::cache().count(), 1);
    EXPECT_EQ(TulnArtworkPipeline::pipeline().memoryCache().count(), 1);

    writePressure("50.00");
    source.poll();
    BackgroundWork::pool().waitForDone();
    EXPECT_EQ(AppIconLoader::cache().count(), 0);
    EXPECT_EQ(TulnArtworkPipeline::pipeline().memoryCache().count(), 0);
    EXPECT_EQ(AppIconLoader::nameCache().value(QStringLiteral("/a.desktop")), QStringLiteral("Alpha"));
}

} // namespace
