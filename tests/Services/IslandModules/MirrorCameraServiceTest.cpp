#include "Services/IslandModules/MirrorCameraService.h"

#include "support/EventLoop.h"
#include "support/VideoFrames.h"

#include <QCameraDevice>
#include <QMediaDevices>
#include <QPainter>
#include <QVideoFrameFormat>

#include <gtest/gtest.h>

#include <atomic>

namespace {

// A camera as the platform layer would report it, recording what was asked of it.
struct CameraLog {
    std::atomic<int> made{0};
    std::atomic<int> starts{0};
    std::atomic<int> stops{0};
    std::atomic<bool> running{false};
    std::atomic<bool> alive{false};
};

class RecordingCamera final : public CameraDevice {
public:
    explicit RecordingCamera(CameraLog &log) : m_log(log)
    {
        ++m_log.made;
        m_log.alive = true;
    }
    ~RecordingCamera() override { m_log.alive = false; }
    bool open(FrameHandler) override { return true; }
    void start() override
    {
        ++m_log.starts;
        m_log.running = true;
    }
    void stop() override
    {
        ++m_log.stops;
        m_log.running = false;
    }
    [[nodiscard]] bool isRunning() const override { return m_log.running; }

private:
    CameraLog &m_log;
};

MirrorCameraService::Environment recording(CameraLog &log,
                                           CameraDevice::Access access = CameraDevice::Access::authorized)
{
    MirrorCameraService::Environment env;
    env.makeDevice = [&log] { return std::make_unique<RecordingCamera>(log); };
    env.systemAccess = [access] { return access; };
    return env;
}

// Left and right differ everywhere: a gradient with a block in one corner.
QImage asymmetricPicture()
{
    QImage picture(64, 48, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 4, y * 5, 255 - x * 2));
    QPainter(&picture).fillRect(2, 2, 10, 8, Qt::white);
    return picture;
}

bool samePixels(const QImage &a, const QImage &b)
{
    return a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

// Frames fed through the frame input make the snapshot: the picture itself, or
// its exact left-right flip when mirrored. Before a frame, and once a stop has
// been handled, there is nothing to snap.
TEST(MirrorCameraService, SnapshotIsTheNewestFrameAndItsMirrorIsAHorizontalFlip)
{
    CameraLog log;
    MirrorCameraService camera(std::nullopt, recording(log));
    EXPECT_FALSE(camera.snapshot(false));
    const QImage picture = asymmetricPicture();
    camera.frameArrived(cameraFrameOf(QImage(8, 8, QImage::Format_ARGB32)));
    camera.frameArrived(cameraFrameOf(picture));

    const std::optional<QImage> plain = camera.snapshot(false);
    const std::optional<QImage> mirrored = camera.snapshot(true);
    ASSERT_TRUE(plain && mirrored);
    EXPECT_TRUE(samePixels(*plain, picture));
    EXPECT_EQ(mirrored->size(), picture.size());
    EXPECT_TRUE(samePixels(*mirrored, picture.mirrored(true, false)));
    EXPECT_FALSE(samePixels(*mirrored, picture));

    camera.stop();
    camera.runOnSessionThread([] {});
    EXPECT_FALSE(camera.snapshot(false));
}

// Without a camera device the start fails with the configuration message, the
// session stays off, and every further start tries again.
TEST(MirrorCameraService, NoCameraDeviceFailsWithItsMessageAndRetries)
{
    if (!QMediaDevices::videoInputs().isEmpty())
        GTEST_SKIP() << "this machine has a camera";
    std::atomic<int> tries{0};
    MirrorCameraService::Environment env;
    env.makeDevice = [&tries] {
        ++tries;
        return CameraDevice::system();
    };
    env.systemAccess = [] { return CameraDevice::systemAccess(); };
    MirrorCameraService camera(std::nullopt, env);
    EXPECT_EQ(camera.auth(), MirrorCameraAuth::authorized) << "no device is not a refusal";
    camera.startIfPossible();
    ASSERT_TRUE(spinUntil([&] { return camera.lastError() == MirrorCameraService::cannotOpenError; }));
    EXPECT_FALSE(camera.isSessionRunning());
    camera.startIfPossible();
    camera.runOnSessionThread([] {});
    EXPECT_EQ(tries, 2);
}

// Refused access: the start says so and never reaches the camera. A grant only
// changes the state; it starts nothing by itself.
TEST(MirrorCameraService, AccessDecidesTheStateButNeverStartsTheCamera)
{
    CameraLog log;
    std::atomic<CameraDevice::Access> access = CameraDevice::Access::denied;
    MirrorCameraService::Environment env = recording(log);
    env.systemAccess = [&access] { return access.load(); };
    MirrorCameraService camera(std::nullopt, env);
    EXPECT_EQ(camera.auth(), MirrorCameraAuth::denied);
    camera.startIfPossible();
    camera.runOnSessionThread([] {});
    EXPECT_EQ(camera.lastError(), MirrorCameraService::notAuthorizedError);
    EXPECT_EQ(log.made, 0);

    access = CameraDevice::Access::authorized;
    std::optional<bool> granted;
    camera.requestAccess([&](bool g) { granted = g; });
    EXPECT_FALSE(granted) << "answered inside the call";
    ASSERT_TRUE(spinUntil([&] { return granted.has_value(); }));
    EXPECT_TRUE(*granted);
    EXPECT_EQ(camera.auth(), MirrorCameraAuth::authorized);
    camera.runOnSessionThread([] {});
    drainEvents();
    EXPECT_EQ(log.made, 0);
    EXPECT_FALSE(camera.isSessionRunning());
}

// Every request carries a generation: a start whose answer arrives after a
// later stop leaves the session marked off; configuration happens once.
TEST(MirrorCameraService, LateStartAnswerNeverOverridesALaterStop)
{
    CameraLog log;
    MirrorCameraService camera(std::nullopt, recording(log));
    const quint64 before = camera.generation();
    camera.startIfPossible();
    camera.runOnSessionThread([] {}); // the start has run; its answer waits in the GUI queue
    camera.stop();
    EXPECT_EQ(camera.generation(), before + 2);
    drainEvents();
    camera.runOnSessionThread([] {});
    drainEvents();
    EXPECT_FALSE(camera.isSessionRunning());
    EXPECT_FALSE(log.running);

    camera.startIfPossible();
    camera.startIfPossible();
    ASSERT_TRUE(spinUntil([&] { return camera.isSessionRunning(); }));
    EXPECT_EQ(log.made, 1) << "configured once";
    EXPECT_EQ(log.starts, 2) << "a running session is not started again";
}

// The service outlives its card by nothing: destroying it stops capture and
// closes the camera before the destructor returns, without the event loop.
TEST(MirrorCameraService, DestructorStopsCaptureSynchronously)
{
    CameraLog log;
    auto camera = std::make_unique<MirrorCameraService>(std::nullopt, recording(log));
    camera->startIfPossible();
    camera->runOnSessionThread([] {});
    ASSERT_TRUE(log.running);
    camera.reset();
    EXPECT_FALSE(log.running);
    EXPECT_FALSE(log.alive);
}

} // namespace
