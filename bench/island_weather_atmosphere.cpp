// Frames per second and CPU of the weather backdrop, per mood, in the sizes the
// program shows it: the island's calendar card (400 x 148, compact, island
// quality) and a showcase preview (600 x 160, preview quality), and a paused
// island backdrop (which must draw nothing). The path follows the scene graph:
// run under Xvfb with QT_QPA_PLATFORM=xcb for the GPU path (llvmpipe), and with
// QT_QUICK_BACKEND=software (or offscreen) for the drawn path; the "gpu_path"
// counter says which one ran. Reduce motion is forced off.
#include "WindowFrames.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

const char *const kKinds[] = {"sun", "wind", "rain", "snow"};

// args: kind ordinal, 0 island / 1 preview / 2 paused island.
void BM_AtmosphereFrames(benchmark::State &state)
{
    const int kind = int(state.range(0));
    const int mode = int(state.range(1));
    const bool preview = mode == 1;
    const QSize size = preview ? QSize(600, 160) : QSize(400, 148);

    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.setColor(Qt::black);
    QQmlComponent component(view.engine());
    component.setData(QStringLiteral("import QtQuick\nimport Corvane\nWeatherAtmosphereCanvas { kind: %1; compact: %2; "
                                     "paused: %3; quality: %4; cornerRadius: 18 }")
                          .arg(kind)
                          .arg(preview ? "false" : "true", mode == 2 ? "true" : "false",
                               preview ? "WeatherAtmosphere.preview" : "WeatherAtmosphere.island")
                          .toUtf8(),
                      QUrl());
    auto *canvas = qobject_cast<QQuickItem *>(component.create());
    if (!canvas) {
        state.SkipWithError(qPrintable(component.errorString()));
        return;
    }
    view.setContent(QUrl(), &component, canvas);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(size);
    view.show();

    {
        // Let the window settle (first frames, shader loading).
        QEventLoop loop;
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    measureWindowFrames(state, view, 5000);
    state.counters["gpu_path"] = canvas->property("gpuShown").toBool() ? 1 : 0;
    state.SetLabel(std::string(kKinds[kind]) + (mode == 0 ? " island" : mode == 1 ? " preview" : " paused"));
}
BENCHMARK(BM_AtmosphereFrames)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1, 2}})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("CORVANE_REDUCE_MOTION", "0");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
