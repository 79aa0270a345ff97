// The cost of one visualizer frame as the island draws it: the bands of the
// engine and their drawing into a bitmap the size of the expanded island (full
// variant, 32 bands) and of the compact bar's strip (compact, 28 bands), per
// style. At 20 frames a second, 1 ms per frame is 2 % of one core.
// Also the blurred artwork backdrop, rendered once per artwork and size.

#include "Services/MusicVisuals/AlbumArtBackdrop.h"
#include "Services/MusicVisuals/MusicVisualizerEngine.h"
#include "Services/MusicVisuals/MusicVisualizerPainter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

void Frame(benchmark::State &state)
{
    const auto style = IslandVisualizerStyle(state.range(0));
    const bool compact = state.range(1) == 1;
    const QSize size = compact ? QSize(392, 30) : QSize(760, 256);
    const int count = compact ? 28 : 32;
    QImage target(size, QImage::Format_ARGB32_Premultiplied);
    double t = 0;
    for (auto _ : state) {
        const auto bands = MusicVisualizerEngine::bands(t, 245, true, QStringLiteral("夜航星|不才"), count);
        target.fill(Qt::transparent);
        QPainter p(&target);
        if (!compact)
            MusicVisualizerPainter::paintGlow(p, QSizeF(size), style, QColor(120, 90, 240), bands);
        MusicVisualizerPainter::paint(p, QSizeF(size), style, QColor(120, 90, 240), bands, compact);
        t += 0.05;
    }
    state.SetLabel(rawValue(style).toStdString() + (compact ? " compact" : " full"));
}

void Backdrop(benchmark::State &state)
{
    QImage art(480, 480, QImage::Format_RGB32);
    art.fill(QColor(200, 80, 120));
    const QSize size = state.range(0) == 1 ? QSize(420, 32) : QSize(760, 256);
    AlbumArtBackdrop::Look look;
    look.blurRadius = state.range(0) == 1 ? 18 : 42;
    for (auto _ : state)
        benchmark::DoNotOptimize(AlbumArtBackdrop::render(art, QColor(200, 80, 120), size, 1, look));
    state.SetLabel(state.range(0) == 1 ? "compact bar" : "expanded island");
}

} // namespace

BENCHMARK(Frame)->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(Backdrop)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv); // fonts and painting need the GUI application
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
