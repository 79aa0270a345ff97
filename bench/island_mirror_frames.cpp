// CPU of the process while the mirror shows live frames: a test source delivers
// 320 x 240 BGRA frames at 30 per second on its own thread into the camera
// service's frame input, which hands them to a 126 x 96 video output, the
// card's preview. Reported as percent of one core over the run.
#include "DynamicIsland/IslandMirrorModel.h"
#include "Modules/Camera/QtCameraFrames.h"
#include "Platform/LaunchAtLogin/LaunchAtLogin.h"
#include "Platform/Preferences/PreferencesDomain.h"
#include "Stores/AppSettings.h"
#include "Stores/AppState.h"
#include "WindowFrames.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QVideoFrameFormat>

#include <benchmark/benchmark.h>

namespace {


// A camera that is always there; the frames come from the test source.
class TestSourceCamera final : public CameraDevice {
public:
    // The handler is ignored because frames do not come through the device: the timer below passes
    // them to the camera service directly. Returning true reports a successful open.
    bool open(FrameHandler) override { return true; }
    void start() override { m_running = true; }
    void stop() override { m_running = false; }
    [[nodiscard]] bool isRunning() const override { return m_running; }

private:
    bool m_running = false;
};

// Draws a gradient that shifts with n. For n = 8, the pixel at x = 10, y = 20 gets red 18, green
// 40 and blue 8, that is 0xff122808. Green wraps to 0 at row 128, since y * 2 is cut to eight
// bits.
QVideoFrame testFrame(int n)
{
    QVideoFrame frame(QVideoFrameFormat(QSize(320, 240), QVideoFrameFormat::Format_BGRA8888));
    frame.map(QVideoFrame::WriteOnly);
    for (int y = 0; y < 240; ++y) {
        // Rows are addressed by bytesPerLine because a frame may pad them beyond 320 * 4 bytes.
        auto *line = reinterpret_cast<quint32 *>(frame.bits(0) + y * frame.bytesPerLine(0));
        for (int x = 0; x < 320; ++x)
            line[x] = 0xff000000u | quint32((x + n) & 0xff) << 16 | quint32((y * 2) & 0xff) << 8 | quint32(n & 0xff);
    }
    frame.unmap();
    return frame;
}

void BM_MirrorShowingFrames(benchmark::State &state)
{
    QTemporaryDir dir;
    PreferencesDomain prefs(dir.filePath(QStringLiteral("prefs")));
    PreferencesDomain standard(dir.filePath(QStringLiteral("standard")));
    LaunchAtLogin launchAtLogin(dir.filePath(QStringLiteral("autostart")));
    AppSettings settings(prefs, AppSettings::defaultPrefix, AppSettingsEnvironment{&standard, nullptr, &launchAtLogin});
    AppState app(settings);
    settings.setIslandExpanded(true);

    QQuickView view;
    QQmlComponent component(view.engine());
    component.setData("import QtQuick\nimport QtMultimedia\nVideoOutput { width: 126; height: 96; "
                      "fillMode: VideoOutput.PreserveAspectCrop }",
                      QUrl());
    auto *output = qobject_cast<QQuickItem *>(component.create());
    if (!output) {
        state.SkipWithError(qPrintable(component.errorString()));
        return;
    }
    // An item made by create() has no visual parent, and without one the window would not draw it.
    output->setParentItem(view.contentItem());
    view.resize(146, 148);
    view.show();

    IslandMirrorModel mirror;
    MirrorCameraService::Environment env;
    // The device factory and the access answer are replaced before appear(), so the run depends on
    // neither a real camera nor a permission.
    env.makeDevice = [] { return std::make_unique<TestSourceCamera>(); };
    env.systemAccess = [] { return CameraDevice::Access::authorized; };
    mirror.setCameraEnvironment(env);
    mirror.setAppState(&app);
    mirror.setPreviewSink(output->property("videoSink").value<QObject *>());
    mirror.appear();

    // The frames are built ahead so that filling pixels does not count as CPU of the mirror. With
    // n from 0 to 232 in steps of 8, each differs from its neighbour.
    QList<CameraFrame> frames;
    for (int n = 0; n < 30; ++n)
        frames.append(QtCameraFrames::wrap(testFrame(n * 8)));
    QThread source;
    QTimer tick;
    // 33 ms gives about 30 frames a second, so the 30 frames repeat roughly every second. A coarse
    // timer could drift by some percent.
    tick.setInterval(33);
    tick.setTimerType(Qt::PreciseTimer);
    tick.moveToThread(&source);
    int n = 0;
    // The lambda runs on the source thread, where tick lives, so n needs no lock: nothing else
    // touches it once the thread has started.
    QObject::connect(
        &tick, &QTimer::timeout, &tick, [&] { mirror.camera()->frameArrived(frames[n++ % frames.size()]); },
        Qt::DirectConnection);
    // A QTimer must be started in the thread it lives in, which this connection ensures.
    QObject::connect(&source, &QThread::started, &tick, qOverload<>(&QTimer::start));
    source.start();

    measureWindowFrames(state, view, 5000);
    // Blocks until the timer has stopped in its own thread, so no handler is still using mirror or
    // frames when they are destroyed. It must come before quit(), since the call needs that
    // thread's event loop to answer.
    QMetaObject::invokeMethod(&tick, &QTimer::stop, Qt::BlockingQueuedConnection);
    source.quit();
    // Destroying a QThread that is still running aborts the program, hence the wait.
    source.wait();
}
BENCHMARK(BM_MirrorShowingFrames)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
