#include "Modules/Camera/QtCameraFrames.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoSink>

#include <optional>

namespace QtCameraFrames {
namespace {

class QtCameraDevice final : public CameraDevice {
public:
    bool open(FrameHandler onFrame) override
    {
        const QCameraDevice device = QMediaDevices::defaultVideoInput();
        if (device.isNull())
            return false;
        // Frames arrive on the capture pipeline's own thread; the handler takes them there.
        QObject::connect(
            &m_sink, &QVideoSink::videoFrameChanged, &m_sink,
            [onFrame = std::move(onFrame)](const QVideoFrame &frame) { onFrame(wrap(frame)); }, Qt::DirectConnection);
        m_camera = std::make_unique<QCamera>(device);
        if (const auto format = smallestFormat(device))
            m_camera->setCameraFormat(*format);
        m_session.setCamera(m_camera.get());
        m_session.setVideoSink(&m_sink);
        return m_camera->error() == QCamera::NoError;
    }
    void start() override
    {
        if (m_camera)
            m_camera->start();
    }
    void stop() override
    {
        if (m_camera)
            m_camera->stop();
    }
    [[nodiscard]] bool isRunning() const override { return m_camera && m_camera->isActive(); }

private:
    static std::optional<QCameraFormat> smallestFormat(const QCameraDevice &device)
    {
        std::optional<QCameraFormat> best;
        for (const QCameraFormat &format : device.videoFormats()) {
            const QSize size = format.resolution();
            if (size.width() < 252 || size.height() < 192 || format.minFrameRate() > 30)
                continue;
            if (!best ||
                qint64(size.width()) * size.height() < qint64(best->resolution().width()) * best->resolution().height())
                best = format;
        }
        return best;
    }

    QVideoSink m_sink;
    QMediaCaptureSession m_session;
    std::unique_ptr<QCamera> m_camera;
};

} // namespace

CameraFrame wrap(const QVideoFrame &frame)
{
    return std::make_shared<const QVideoFrame>(frame);
}

QVideoFrame unwrap(const CameraFrame &frame)
{
    return frame ? *static_cast<const QVideoFrame *>(frame.get()) : QVideoFrame();
}

QImage toImage(const CameraFrame &frame)
{
    return unwrap(frame).toImage();
}

void show(QObject *videoSink, const CameraFrame &frame)
{
    auto *sink = qobject_cast<QVideoSink *>(videoSink);
    if (const QVideoFrame shown = unwrap(frame); sink && shown.isValid())
        sink->setVideoFrame(shown);
}

std::unique_ptr<CameraDevice> makeDevice()
{
    return std::make_unique<QtCameraDevice>();
}

} // namespace QtCameraFrames
