/*
 * Decides when a mirror camera may run and turns its state into texts for the card. Changes in the
 * app state, its settings or the camera's authorization, as well as appear(), lead to
 * syncCameraSession(), which judges start or stop afresh from current values. The camera is
 * created on the first appear() or requestAccess(), so the getters also answer without one.
 */
#include "DynamicIsland/IslandMirrorModel.h"

#include "Services/IslandModules/PhotoPager.h"

#include <QClipboard>
#include <QGuiApplication>

IslandMirrorModel::IslandMirrorModel(QObject *parent) : QObject(parent) {}

IslandMirrorModel::~IslandMirrorModel() = default;

void IslandMirrorModel::setAppState(AppState *state)
{
    if (state == m_appState)
        return;
    if (m_appState) {
        disconnect(m_appState, nullptr, this, nullptr);
        // The settings are a sender of their own, so dropping the app state's connections alone
        // would leave the old settings still driving the camera.
        disconnect(&m_appState->settings(), nullptr, this, nullptr);
    }
    m_appState = state;
    if (m_appState) {
        connect(&m_appState->settings(), &AppSettings::islandExpandedChanged, this,
                &IslandMirrorModel::syncCameraSession);
        connect(m_appState, &AppState::islandFrameAnimatingChanged, this, &IslandMirrorModel::syncCameraSession);
        connect(m_appState, &AppState::islandPanelModeChanged, this, &IslandMirrorModel::syncCameraSession);
    }
    Q_EMIT appStateChanged();
}

void IslandMirrorModel::ensureCamera()
{
    if (m_camera)
        return;
    // m_environment is read only here, so a different environment has to be set before the first
    // appear() or requestAccess().
    m_camera = std::make_unique<MirrorCameraService>(std::nullopt, m_environment);
    // The sink may have been attached before the camera existed; setPreviewSink() could then only
    // remember it.
    m_camera->setPreviewSink(m_previewSink);
    connect(m_camera.get(), &MirrorCameraService::authChanged, this, [this] {
        Q_EMIT cameraChanged();
        // Access granted while the card is already shown starts the session from here, without
        // another appear().
        syncCameraSession();
    });
    connect(m_camera.get(), &MirrorCameraService::isSessionRunningChanged, this, &IslandMirrorModel::cameraChanged);
    connect(m_camera.get(), &MirrorCameraService::lastErrorChanged, this, &IslandMirrorModel::cameraChanged);
    Q_EMIT cameraChanged();
}

void IslandMirrorModel::setPreviewSink(QObject *sink)
{
    if (sink == m_previewSink)
        return;
    m_previewSink = sink;
    if (m_camera)
        m_camera->setPreviewSink(sink);
    Q_EMIT previewSinkChanged();
}

void IslandMirrorModel::attachPreview(QObject *videoOutput)
{
    // A null output, or an object without a "videoSink" property, yields a null sink and so
    // detaches the preview.
    setPreviewSink(videoOutput ? videoOutput->property("videoSink").value<QObject *>() : nullptr);
}

QString IslandMirrorModel::authName() const
{
    return m_camera ? m_camera->authName() : rawValue(MirrorCameraAuth::notDetermined);
}

bool IslandMirrorModel::sessionRunning() const
{
    return m_camera && m_camera->auth() == MirrorCameraAuth::authorized && m_camera->isSessionRunning();
}

QString IslandMirrorModel::placeholderText() const
{
    if (m_camera && m_camera->auth() == MirrorCameraAuth::denied)
        return QStringLiteral("无权限");
    // No camera at all says so, instead of an empty mirror that never lights up.
    if (m_camera && m_camera->lastError() == MirrorCameraService::cannotOpenError)
        return MirrorCameraService::cannotOpenError;
    return QStringLiteral("镜子");
}

QString IslandMirrorModel::accessButtonText() const
{
    if (!m_camera)
        return {};
    switch (m_camera->auth()) {
    case MirrorCameraAuth::notDetermined:
        return QStringLiteral("开启摄像头");
    case MirrorCameraAuth::denied:
    case MirrorCameraAuth::restricted:
        return QStringLiteral("重试授权");
    case MirrorCameraAuth::authorized:
        break;
    }
    return {};
}

void IslandMirrorModel::appear()
{
    ensureCamera();
    // Set before refreshAuth(), so that a sync caused by an authorization change is not turned
    // away by the m_shown test. The explicit sync below covers the case where authorization stays
    // the same.
    m_shown = true;
    m_camera->refreshAuth();
    syncCameraSession();
}

void IslandMirrorModel::disappear()
{
    // With m_shown cleared, later signals cannot restart the session. The stop is called directly
    // because syncCameraSession() returns early for a hidden card.
    m_shown = false;
    if (m_camera)
        m_camera->stop();
}

void IslandMirrorModel::syncCameraSession()
{
    if (!m_camera || !m_shown || !m_appState)
        return;
    // While the frame animates this stops the camera; when the animation ends,
    // islandFrameAnimatingChanged leads back here and the session starts if the other conditions
    // still hold.
    if (m_appState->settings().islandExpanded() && !m_appState->islandFrameAnimating() &&
        m_camera->auth() == MirrorCameraAuth::authorized && m_appState->islandPanelMode() == IslandPanelMode::home)
        m_camera->startIfPossible();
    else
        m_camera->stop();
}

void IslandMirrorModel::requestAccess()
{
    ensureCamera();
    m_camera->requestAccess();
}

void IslandMirrorModel::cycleZoom()
{
    m_zoom = MirrorZoom::next(m_zoom);
    Q_EMIT zoomChanged();
}

void IslandMirrorModel::setCaptureFlash(bool on)
{
    if (on == m_captureFlash)
        return;
    m_captureFlash = on;
    Q_EMIT captureFlashChanged();
}

bool IslandMirrorModel::capturePhoto()
{
    if (!m_camera || !m_appState)
        return false;
    // Without a frame the method returns false before the clipboard or the flash is touched.
    const std::optional<QImage> image = m_camera->snapshot(m_appState->settings().mirrorFlip());
    if (!image)
        return false;
    QGuiApplication::clipboard()->setImage(*image);
    setCaptureFlash(true);
    m_appState->clock().schedule(flashHold, this, [this] { setCaptureFlash(false); });
    return true;
}
