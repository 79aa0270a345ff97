// Cost of one keystroke in the launchpad's search field with 2,000 scanned
// entries: the whole filter and sort that the panel and the launcher page run on
// every change of the query (target: under 5 ms). The index is built once per
// scan and measured apart.
#include "Services/IslandModules/LaunchpadQuery.h"

#include <QDateTime>

#include <benchmark/benchmark.h>

namespace {

QList<LaunchableApp> scanOf(int count)
{
    static const char *const words[] = {"Text",   "Editor",   "Terminal",   "Mail",    "Photo",  "Music",  "Video",
                                        "Notes",  "Calendar", "Files",      "Browser", "Office", "Writer", "Draw",
                                        "计算器", "终端",     "文本编辑器", "音乐",    "Éclair", "Zebra"};
    constexpr int wordCount = int(std::size(words));
    QList<LaunchableApp> apps;
    for (int i = 0; i < count; ++i) {
        LaunchableApp app;
        app.name = QString::fromUtf8(words[i % wordCount]) + QLatin1Char(' ') +
                   QString::fromUtf8(words[(i * 7 + 3) % wordCount]) + QLatin1Char(' ') + QString::number(i);
        app.bundlePath = QStringLiteral("/usr/share/applications/app%1.desktop").arg(i);
        app.kind = i % 9 == 0 ? LaunchableKind::folder : LaunchableKind::application;
        if (i % 5 != 0)
            app.lastOpened = app.dateModified = QDateTime::fromSecsSinceEpoch(1'700'000'000 + (i * 7919) % 100'000);
        app.sizeBytes = (i * 104'729) % 50'000;
        apps.append(app);
    }
    return apps;
}

// The keystrokes of typing "terminal" and then erasing it, one apply per change.
const QStringList kTyping = [] {
    QStringList steps;
    const QString word = QStringLiteral("terminal");
    for (int n = 1; n <= word.size(); ++n)
        steps << word.left(n);
    for (int n = word.size() - 1; n >= 0; --n)
        steps << word.left(n);
    return steps;
}();

void BM_Keystroke(benchmark::State &state)
{
    const auto sort = LaunchpadSortKey(state.range(0));
    const LaunchpadQuery::Index index(scanOf(2000));
    qsizetype step = 0;
    for (auto _ : state) {
        const QList<int> shown = index.apply(kTyping.at(step), LaunchpadKindFilter::all, sort);
        benchmark::DoNotOptimize(shown.size());
        step = (step + 1) % kTyping.size();
    }
    state.SetLabel(rawValue(sort).toStdString());
}
BENCHMARK(BM_Keystroke)->DenseRange(0, int(LaunchpadSortKey::size))->Unit(benchmark::kMicrosecond);

void BM_IndexOncePerScan(benchmark::State &state)
{
    const QList<LaunchableApp> apps = scanOf(2000);
    for (auto _ : state) {
        const LaunchpadQuery::Index index(apps);
        benchmark::DoNotOptimize(index.apps().size());
    }
}
BENCHMARK(BM_IndexOncePerScan)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
