// Time from asking the photos loader for previews to the answer on the GUI
// thread, with eight 4000 x 3000 JPEG photos in the Pictures folder: the scan,
// eight reduced decodes and the hand-back.
#include "Services/Photos/IslandPhotoLoader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void BM_TimeToFirstPhotos(benchmark::State &state)
{
    QTemporaryDir dir;
    QImage photo(4000, 3000, QImage::Format_RGB32);
    for (int i = 0; i < 8; ++i) {
        // Busy pictures, so the JPEG decoder has real work.
        QPainter painter(&photo);
        for (int y = 0; y < 3000; y += 50)
            painter.fillRect(0, y, 4000, 50, QColor::fromHsv((y / 50 * 17 + i * 40) % 360, 180, 200));
        painter.end();
        photo.save(QDir(dir.path()).filePath(QStringLiteral("photo%1.jpg").arg(i)), "JPG", 90);
    }
    const IslandPhotoLoader::Environment environment{&PhotoLibrary::system(), dir.path(), 320};
    QObject context;
    for (auto _ : state) {
        QElapsedTimer clock;
        QEventLoop answered;
        qsizetype count = 0;
        clock.start();
        IslandPhotoLoader::loadPreviews(
            8, &context,
            [&](const QList<IslandPhotoItem> &items, IslandPhotoAccess) {
                count = items.size();
                answered.quit();
            },
            environment);
        answered.exec();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        if (count != 8)
            state.SkipWithError("not all eight photos came back");
    }
}
BENCHMARK(BM_TimeToFirstPhotos)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
