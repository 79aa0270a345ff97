#include "support/PrivateSessionBus.h"

#include <QCoreApplication>
#include <QProcess>

namespace PrivateSessionBus {
namespace {

QProcess *daemonProcess = nullptr;
QString busAddress;

void stopDaemon()
{
    if (!daemonProcess)
        return;
    daemonProcess->kill();
    daemonProcess->waitForFinished(2000);
    delete daemonProcess;
    daemonProcess = nullptr;
}

} // namespace

bool ensure()
{
    if (!busAddress.isEmpty())
        return true;
    daemonProcess = new QProcess;
    daemonProcess->setProgram(QStringLiteral("dbus-daemon"));
    daemonProcess->setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                                 QStringLiteral("--print-address=1")});
    daemonProcess->start();
    if (!daemonProcess->waitForStarted(3000) || !daemonProcess->waitForReadyRead(3000)) {
        stopDaemon();
        return false;
    }
    busAddress = QString::fromUtf8(daemonProcess->readLine()).trimmed();
    if (busAddress.isEmpty()) {
        stopDaemon();
        return false;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", busAddress.toUtf8());
    qAddPostRoutine(stopDaemon);
    return true;
}

QString address()
{
    return busAddress;
}

} // namespace PrivateSessionBus
