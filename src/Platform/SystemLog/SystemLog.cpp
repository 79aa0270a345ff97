#include "Platform/SystemLog/SystemLog.h"

#include <QMutex>

#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <syslog.h>
#include <unistd.h>

#define SD_JOURNAL_SUPPRESS_LOCATION
#include <systemd/sd-journal.h>

namespace SystemLog {
namespace {
QMutex observerLock;
Observer observer;

constexpr char kJournalSocket[] = "/run/systemd/journal/socket";

// sd_journal_send reports success when the journal's socket does not exist at
// all (it drops the entry silently); any other failure to reach it is reported.
bool journalSocketExists()
{
    return ::access(kJournalSocket, F_OK) == 0;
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

bool journalAvailable()
{
    // A socket file can outlive its daemon: ask whether anyone listens.
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, kJournalSocket, sizeof(address.sun_path) - 1);
    const bool listening = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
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
    const QByteArray text = entry.text.toUtf8();
    const QByteArray subsystem = entry.subsystem.toUtf8();
    const QByteArray category = entry.category.toUtf8();
    if (journalSocketExists()) {
        const int rc = sd_journal_send("MESSAGE=%s", text.constData(), "PRIORITY=%d", journalPriority(entry.type),
                                       "SYSLOG_IDENTIFIER=corvane", "CORVANE_LOG_SUBSYSTEM=%s", subsystem.constData(),
                                       "CORVANE_LOG_CATEGORY=%s", category.constData(), nullptr);
        if (rc >= 0)
            return;
    }
    std::fprintf(stderr, "corvane [%s:%s] %s: %s\n", subsystem.constData(), category.constData(),
                 typeName(entry.type).toUtf8().constData(), text.constData());
}

} // namespace SystemLog
