#pragma once

#include "Foundation/Runtime/Clock.h"
#include "Services/IslandModules/MirrorCameraService.h"
#include "Stores/AppState.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>

// The mirror card's camera and passing state (zoom, snapshot flash). The card
// owns one camera service; it runs only while the island is expanded, its frame
// at rest, access granted and the home panel shown, and stops when any of
// these ends or the card goes.
class IslandMirrorModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppState *appState READ appState WRITE setAppState NOTIFY appStateChanged)
    Q_PROPERTY(QString auth READ authName NOTIFY cameraChanged)
    Q_PROPERTY(bool sessionRunning READ sessionRunning NOTIFY cameraChanged)
    Q_PROPERTY(QString placeholderText READ placeholderText NOTIFY cameraChanged)
    Q_PROPERTY(QString accessButtonText READ accessButtonText NOTIFY cameraChanged)
    Q_PROPERTY(double zoom READ zoom NOTIFY zoomChanged)
    Q_PROPERTY(bool captureFlash READ captureFlash NOTIFY captureFlashChanged)

public:
    static constexpr std::chrono::milliseconds flashHold{250};

    explicit IslandMirrorModel(QObject *parent = nullptr);
    ~IslandMirrorModel() override;

    [[nodiscard]] AppState *appState() const { return m_appState; }
    void setAppState(AppState *state);
    // Where the camera comes from; the system's by default (tests set their own first).
    void setCameraEnvironment(MirrorCameraService::Environment environment) { m_environment = std::move(environment); }
    [[nodiscard]] MirrorCameraService *camera() const { return m_camera.get(); }

    [[nodiscard]] QObject *previewSink() const { return m_previewSink; }
    void setPreviewSink(QObject *sink);
    // The card's video output (its "videoSink" is where frames are shown).
    Q_INVOKABLE void attachPreview(QObject *videoOutput);
    [[nodiscard]] QString authName() const;
    [[nodiscard]] bool sessionRunning() const;
    [[nodiscard]] QString placeholderText() const;
    [[nodiscard]] QString accessButtonText() const;
    [[nodiscard]] double zoom() const { return m_zoom; }
    [[nodiscard]] bool captureFlash() const { return m_captureFlash; }

    // The card came on screen / left it.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();
    // The camera rule: run exactly while expanded, at rest, authorized and on home.
    Q_INVOKABLE void syncCameraSession();
    Q_INVOKABLE void requestAccess();
    Q_INVOKABLE void cycleZoom();
    // The whole newest frame onto the clipboard (mirrored with the preview);
    // nothing happens without a frame.
    Q_INVOKABLE bool capturePhoto();

Q_SIGNALS:
    void appStateChanged();
    void previewSinkChanged();
    void cameraChanged();
    void zoomChanged();
    void captureFlashChanged();

private:
    void ensureCamera();
    void setCaptureFlash(bool on);

    QPointer<AppState> m_appState;
    MirrorCameraService::Environment m_environment;
    std::unique_ptr<MirrorCameraService> m_camera;
    QPointer<QObject> m_previewSink;
    bool m_shown = false;
    double m_zoom = 1;
    bool m_captureFlash = false;
};
