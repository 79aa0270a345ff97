// Icon and name lookups for a launcher's worth of desktop entries: cold (empty
// caches, entries and icons read from disk) and warm (served from the caches,
// which must not read a single file).
#include "Services/Icons/AppIconLoader.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>

namespace {

constexpr int kEntries = 300;
constexpr double kIconSize = 56; // a 28-point view

// Filled once by writeDesktopTree() before the benchmarks run. The order matters: the warm
// benchmark takes the tail of this list as the entries loaded last.
QStringList g_paths;
// Raised by the file reader that main() installs. The benchmarks share it, so each sets it to zero
// before the part it counts.
std::atomic<qint64> g_reads = 0;

void writeIcon(const QString &path, int side, QRgb colour)
{
    // QImage::save() does not create missing folders, so the parent has to exist first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    image.save(path, "PNG");
}

// Half the entries name a theme icon, half an icon file, as installed applications do.
void writeDesktopTree(const QString &dataDir)
{
    const QString icons = dataDir + "/icons/hicolor";
    QDir().mkpath(icons);
    QFile index(icons + "/index.theme");
    index.open(QIODevice::WriteOnly);
    // Theme lookup searches only the folders named in Directories, so this entry must match the
    // folder the even-numbered icons are written to.
    index.write("[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n\n[48x48/apps]\nSize=48\nType=Threshold\n");
    index.close();
    QDir().mkpath(dataDir + "/applications");
    for (int i = 0; i < kEntries; ++i) {
        const QString name = QStringLiteral("bench-app-%1").arg(i);
        QString icon;
        // Even entries give a bare name to be resolved through the theme, odd ones an absolute
        // path. Entry 4 has Icon=bench-app-4, entry 5 the full path of pixmaps/bench-app-5.png.
        if (i % 2 == 0) {
            writeIcon(icons + "/48x48/apps/" + name + ".png", 48, qRgb(i % 256, 80, 160));
            icon = name;
        } else {
            icon = dataDir + "/pixmaps/" + name + ".png";
            writeIcon(icon, 128, qRgb(40, i % 256, 90));
        }
        const QString path = dataDir + "/applications/org.bench." + name + ".desktop";
        QFile entry(path);
        entry.open(QIODevice::WriteOnly);
        // The first arg() replaces both %1 marks with the number, the second puts the icon in %2.
        // With the icon last, a percent sign in its path is not expanded again.
        entry.write(QStringLiteral("[Desktop Entry]\nType=Application\nExec=true\nName=App %1\nName[zh_CN]=应用 %1\n"
                                   "Icon=%2\nCategories=Utility;\n")
                        .arg(i)
                        .arg(icon)
                        .toUtf8());
        g_paths << path;
    }
}

void resetCaches()
{
    AppIconLoader::cache().removeAll();
    AppIconLoader::nameCache().removeAll();
}

void BM_IconLoaderCold(benchmark::State &state)
{
    g_reads = 0;
    for (auto _ : state) {
        // Clearing is inside the timed loop, so its cost is part of the result.
        resetCaches();
        for (const QString &path : std::as_const(g_paths)) {
            benchmark::DoNotOptimize(AppIconLoader::nsImage(path, kIconSize));
            benchmark::DoNotOptimize(AppIconLoader::displayName(path));
        }
    }
    // An item is one entry, its icon and name lookups together.
    state.SetItemsProcessed(state.iterations() * kEntries);
    state.counters["file_reads_per_iteration"] = double(g_reads) / double(state.iterations());
}
BENCHMARK(BM_IconLoaderCold)->Unit(benchmark::kMillisecond);

// The icon cache holds 64 icons (the name cache 256), so the warm pass cycles
// 300 lookups over the most recently loaded 64 entries.
void BM_IconLoaderWarm(benchmark::State &state)
{
    resetCaches();
    for (const QString &path : std::as_const(g_paths)) {
        AppIconLoader::nsImage(path, kIconSize);
        AppIconLoader::displayName(path);
    }
    // With 64 cached icons this takes entries 236 to 299. The loop below wraps around them: 300
    // lookups are four full rounds and 44 more.
    const QStringList warm = g_paths.mid(kEntries - AppIconLoader::maxCacheEntries);
    // Reset only after the filling pass, whose reads are expected.
    g_reads = 0;
    for (auto _ : state) {
        for (int i = 0; i < kEntries; ++i) {
            const QString &path = warm[i % warm.size()];
            benchmark::DoNotOptimize(AppIconLoader::nsImage(path, kIconSize));
            benchmark::DoNotOptimize(AppIconLoader::displayName(path));
        }
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
    if (g_reads != 0)
        state.SkipWithError("warm lookups read files");
    if (AppIconLoader::cache().count() != AppIconLoader::maxCacheEntries)
        state.SkipWithError("warm lookups reloaded icons");
}
BENCHMARK(BM_IconLoaderWarm)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // Takes the benchmark flags out of argv before Qt sees the arguments.
    benchmark::Initialize(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A private desktop tree, set before GLib first reads the variables.
    QTemporaryDir root;
    const QString dataDir = root.filePath("data");
    qputenv("XDG_DATA_DIRS", dataDir.toLocal8Bit());
    qputenv("XDG_DATA_HOME", root.filePath("data-home").toLocal8Bit());
    // Declared after the temporary folder, so it is destroyed while the tree still exists.
    QGuiApplication app(argc, argv);
    writeDesktopTree(dataDir);
    QIcon::setThemeSearchPaths({dataDir + "/icons"});
    QIcon::setThemeName(QStringLiteral("hicolor"));
    // Counts each read, then passes it on to the loader's own readFile(), so the cold benchmark
    // still does real disk work.
    AppIconLoader::setFileReader([](const QString &path, qint64 maxBytes) {
        ++g_reads;
        return AppIconLoader::readFile(path, maxBytes);
    });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
