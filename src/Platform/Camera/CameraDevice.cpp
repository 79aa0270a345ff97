#include "Platform/Camera/CameraDevice.h"

#include "Platform/Camera/CameraModule.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

QStringList videoNodes()
{
    return QDir(QStringLiteral("/dev")).entryList({QStringLiteral("video*")}, QDir::System);
}

} // namespace

CameraDevice::Access CameraDevice::systemAccess()
{
    const QStringList nodes = videoNodes();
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
    // No video device, no camera: the camera module would load Qt Multimedia,
    // GStreamer and the sound server's client only to find none.
    if (videoNodes().isEmpty())
        return nullptr;
    const CameraModule::Interface *module = CameraModule::get();
    return module ? module->makeDevice() : nullptr;
}
