#include "Platform/SingleInstance/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

Q_LOGGING_CATEGORY(lcInstance, "corvane.instance")

namespace {

const QByteArray kShowRequest = "show\n";

// Peers taken from the queue in one go before the event loop has its turn.
constexpr int kAcceptsPerTurn = 64;

QString runtimeFolder(const QString &given)
{
    if (!given.isEmpty())
        return given;
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

} // namespace

// A peer whose request line has not come in full yet. Its notifier and timer are
// children of the instance, deleted later when the peer goes: it may go from
// inside their own signals.
struct SingleInstance::Peer {
    int fd = -1;
    QByteArray received;
    QSocketNotifier *readable = nullptr;
    QTimer *deadline = nullptr;

    ~Peer()
    {
        delete readable;
        delete deadline;
        if (fd >= 0)
            ::close(fd);
    }
};

SingleInstance::SingleInstance(const QString &runtimeDir, QObject *parent)
    : QObject(parent), m_socketPath(QDir(runtimeFolder(runtimeDir)).filePath(QStringLiteral("corvane.socket"))),
      m_lockPath(QDir(runtimeFolder(runtimeDir)).filePath(QStringLiteral("corvane.lock")))
{
    m_retry.setSingleShot(true);
    m_retry.setInterval(retryAfterErrorMs);
    connect(&m_retry, &QTimer::timeout, this, [this] {
        if (m_listenFd < 0)
            listen();
        else
            m_notifier->setEnabled(true); // the queue is still there; the notifier fires if it holds a peer
    });
}

SingleInstance::~SingleInstance()
{
    m_peers.clear();
    m_inotifyNotifier.reset();
    if (m_inotifyFd >= 0)
        ::close(m_inotifyFd);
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
    watchSocketFile();
    return true;
}

void SingleInstance::watchSocketFile()
{
    struct stat made {};
    if (::lstat(QFile::encodeName(m_socketPath).constData(), &made) != 0)
        return;
    m_socketDevice = made.st_dev;
    m_socketInode = made.st_ino;
    if (m_inotifyFd < 0) {
        m_inotifyFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_inotifyFd < 0) {
            qCWarning(lcInstance).noquote()
                << "cannot watch the socket file; a removed one is not made again:" << qt_error_string(errno);
            return;
        }
        m_inotifyNotifier = std::make_unique<QSocketNotifier>(m_inotifyFd, QSocketNotifier::Read);
        connect(m_inotifyNotifier.get(), &QSocketNotifier::activated, this, &SingleInstance::socketFileChanged);
    }
    if (m_socketWatch >= 0)
        ::inotify_rm_watch(m_inotifyFd, m_socketWatch); // fails when the old file is gone: nothing to do then
    // A removal or a rename over it changes the file's link count (IN_ATTRIB).
    m_socketWatch = ::inotify_add_watch(m_inotifyFd, QFile::encodeName(m_socketPath).constData(),
                                        IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_DONT_FOLLOW);
    if (m_socketWatch < 0)
        qCWarning(lcInstance).noquote() << "cannot watch the socket file:" << qt_error_string(errno);
}

void SingleInstance::socketFileChanged()
{
    alignas(inotify_event) char events[4096];
    while (::read(m_inotifyFd, events, sizeof events) > 0) {
    }
    if (m_listenFd < 0)
        return; // listening anew is already due
    struct stat now {};
    if (::lstat(QFile::encodeName(m_socketPath).constData(), &now) == 0 && now.st_dev == m_socketDevice &&
        now.st_ino == m_socketInode)
        return; // still ours (its mode or times changed)
    // Removed or replaced (a cleaner of the runtime folder, another program):
    // later starts would find nobody. Those already queued are still served.
    qCWarning(lcInstance).noquote() << "the socket file" << m_socketPath << "went away; listening anew";
    acceptPeers();
    stopListening();
    listen();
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
    for (int taken = 0; taken < kAcceptsPerTurn && m_listenFd >= 0; ++taken) {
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
            // kernel and are taken after a pause.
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
    // More may wait: the notifier fires again on the next turn.
}

void SingleInstance::adopt(int fd)
{
    m_peers.push_back(std::make_unique<Peer>());
    Peer *peer = m_peers.back().get();
    peer->fd = fd;
    // A later start writes its line as it connects: mostly it is here already.
    if (!hear(peer))
        return;
    peer->readable = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(peer->readable, &QSocketNotifier::activated, this, [this, peer] { hear(peer); });
    peer->deadline = new QTimer(this);
    peer->deadline->setSingleShot(true);
    connect(peer->deadline, &QTimer::timeout, this, [this, peer] { drop(peer); });
    peer->deadline->start(peerTimeoutMs);
    // Over the cap the peer silent longest goes, unless its line has come meanwhile.
    while (qsizetype(m_peers.size()) > maxPeers) {
        Peer *oldest = m_peers.front().get();
        if (hear(oldest))
            drop(oldest);
    }
}

bool SingleInstance::hear(Peer *peer)
{
    Heard heard = Heard::nothingYet;
    while (heard == Heard::nothingYet) {
        char buffer[16];
        const qsizetype wanted = kShowRequest.size() - peer->received.size();
        const ssize_t n = ::recv(peer->fd, buffer, size_t(wanted), MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true; // more to come
        if (n <= 0) {
            heard = Heard::other; // hung up, or the connection failed
            break;
        }
        peer->received.append(buffer, n);
        // One short request line; anything else closes the connection.
        if (!kShowRequest.startsWith(peer->received))
            heard = Heard::other;
        else if (peer->received.size() == kShowRequest.size())
            heard = Heard::showRequest;
    }
    drop(peer);
    if (heard == Heard::showRequest)
        Q_EMIT showRequested();
    return false;
}

void SingleInstance::drop(Peer *peer)
{
    const auto it =
        std::find_if(m_peers.begin(), m_peers.end(), [peer](const auto &held) { return held.get() == peer; });
    if (it == m_peers.end())
        return;
    if (peer->readable) {
        peer->readable->setEnabled(false);
        std::exchange(peer->readable, nullptr)->deleteLater();
    }
    if (peer->deadline) {
        peer->deadline->stop();
        std::exchange(peer->deadline, nullptr)->deleteLater();
    }
    m_peers.erase(it); // closes the connection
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
