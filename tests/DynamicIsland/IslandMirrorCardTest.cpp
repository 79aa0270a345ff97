#include "DynamicIsland/IslandMirrorModel.h"

#include "IslandCardHost.h"
#include "support/VideoFrames.h"

#include <QCameraDevice>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMediaDevices>
#include <QMimeData>

#include <atomic>

namespace {

struct CameraLog {
    std::atomic<int> made{0};
    std::atomic<bool> running{false};
};

// A camera as the platform layer would report it.
class RecordingCamera final : public CameraDevice {
public:
    explicit RecordingCamera(CameraLog &log) : m_log(log) { ++m_log.made; }
    bool open(FrameHandler) override { return true; }
    void start() override { m_log.running = true; }
    void stop() override { m_log.running = false; }
    [[nodiscard]] bool isRunning() const override { return m_log.running; }

private:
    CameraLog &m_log;
};

class MirrorCard : public ::testing::Test {
protected:
    TestAppSettings store;
    std::unique_ptr<AppState> state = makeQuietAppState(*store.prefs, store.clock);
    CameraLog log;
    std::unique_ptr<IslandMirrorModel> model = std::make_unique<IslandMirrorModel>();

    void SetUp() override
    {
        MirrorCameraService::Environment env;
        env.makeDevice = [this] { return std::make_unique<RecordingCamera>(log); };
        env.systemAccess = [] { return CameraDevice::Access::authorized; };
        model->setCameraEnvironment(env);
        model->setAppState(state.get());
        expand();
    }

    // Opens the island; its frame arrives at once.
    void expand()
    {
        state->performIslandEvent(IslandExpandEvent::forceExpand());
        state->frameMorphEnded(true);
    }

    // Lets the camera's queued work and its answers run.
    bool settled()
    {
        model->camera()->runOnSessionThread([] {});
        drainEvents();
        return true;
    }
};

// The camera runs exactly while the island is expanded on its home panel and
// access is granted; collapsing or opening a full panel turns it off at once.
TEST_F(MirrorCard, CameraRunsOnlyWhileExpandedOnHome)
{
    model->appear();
    ASSERT_TRUE(settled());
    EXPECT_EQ(model->authName(), QStringLiteral("authorized"));
    EXPECT_TRUE(log.running);
    EXPECT_TRUE(model->sessionRunning());

    state->setIslandPanel(IslandPanelMode::launchpad);
    ASSERT_TRUE(settled());
    EXPECT_FALSE(log.running);
    state->setIslandPanel(IslandPanelMode::home);
    ASSERT_TRUE(settled());
    EXPECT_TRUE(log.running);

    state->performIslandEvent(IslandExpandEvent::forceCollapse());
    ASSERT_TRUE(settled());
    EXPECT_FALSE(log.running) << "the camera light stays on after collapsing";
    EXPECT_FALSE(model->sessionRunning());

    expand();
    ASSERT_TRUE(settled());
    EXPECT_TRUE(log.running);
    model.reset(); // the card goes: the camera is off before this returns
    EXPECT_FALSE(log.running);
}

// A snapshot copies the newest frame, mirrored like the preview, and flashes
// for 0.25 s; without a frame nothing happens and the clipboard stays.
TEST_F(MirrorCard, SnapshotGoesToTheClipboardMirroredAndFlashes)
{
    model->appear();
    ASSERT_TRUE(settled());
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    EXPECT_FALSE(model->capturePhoto());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    EXPECT_FALSE(model->captureFlash());

    QImage picture(32, 16, QImage::Format_ARGB32);
    picture.fill(Qt::black);
    picture.setPixel(0, 0, qRgb(255, 0, 0));
    model->camera()->frameArrived(cameraFrameOf(picture));

    ASSERT_TRUE(model->capturePhoto());
    const QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_EQ(copied.size(), picture.size());
    EXPECT_EQ(QColor(copied.pixel(31, 0)), QColor(255, 0, 0)) << "mirrored by default";
    EXPECT_TRUE(model->captureFlash());
    store.clock.advance(std::chrono::milliseconds(250));
    EXPECT_FALSE(model->captureFlash());

    state->settings().setMirrorFlip(false);
    ASSERT_TRUE(model->capturePhoto());
    EXPECT_EQ(QColor(QGuiApplication::clipboard()->image().pixel(0, 0)), QColor(255, 0, 0));
}

// The card in the island on a machine without a camera: the placeholder says
// the camera cannot be opened, the controls stay (access is not the problem),
// and neither the card nor the camera layer makes a video output or a device,
// which would start the whole media stack to show nothing.
class MirrorCardWithoutCamera : public IslandCardHost {};

TEST_F(MirrorCardWithoutCamera, ShowsThatTheCameraCannotBeOpened)
{
    if (!QMediaDevices::videoInputs().isEmpty())
        GTEST_SKIP() << "this machine has a camera";
    host({IslandModuleID::mirror});
    ASSERT_TRUE(open(QStringLiteral("mirror")));
    QQuickItem *text = nullptr;
    EXPECT_TRUE(spinUntil(
        [&] {
            text = item(QStringLiteral("mirrorPlaceholderText"));
            return text && text->property("text").toString() == MirrorCameraService::cannotOpenError;
        },
        5000))
        << (text ? text->property("text").toString().toStdString() : "no placeholder");
    auto *model = cardObject<IslandMirrorModel>(QStringLiteral("mirror"), QStringLiteral("mirrorModel"));
    ASSERT_TRUE(model);
    EXPECT_EQ(model->authName(), QStringLiteral("authorized")) << "the controls show";
    EXPECT_FALSE(model->sessionRunning());
    QQuickItem *video = item(QStringLiteral("mirrorVideo"));
    ASSERT_TRUE(video);
    EXPECT_EQ(video->property("item").value<QObject *>(), nullptr);
    if (QDir(QStringLiteral("/dev")).entryList({QStringLiteral("video*")}, QDir::System).isEmpty()) {
        EXPECT_EQ(CameraDevice::system(), nullptr);
    }
}

} // namespace
