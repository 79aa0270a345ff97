#pragma once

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

// Writes one entry. Safe from any thread.
void write(const Entry &entry);

// True when a journal listens on its socket, so entries go to the journal.
bool journalAvailable();

// Tests capture entries here instead of the journal; pass an empty function to restore.
using Observer = std::function<void(const Entry &)>;
void setObserverForTesting(Observer observer);

} // namespace SystemLog
