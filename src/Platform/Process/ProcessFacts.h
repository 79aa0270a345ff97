#pragma once

#include <QString>

#include <optional>

// Facts about one process, read from its /proc entry (the root is injectable for
// tests). Never runs a subprocess. Every reader answers "unknown" (empty or none)
// for a process that is gone or not ours to read.
class ProcessFacts {
public:
    explicit ProcessFacts(QString procRoot = QStringLiteral("/proc"));

    // Resident set size (VmRSS of <pid>/status) in kilobytes.
    [[nodiscard]] std::optional<qint64> residentKilobytes(qint64 pid) const;
    // The same in megabytes (KiB / 1024); 0 when unknown.
    [[nodiscard]] double residentMemoryMB(qint64 pid) const;

    // The program file (<pid>/exe), without the kernel's " (deleted)" mark.
    [[nodiscard]] QString executablePath(qint64 pid) const;
    // The kernel's short command name (<pid>/comm).
    [[nodiscard]] QString commandName(qint64 pid) const;
    // The desktop file GIO recorded when it launched this very process
    // (GIO_LAUNCHED_DESKTOP_FILE with a matching GIO_LAUNCHED_DESKTOP_FILE_PID);
    // nothing else of the environment is kept.
    [[nodiscard]] QString launchedDesktopFile(qint64 pid) const;

private:
    [[nodiscard]] QString entry(qint64 pid, const char *name) const;
    QString m_procRoot;
};
