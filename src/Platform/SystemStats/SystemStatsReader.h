#pragma once

#include <QDir>
#include <QString>

#include <optional>

// The machine's figures, read from the kernel's files: /sys/class/power_supply,
// /proc/meminfo, statvfs of the home folder, /proc/stat, /sys/class/net,
// /proc/loadavg, /proc/uptime, /sys/class/thermal and the numbered entries of
// /proc. Every root is injectable so tests read fixture trees. Each reader
// answers none when its source is missing or unreadable; none starts a process.
struct SystemStatsRoots {
    QString proc = QStringLiteral("/proc");
    QString sys = QStringLiteral("/sys");
    QString home = QDir::homePath();
};

struct BatteryReading {
    // The kernel's "capacity" (already a percentage), else the charge or energy
    // pair that yields one.
    std::optional<qint64> current;
    std::optional<qint64> maximum;
    // On mains power (an online mains or USB supply, or a battery that is
    // charging, full or held at its limit); none when nothing says.
    std::optional<bool> onMains;
};

struct MemoryReading {
    quint64 totalBytes = 0;
    quint64 usedBytes = 0; // MemTotal - MemAvailable
};

struct DiskReading {
    quint64 totalBytes = 0;
    quint64 freeBytes = 0; // available to an unprivileged user, as df shows it
};

// Cumulative processor time in clock ticks. irq, softirq and steal are time the
// processor was taken from us (counted as system); iowait is time it waited idle.
struct CpuTimes {
    quint64 user = 0;
    quint64 nice = 0;
    quint64 system = 0;
    quint64 idle = 0;
};

struct InterfaceBytes {
    quint64 received = 0;
    quint64 sent = 0;
};

// Thermal pressure: nominal 0, fair 1, serious 2, critical 3.
enum class ThermalLevel { nominal = 0, fair = 1, serious = 2, critical = 3 };

class SystemStatsReader {
public:
    explicit SystemStatsReader(SystemStatsRoots roots = {});

    // None when the machine lists no battery.
    [[nodiscard]] std::optional<BatteryReading> battery() const;
    [[nodiscard]] std::optional<MemoryReading> memory() const;
    [[nodiscard]] std::optional<DiskReading> disk() const;
    [[nodiscard]] std::optional<CpuTimes> cpuTimes() const;
    // Totals over the interfaces that are up and not loopback.
    [[nodiscard]] std::optional<InterfaceBytes> interfaceBytes() const;
    [[nodiscard]] std::optional<double> loadAverage1m() const;
    [[nodiscard]] std::optional<double> uptimeSeconds() const;
    // The hottest zone against its own trip points (passive: fair, hot: serious,
    // critical: critical); a zone without trip points against 75/85/95 °C.
    [[nodiscard]] std::optional<ThermalLevel> thermalLevel() const;
    [[nodiscard]] std::optional<qint64> processCount() const;
    // Processors this process may run on (what nproc prints), at least 1.
    [[nodiscard]] static int activeProcessorCount();

private:
    QString m_proc;
    QString m_sys;
    QString m_home;
};
