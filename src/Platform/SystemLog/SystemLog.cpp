#include "Platform/SystemLog/SystemLog.h"

#include "Foundation/Logging/LogFacade.h"

#include <QFile>
#include <QMutex>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <syslog.h>
#include <unistd.h>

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
    // Standard error may itself lead to the journal (a stream socket, under a
    // session manager): that one is written without waiting too.
    struct stat st {};
    m_fallbackIsSocket = ::fstat(m_fallback, &st) == 0 && S_ISSOCK(st.st_mode);
}

Writer::~Writer()
{
    if (m_socket >= 0)
        ::close(m_socket);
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
    // One call for the whole line, so lines from several threads do not mix.
    const QByteArray text = line(entry);
    ssize_t written = 0;
    do {
        written = m_fallbackIsSocket
                      ? ::send(m_fallback, text.constData(), size_t(text.size()), MSG_DONTWAIT | MSG_NOSIGNAL)
                      : ::write(m_fallback, text.constData(), size_t(text.size()));
    } while (written < 0 && errno == EINTR);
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
