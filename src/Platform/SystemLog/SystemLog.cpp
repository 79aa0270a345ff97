#include "Platform/SystemLog/SystemLog.h"

#include "Foundation/Logging/LogFacade.h"

#include <QFile>
#include <QMutex>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <syslog.h>
#include <unistd.h>
#include <utility>

namespace SystemLog {
namespace {
QMutex observerLock;
Observer observer;

bool addressOf(const QByteArray &path, sockaddr_un &address)
{
    address = {};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || size_t(path.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return true;
}

// One field of the journal's native protocol: KEY=value and a line feed, or, for
// a value that holds a line feed, KEY, a line feed, the value's size as 64 bits
// little-endian, the value and a line feed.
void appendField(QByteArray &out, const char *key, const QByteArray &value)
{
    out.append(key);
    if (!value.contains('\n')) {
        out.append('=').append(value).append('\n');
        return;
    }
    out.append('\n');
    quint64 size = quint64(value.size());
    for (int i = 0; i < 8; ++i, size >>= 8)
        out.append(char(size & 0xff));
    out.append(value).append('\n');
}

} // namespace

int journalPriority(Type type)
{
    switch (type) {
    case Type::debug:
        return LOG_DEBUG;
    case Type::info:
        return LOG_INFO;
    case Type::defaultType:
        return LOG_NOTICE;
    case Type::error:
        return LOG_ERR;
    case Type::fault:
        return LOG_CRIT;
    }
    return LOG_NOTICE;
}

QString typeName(Type type)
{
    switch (type) {
    case Type::debug:
        return QStringLiteral("debug");
    case Type::info:
        return QStringLiteral("info");
    case Type::defaultType:
        return QStringLiteral("default");
    case Type::error:
        return QStringLiteral("error");
    case Type::fault:
        return QStringLiteral("fault");
    }
    return {};
}

Writer::Writer(const QString &journalSocket, int fallbackFd)
    : m_socketPath(QFile::encodeName(journalSocket)), m_fallback(fallbackFd)
{
    // Unconnected: each entry is sent to the path, so a journal that restarts (a
    // new socket at the same path) is found again.
    m_socket = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
}

Writer::~Writer()
{
    if (m_socket >= 0)
        ::close(m_socket);
    if (m_ownFallback >= 0)
        ::close(m_ownFallback);
}

quint64 Writer::droppedLines() const
{
    QMutexLocker lock(&m_lock);
    return m_dropped;
}

int Writer::fallbackRoad(Road &road) const
{
    // Asked at every line: whoever started us (or a child after fork) may have
    // put another file in its place.
    struct stat st {};
    if (::fstat(m_fallback, &st) != 0)
        return -1;
    road = Road::direct;
    // A regular file takes what is written without waiting for a reader.
    if (S_ISREG(st.st_mode))
        return m_fallback;
    // Standard error may itself lead to the journal (a stream socket, under a
    // session manager): sent without waiting.
    if (S_ISSOCK(st.st_mode)) {
        road = Road::socket;
        return m_fallback;
    }
    if (m_ownFallback >= 0 && m_ownDevice == st.st_dev && m_ownInode == st.st_ino)
        return m_ownFallback;
    if (m_ownFallback >= 0)
        ::close(m_ownFallback);
    // A pipe, FIFO or terminal: opened again through /proc, which gives a
    // description of our own whose O_NONBLOCK touches nobody else's.
    const QByteArray path = "/proc/self/fd/" + QByteArray::number(m_fallback);
    m_ownFallback = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat own {};
    if (m_ownFallback >= 0 && (::fstat(m_ownFallback, &own) != 0 || own.st_dev != st.st_dev ||
                               own.st_ino != st.st_ino)) {
        ::close(m_ownFallback);
        m_ownFallback = -1;
    }
    if (m_ownFallback < 0) {
        // No /proc (or no reader on a FIFO): asked before each write instead.
        road = Road::polled;
        return m_fallback;
    }
    m_ownDevice = st.st_dev;
    m_ownInode = st.st_ino;
    return m_ownFallback;
}

bool Writer::writeFallback(const QByteArray &text) const
{
    Road road = Road::direct;
    const int fd = fallbackRoad(road);
    if (fd < 0)
        return false;
    qsizetype done = 0;
    while (done < text.size()) {
        qsizetype chunk = text.size() - done;
        if (road == Road::polled) {
            // Room for a pipe's atomic write, or nothing is written.
            pollfd ready{fd, POLLOUT, 0};
            if (::poll(&ready, 1, 0) != 1 || (ready.revents & POLLOUT) == 0 || (ready.revents & (POLLERR | POLLHUP)))
                break;
            chunk = std::min<qsizetype>(chunk, PIPE_BUF);
        }
        const ssize_t n = road == Road::socket
                              ? ::send(fd, text.constData() + done, size_t(chunk), MSG_DONTWAIT | MSG_NOSIGNAL)
                              : ::write(fd, text.constData() + done, size_t(chunk));
        if (n > 0)
            done += n;
        else if (n < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    if (done > 0 && done < text.size())
        m_cutLine = true;
    return done == text.size();
}

QByteArray Writer::datagram(const Entry &entry)
{
    QByteArray out;
    appendField(out, "MESSAGE", LogText::escaped(entry.text).toUtf8());
    appendField(out, "PRIORITY", QByteArray::number(journalPriority(entry.type)));
    appendField(out, "SYSLOG_IDENTIFIER", QByteArrayLiteral("corvane"));
    appendField(out, "CORVANE_LOG_SUBSYSTEM", LogText::escaped(entry.subsystem).toUtf8());
    appendField(out, "CORVANE_LOG_CATEGORY", LogText::escaped(entry.category).toUtf8());
    return out;
}

QByteArray Writer::line(const Entry &entry)
{
    return "corvane [" + LogText::escaped(entry.subsystem).toUtf8() + ':' + LogText::escaped(entry.category).toUtf8() +
           "] " + typeName(entry.type).toUtf8() + ": " + LogText::escaped(entry.text).toUtf8() + '\n';
}

bool Writer::write(const Entry &entry) const
{
    sockaddr_un address{};
    if (m_socket >= 0 && addressOf(m_socketPath, address)) {
        const QByteArray bytes = datagram(entry);
        // Not waiting: a full queue (a journal that does not read) refuses the
        // entry with EAGAIN, and so does a missing socket with ENOENT.
        const ssize_t sent = ::sendto(m_socket, bytes.constData(), size_t(bytes.size()), MSG_DONTWAIT | MSG_NOSIGNAL,
                                      reinterpret_cast<const sockaddr *>(&address), sizeof(address));
        if (sent == bytes.size())
            return true;
    }
    // One line at a time, so lines from several threads do not mix.
    QByteArray text = line(entry);
    QMutexLocker lock(&m_lock);
    if (m_dropped > 0)
        text.prepend("corvane [log] standard error did not take the " + QByteArray::number(m_dropped) +
                     (m_dropped == 1 ? " line" : " lines") + " before this one\n");
    if (std::exchange(m_cutLine, false))
        text.prepend('\n');
    if (writeFallback(text))
        m_dropped = 0;
    else
        ++m_dropped;
    return false;
}

bool journalAvailable()
{
    // A socket file can outlive its daemon: ask whether anyone listens.
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    const bool listening = addressOf(QByteArray(kJournalSocket), address) &&
                           ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
    ::close(fd);
    return listening;
}

void setObserverForTesting(Observer o)
{
    QMutexLocker lock(&observerLock);
    observer = std::move(o);
}

void write(const Entry &entry)
{
    {
        QMutexLocker lock(&observerLock);
        if (observer) {
            observer(entry);
            return;
        }
    }
    static const Writer system;
    system.write(entry);
}

} // namespace SystemLog
