#include "Platform/SingleInstance/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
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
    m_retry.setSingleShot(true);
    m_retry.setInterval(retryAfterErrorMs);
    connect(&m_retry, &QTimer::timeout, this, [this] {
        if (m_listenFd < 0)
            listen();
        else if (m_peers.size() < maxPeers)
            m_notifier->setEnabled(true); // the queue is still there; the notifier fires if it holds a peer
    });
}

SingleInstance::~SingleInstance()
{
    if (m_listenFd >= 0) {
        stopListening();
        QFile::remove(m_socketPath);
    }
    // The file stays: removing it could let two later starts lock two different files.
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

bool SingleInstance::claim()
{
    if (m_claimed)
        return true;
    // The lock decides who is first; a crashed process holds none any more.
    if (takeLock()) {
        m_claimed = true;
        listen();
        return true;
    }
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
    // Bound under a name of our own, made private, then moved over the public
    // name: a later start never finds a socket it may not use, and a socket file
    // left by a crash is replaced in the same step.
    const QByteArray finalPath = QFile::encodeName(m_socketPath);
    const QByteArray boundPath = finalPath + ".new";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const auto fail = [this](const char *what, int fd) {
        qCWarning(lcInstance).noquote() << "cannot listen for later starts:" << what << qt_error_string(errno);
        if (fd >= 0)
            ::close(fd);
        m_retry.start(); // still the one instance (we hold the lock); try again later
        return false;
    };
    if (size_t(boundPath.size()) >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return fail("path", -1);
    }
    std::memcpy(address.sun_path, boundPath.constData(), size_t(boundPath.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return fail("socket", fd);
    ::unlink(boundPath.constData());
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        return fail("bind", fd);
    if (::chmod(boundPath.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(fd, SOMAXCONN) != 0 ||
        ::rename(boundPath.constData(), finalPath.constData()) != 0) {
        ::unlink(boundPath.constData());
        return fail("listen", fd);
    }
    m_listenFd = fd;
    m_notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &SingleInstance::acceptPeers);
    m_notifier->setEnabled(m_peers.size() < maxPeers);
    return true;
}

void SingleInstance::stopListening()
{
    m_notifier.reset();
    if (m_listenFd >= 0)
        ::close(m_listenFd);
    m_listenFd = -1;
}

void SingleInstance::acceptPeers()
{
    while (m_peers.size() < maxPeers) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0) {
            adopt(fd);
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return;
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
            // Out of descriptors or memory: the waiting peers stay queued in the
            // kernel and are taken once a peer has gone or after a pause.
            qCWarning(lcInstance).noquote() << "cannot take a later start now:" << qt_error_string(errno);
            m_notifier->setEnabled(false);
            m_retry.start();
            return;
        }
        qCWarning(lcInstance).noquote() << "listening for later starts failed:" << qt_error_string(errno);
        stopListening();
        listen();
        return;
    }
    // Served to the cap: the queue waits until one of them goes.
    m_notifier->setEnabled(false);
}

void SingleInstance::adopt(int fd)
{
    auto *peer = new QLocalSocket(this);
    if (!peer->setSocketDescriptor(fd, QLocalSocket::ConnectedState, QIODevice::ReadWrite)) {
        ::close(fd);
        delete peer;
        return;
    }
    m_peers.insert(peer);
    // One short request line, at once; a peer that keeps silent is dropped.
    auto *deadline = new QTimer(peer);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, this, [this, peer] { peerGone(peer); });
    deadline->start(peerTimeoutMs);
    connect(peer, &QLocalSocket::disconnected, this, [this, peer] { peerGone(peer); });
    connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
        // One short request line; anything else closes the connection.
        if (peer->bytesAvailable() < kShowRequest.size() && !peer->canReadLine())
            return;
        const bool shown = peer->read(kShowRequest.size()) == kShowRequest;
        peerGone(peer);
        if (shown)
            Q_EMIT showRequested();
    });
}

void SingleInstance::peerGone(QLocalSocket *peer)
{
    if (!m_peers.remove(peer))
        return; // already gone: its timer, its line and its hang-up may all come
    peer->disconnect(this);
    peer->abort();
    peer->deleteLater();
    if (m_notifier && !m_retry.isActive())
        m_notifier->setEnabled(true);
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
