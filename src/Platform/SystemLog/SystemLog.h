#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// The system log: the systemd journal when one runs, else standard error.
namespace SystemLog {

enum class Type { debug, info, defaultType, error, fault };

// journald PRIORITY for a type (syslog levels).
int journalPriority(Type type);
QString typeName(Type type);

struct Entry {
    QString subsystem;
    QString category;
    Type type;
    QString text;
};

inline constexpr char kJournalSocket[] = "/run/systemd/journal/socket";

// Sends entries to a journal's socket in its native datagram form, and writes an
// entry the socket does not take at once (none listens, or its reader has fallen
// behind and the queue is full) as a line to a fallback file descriptor. Never
// waits for either: a hung journal must not stall the thread that logs. Every
// text is written with its control characters escaped (LogText::escaped), so a
// record cannot forge lines or send terminal commands. Safe from any thread.
class Writer {
public:
    explicit Writer(const QString &journalSocket = QString::fromLatin1(kJournalSocket), int fallbackFd = 2);
    ~Writer();
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    // Whether the journal took the entry (else it went to the fallback).
    bool write(const Entry &entry) const;

    // The datagram of an entry, as the journal reads it.
    static QByteArray datagram(const Entry &entry);
    // The line of an entry on the fallback, with its line feed.
    static QByteArray line(const Entry &entry);

private:
    QByteArray m_socketPath;
    int m_socket = -1;
    int m_fallback;
    bool m_fallbackIsSocket = false;
};

// Writes one entry through the Writer of the system's journal socket and
// standard error. Safe from any thread.
void write(const Entry &entry);

// True when a journal listens on its socket, so entries go to the journal.
bool journalAvailable();

// Tests capture entries here instead of the journal; pass an empty function to restore.
using Observer = std::function<void(const Entry &)>;
void setObserverForTesting(Observer observer);

} // namespace SystemLog
