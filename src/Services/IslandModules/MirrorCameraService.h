#pragma once

#include "Platform/Camera/CameraDevice.h"
#include "Services/IslandModules/MirrorCameraAuth.h"

#include <QImage>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

// Where the mirror's camera and its access answer come from.
struct MirrorCameraEnvironment {
    std::function<std::unique_ptr<CameraDevice>()> makeDevice = [] { return CameraDevice::system(); };
    std::function<CameraDevice::Access()> systemAccess = [] { return CameraDevice::systemAccess(); };
};

// The camera behind the island's mirror card. The capture session is opened,
// started and stopped on the service's own thread ("tulnar.mirror.session"),
// which also receives the frames; the newest frame waits in one slot, shared
// with the GUI thread under a lock, for a snapshot and for the preview sink.
//
// Each start or stop request carries a generation, so a start's late answer
// never marks a session running after a later stop. The destructor stops
// capture and waits for it: the camera is off when the service is gone.
class MirrorCameraService : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString auth READ authName NOTIFY authChanged)
    Q_PROPERTY(bool isSessionRunning READ isSessionRunning NOTIFY isSessionRunningChanged)
    Q_PROPERTY(QString lastError READ lastErrorText NOTIFY lastErrorChanged)
    // Where the frames are shown: the card's video output's sink (a QVideoSink,
    // which only the camera module knows).
    Q_PROPERTY(QObject *previewSink READ previewSink WRITE setPreviewSink NOTIFY previewSinkChanged)

public:
    inline static const QString notAuthorizedError = QStringLiteral("摄像头未授权");
    inline static const QString cannotOpenError = QStringLiteral("无法打开摄像头");

    using Environment = MirrorCameraEnvironment;

    explicit MirrorCameraService(std::optional<MirrorCameraAuth> auth, Environment environment = {},
                                 QObject *parent = nullptr);
    ~MirrorCameraService() override;

    [[nodiscard]] MirrorCameraAuth currentSystemStatus() const;
    [[nodiscard]] MirrorCameraAuth auth() const { return m_auth; }
    [[nodiscard]] QString authName() const { return rawValue(m_auth); }
    [[nodiscard]] bool isSessionRunning() const { return m_isSessionRunning; }
    [[nodiscard]] std::optional<QString> lastError() const { return m_lastError; }
    [[nodiscard]] QString lastErrorText() const { return m_lastError.value_or(QString()); }
    [[nodiscard]] QObject *previewSink() const { return m_previewSink; }
    void setPreviewSink(QObject *sink);
    // Rises with every start and stop request.
    [[nodiscard]] quint64 generation() const { return m_generation; }

    void refreshAuth();
    // There is no access prompt on Linux: the answer is the system's, given on
    // the GUI thread. A grant only updates `auth`; whoever owns the rule for
    // running the camera decides whether it starts.
    void requestAccess(std::function<void(bool)> completion = {});
    void startIfPossible();
    void stop();

    // The newest frame as an image, mirrored left to right when asked; none
    // without a frame or when it cannot be converted.
    [[nodiscard]] std::optional<QImage> snapshot(bool mirrored) const;
    // The frame input: every delivered frame comes through here, from any thread.
    void frameArrived(const CameraFrame &frame);

    // Runs on the session thread and waits for it (tests).
    void runOnSessionThread(const std::function<void()> &work);

Q_SIGNALS:
    void authChanged();
    void isSessionRunningChanged();
    void lastErrorChanged();
    void previewSinkChanged();

private:
    void setAuth(MirrorCameraAuth auth);
    void setSessionRunning(bool running);
    void setLastError(std::optional<QString> error);
    void onSession(std::function<void()> work);
    void onGui(std::function<void()> work);
    void configureSessionIfNeeded(); // session thread
    void pushPreview();

    Environment m_environment;
    MirrorCameraAuth m_auth;
    bool m_isSessionRunning = false;
    std::optional<QString> m_lastError;
    quint64 m_generation = 0;
    QPointer<QObject> m_previewSink;

    QThread m_sessionThread;
    QObject *m_sessionContext = nullptr;
    // Session thread only.
    std::unique_ptr<CameraDevice> m_device;
    bool m_configured = false;

    mutable QMutex m_frameLock;
    CameraFrame m_lastFrame;
    std::atomic<bool> m_previewQueued{false};
};
