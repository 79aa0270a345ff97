/*
 * Runs a camera on a thread of its own and passes its newest frame to a preview sink. Start and
 * stop requests post device work to a context object that lives on that thread, and results return
 * through onGui, where the properties change. Frames take a separate path: frameArrived puts one
 * into a locked slot and queues pushPreview, which copies it out and shows it. An opened device is
 * kept across stops until the service is destroyed.
 */
#include "Services/IslandModules/MirrorCameraService.h"

#include "Foundation/Logging/TulnLog.h"
#include "Platform/Camera/CameraModule.h"

#include <QCoreApplication>

MirrorCameraService::MirrorCameraService(std::optional<MirrorCameraAuth> auth, Environment environment, QObject *parent)
    : QObject(parent), m_environment(std::move(environment)), m_auth(MirrorCameraAuth::notDetermined)
{
    // The argument of value_or is evaluated either way, so the system is asked even when a state
    // is passed in.
    m_auth = auth.value_or(currentSystemStatus());
    m_sessionThread.setObjectName(QStringLiteral("tulnar.mirror.session"));
    // Created without a parent, because an object with a parent cannot be moved to another thread.
    m_sessionContext = new QObject;
    m_sessionContext->moveToThread(&m_sessionThread);
    m_sessionThread.start();
}

MirrorCameraService::~MirrorCameraService()
{
    ++m_generation;
    // Synchronously: the camera is closed before the service's memory goes, and
    // its light with it.
    runOnSessionThread([this] {
        // Session work queued earlier has run by now, as events for one receiver arrive in order,
        // so no pending start can turn the camera on again afterwards.
        if (m_device && m_device->isRunning())
            m_device->stop();
        m_device.reset();
        delete m_sessionContext;
        m_sessionContext = nullptr;
    });
    m_sessionThread.quit();
    // quit only asks the event loop to end; a QThread must not be destroyed while it still runs.
    m_sessionThread.wait();
}

MirrorCameraAuth MirrorCameraService::currentSystemStatus() const
{
    return m_environment.systemAccess() == CameraDevice::Access::authorized ? MirrorCameraAuth::authorized
                                                                            : MirrorCameraAuth::denied;
}

void MirrorCameraService::setAuth(MirrorCameraAuth auth)
{
    // As in the two setters below, an unchanged value returns early, so the signal marks a real
    // change.
    if (auth == m_auth)
        return;
    m_auth = auth;
    Q_EMIT authChanged();
}

void MirrorCameraService::setSessionRunning(bool running)
{
    if (running == m_isSessionRunning)
        return;
    m_isSessionRunning = running;
    Q_EMIT isSessionRunningChanged();
}

void MirrorCameraService::setLastError(std::optional<QString> error)
{
    if (error == m_lastError)
        return;
    m_lastError = std::move(error);
    Q_EMIT lastErrorChanged();
}

void MirrorCameraService::setPreviewSink(QObject *sink)
{
    if (sink == m_previewSink)
        return;
    m_previewSink = sink;
    Q_EMIT previewSinkChanged();
    // Shows a frame that is already waiting at once, instead of leaving a new sink blank until the
    // next one.
    pushPreview();
}

void MirrorCameraService::onSession(std::function<void()> work)
{
    QMetaObject::invokeMethod(m_sessionContext, std::move(work), Qt::QueuedConnection);
}

void MirrorCameraService::onGui(std::function<void()> work)
{
    // The service outlives every piece of session work (its destructor waits for
    // the thread), so `this` is a safe receiver.
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

void MirrorCameraService::runOnSessionThread(const std::function<void()> &work)
{
    // Must not be called from the session thread, which would wait for itself forever. Once the
    // destructor has cleared the context, the call does nothing.
    if (m_sessionContext)
        QMetaObject::invokeMethod(m_sessionContext, work, Qt::BlockingQueuedConnection);
}

void MirrorCameraService::refreshAuth()
{
    setAuth(currentSystemStatus());
}

void MirrorCameraService::requestAccess(std::function<void(bool)> completion)
{
    const bool granted = currentSystemStatus() == MirrorCameraAuth::authorized;
    // The call is queued on the application object, so completion is still called if the service
    // is destroyed first; the guard then skips only the state change.
    const QPointer<MirrorCameraService> guard(this);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [guard, granted, completion = std::move(completion)] {
            if (guard)
                guard->setAuth(granted ? MirrorCameraAuth::authorized : MirrorCameraAuth::denied);
            if (completion)
                completion(granted);
        },
        Qt::QueuedConnection);
}

void MirrorCameraService::startIfPossible()
{
    refreshAuth();
    if (m_auth != MirrorCameraAuth::authorized) {
        setLastError(notAuthorizedError);
        return;
    }
    // The number travels by value and is compared only back on the GUI side. If this start takes 1
    // and a stop raises it to 2, the answer carrying 1 is dropped.
    const quint64 generation = ++m_generation;
    onSession([this, generation] {
        configureSessionIfNeeded();
        // Opening failed, and configureSessionIfNeeded has already posted the error.
        if (!m_configured)
            return;
        if (!m_device->isRunning())
            m_device->start();
        const bool running = m_device->isRunning();
        onGui([this, generation, running] {
            // A stop or a newer start came after this one: its word is the last.
            if (generation == m_generation)
                setSessionRunning(running);
        });
    });
}

void MirrorCameraService::stop()
{
    ++m_generation;
    onSession([this] {
        if (m_device && m_device->isRunning())
            m_device->stop();
        // Emptied after the device's stop, not before: a frame delivered in between would fill the
        // slot again.
        QMutexLocker lock(&m_frameLock);
        m_lastFrame.reset();
    });
    // Set without waiting for the session thread; the raised generation keeps an earlier start
    // from turning it back to true.
    setSessionRunning(false);
}

// Opens the device once. A failure drops it and leaves m_configured false, so the next start tries
// again.
void MirrorCameraService::configureSessionIfNeeded()
{
    if (m_configured)
        return;
    m_device = m_environment.makeDevice();
    if (!m_device || !m_device->open([this](const CameraFrame &frame) { frameArrived(frame); })) {
        m_device.reset();
        TulnLog::island().notice(QStringLiteral("The camera could not be opened"));
        onGui([this] { setLastError(cannotOpenError); });
        return;
    }
    m_configured = true;
    onGui([this] { setLastError(std::nullopt); });
}

void MirrorCameraService::frameArrived(const CameraFrame &frame)
{
    {
        QMutexLocker lock(&m_frameLock);
        m_lastFrame = frame;
    }
    // One preview update in flight at a time: a slow GUI thread skips frames
    // instead of queueing them.
    if (!m_previewQueued.exchange(true))
        onGui([this] { pushPreview(); });
}

void MirrorCameraService::pushPreview()
{
    // Cleared before the slot is read, so a frame arriving from here on queues another update.
    // Cleared after the read, the flag could swallow the newest frame's request.
    m_previewQueued = false;
    if (!m_previewSink)
        return;
    CameraFrame frame;
    {
        // Only the copy happens under the lock, so a slow show does not hold up frameArrived.
        QMutexLocker lock(&m_frameLock);
        frame = m_lastFrame;
    }
    if (const CameraModule::Interface *module = frame ? CameraModule::get() : nullptr)
        module->show(m_previewSink, frame);
}

std::optional<QImage> MirrorCameraService::snapshot(bool mirrored) const
{
    CameraFrame frame;
    {
        QMutexLocker lock(&m_frameLock);
        frame = m_lastFrame;
    }
    const CameraModule::Interface *module = frame ? CameraModule::get() : nullptr;
    if (!module)
        return std::nullopt;
    // Converted from the local copy, again outside the lock.
    QImage image = module->toImage(frame);
    if (image.isNull())
        return std::nullopt;
    return mirrored ? image.mirrored(true, false) : image;
}
