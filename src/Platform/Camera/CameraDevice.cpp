#include "Platform/Camera/CameraDevice.h"

#include <QCamera>
#include <QCameraDevice>
#include <QDir>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoSink>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

class QtCameraDevice final : public CameraDevice {
public:
    bool open(QVideoSink *sink) override
    {
        const QCameraDevice device = QMediaDevices::defaultVideoInput();
        if (device.isNull())
            return false;
        m_camera = std::make_unique<QCamera>(device);
        if (const auto format = smallestFormat(device))
            m_camera->setCameraFormat(*format);
        m_session.setCamera(m_camera.get());
        m_session.setVideoSink(sink);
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

    QMediaCaptureSession m_session;
    std::unique_ptr<QCamera> m_camera;
};

} // namespace

CameraDevice::Access CameraDevice::systemAccess()
{
    const QStringList nodes = QDir(QStringLiteral("/dev")).entryList({QStringLiteral("video*")}, QDir::System);
    bool refused = false;
    for (const QString &node : nodes) {
        const int fd =
            ::open(QFile::encodeName(QStringLiteral("/dev/") + node).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
            return Access::authorized;
        }
        refused = refused || errno == EACCES || errno == EPERM;
    }
    return refused ? Access::denied : Access::authorized;
}

std::unique_ptr<CameraDevice> CameraDevice::system()
{
    return std::make_unique<QtCameraDevice>();
}
