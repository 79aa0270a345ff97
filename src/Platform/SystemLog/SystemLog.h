#pragma once

#include <QByteArray>
#include <QMutex>
#include <QString>

#include <sys/types.h>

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
// waits for either: a hung journal must not stall the thread that logs, and
// neither may a fallback that is a pipe or a terminal nobody reads (a terminal
// after Ctrl+S, `corvane 2>&1 | less` left unread). Such a fallback is written
// through a non-blocking description of its own (the descriptor itself, shared
// with whoever started us, keeps its flags); a line it does not take is left out
// and counted, and the next line it takes is preceded by one telling how many
// were. Every text is written with its control characters escaped
// (LogText::escaped), so a record cannot forge lines or send terminal commands.
// Safe from any thread.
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

    // Lines the fallback did not take (it was full) since it last took one.
    [[nodiscard]] quint64 droppedLines() const;

private:
    // Writes `text` to the fallback without waiting; false when not all of it went.
    bool writeFallback(const QByteArray &text) const;
    // A descriptor of the fallback to write without waiting, and how (under m_lock).
    enum class Road { direct, socket, polled };
    int fallbackRoad(Road &road) const;

    QByteArray m_socketPath;
    int m_socket = -1;
    int m_fallback;
    mutable QMutex m_lock;
    // Under m_lock: our own non-blocking description of the fallback (a pipe or
    // terminal), opened again whenever the fallback turns out to be another file.
    mutable int m_ownFallback = -1;
    mutable dev_t m_ownDevice = 0;
    mutable ino_t m_ownInode = 0;
    mutable quint64 m_dropped = 0;
    mutable bool m_cutLine = false; // a line was written in part: the next starts on a line of its own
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
