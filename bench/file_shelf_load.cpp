// Loading a full shelf (128 entries) at start: the time the GUI thread spends
// building the store, and, apart from it, the time until the disk's facts of
// every entry have been read on the pool and applied. The entries are stored
// without their facts, so every one is read from the disk.
#include "Platform/Preferences/PreferencesDomain.h"
#include "Stores/FileStagingStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>

namespace {

struct Shelf {
    QTemporaryDir prefsDir;
    QTemporaryDir files;
    PreferencesDomain domain{prefsDir.path()};

    Shelf()
    {
        QJsonArray array;
        for (int i = 0; i < FileStagingStore::maxItems; ++i) {
            const QString path = files.filePath(QStringLiteral("file-%1.txt").arg(i));
            QFile f(path);
            if (f.open(QIODevice::WriteOnly))
                f.write(QByteArray(i * 10, 'x'));
            array.append(QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                     {"path", path},
                                     {"name", path.section('/', -1)},
                                     {"addedAt", 700000000.0 + i}});
        }
        domain.set(FileStagingStore::kStorageKey, QJsonDocument(array).toJson(QJsonDocument::Compact));
    }
};

void settle(FileStagingStore &store)
{
    while (store.readingDisk())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

// GUI-thread time: construction only; the disk is read elsewhere.
void BM_ShelfLoadGuiThread(benchmark::State &state)
{
    Shelf shelf;
    for (auto _ : state) {
        auto store = std::make_unique<FileStagingStore>(shelf.domain);
        benchmark::DoNotOptimize(store->items().size());
        state.PauseTiming();
        settle(*store);
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShelfLoadGuiThread)->Unit(benchmark::kMicrosecond);

// Until all 128 entries carry their facts from the disk.
void BM_ShelfLoadUntilFactsApplied(benchmark::State &state)
{
    Shelf shelf;
    for (auto _ : state) {
        FileStagingStore store(shelf.domain);
        settle(store);
        benchmark::DoNotOptimize(store.totalSizeBytes());
    }
}
BENCHMARK(BM_ShelfLoadUntilFactsApplied)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
