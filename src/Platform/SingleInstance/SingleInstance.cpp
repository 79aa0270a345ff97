#include "Platform/SingleInstance/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcInstance, "corvane.instance")

namespace {

const QByteArray kShowRequest = "show\n";

QString runtimeFolder(const QString &given)
{
    if (!given.isEmpty())
        return given;
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

} // namespace

SingleInstance::SingleInstance(const QString &runtimeDir, QObject *parent)
    : QObject(parent), m_socketPath(QDir(runtimeFolder(runtimeDir)).filePath(QStringLiteral("corvane.socket"))),
      m_lockPath(QDir(runtimeFolder(runtimeDir)).filePath(QStringLiteral("corvane.lock")))
{
}

SingleInstance::~SingleInstance()
{
    if (m_server) {
        m_server->close();
        QLocalServer::removeServer(m_socketPath);
    }
    // The file stays: removing it could let two later starts lock two different files.
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

bool SingleInstance::claim()
{
    if (m_server)
        return true;
    // The lock decides who is first; a crashed process holds none any more.
    if (takeLock())
        return listen();
    if (!askRunningInstance())
        qCWarning(lcInstance) << "Corvane is already running but did not answer";
    return false;
}

bool SingleInstance::takeLock()
{
    if (m_lockFd >= 0)
        return true;
    // A lock that lives as long as its process, with nothing written or synced to
    // disk (a lock file with our pid in it cost a sync that took up to a few
    // hundred milliseconds of the start on a busy disk).
    const int fd = ::open(QFile::encodeName(m_lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        qCWarning(lcInstance).noquote() << "cannot open the instance lock" << m_lockPath << ":"
                                        << qt_error_string(errno);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_lockFd = fd;
    return true;
}

bool SingleInstance::listen()
{
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(m_socketPath); // a socket file left by a crash
    if (!m_server->listen(m_socketPath)) {
        // Still the one instance (we hold the lock); only the "show" path is lost.
        qCWarning(lcInstance).noquote() << "cannot listen for later starts:" << m_server->errorString();
        return true;
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *peer = m_server->nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                // One short request line; anything else closes the connection.
                if (peer->bytesAvailable() < kShowRequest.size() && !peer->canReadLine())
                    return;
                const QByteArray line = peer->read(kShowRequest.size());
                peer->disconnectFromServer();
                if (line == kShowRequest)
                    Q_EMIT showRequested();
            });
        }
    });
    return true;
}

bool SingleInstance::askRunningInstance() const
{
    // The running instance may be between taking the lock and listening.
    QDeadlineTimer deadline(2000);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(m_socketPath);
        if (socket.waitForConnected(500)) {
            socket.write(kShowRequest);
            const bool sent = socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
            return sent;
        }
        QThread::msleep(50);
    }
    return false;
}
