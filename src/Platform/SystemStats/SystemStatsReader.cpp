/*
 * Turns small kernel text files into typed figures. Helpers read a file into a stack buffer and
 * parse it as trimmed text, an integer, a leading number or a meminfo line, and the reader's
 * methods build paths from the roots and combine the results. Disk space and the processor count
 * come from system calls instead. No result is kept between calls, so processor times and
 * interface bytes are running totals, and a caller needs two readings to get a rate.
 */
#include "Platform/SystemStats/SystemStatsReader.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// The files read here are a few hundred bytes; a stack buffer and plain read()
// keep one heavy sample well under a millisecond.
constexpr size_t kBufferSize = 8192;

// Reads at most kBufferSize - 1 bytes of `path`, zero-terminated; -1 on failure.
ssize_t readSmall(const QByteArray &path, char *buffer)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    ssize_t total = 0;
    // One read may return only part of a file, so reading goes on until end of file or a full
    // buffer.
    for (;;) {
        const ssize_t n = ::read(fd, buffer + total, kBufferSize - 1 - size_t(total));
        if (n < 0) {
            ::close(fd);
            return -1;
        }
        // A longer file is cut at 8191 bytes and still counts as read, leaving one byte for the
        // terminator. /proc/stat grows with the number of processors, but cpuTimes needs only its
        // first line.
        if (n == 0 || size_t(total + n) >= kBufferSize - 1) {
            total += n;
            break;
        }
        total += n;
    }
    ::close(fd);
    buffer[total] = '\0';
    return total;
}

std::optional<QByteArray> readTrimmed(const QByteArray &path)
{
    char buffer[kBufferSize];
    const ssize_t n = readSmall(path, buffer);
    if (n < 0)
        return std::nullopt;
    // Kernel files end their value with a line feed; without trimming, comparisons such as ==
    // "Battery" would fail.
    return QByteArray(buffer, int(n)).trimmed();
}

std::optional<qint64> readInteger(const QByteArray &path)
{
    const auto text = readTrimmed(path);
    if (!text)
        return std::nullopt;
    bool ok = false;
    // The whole text must be a decimal number: "42" passes, while "42 kB" or an empty file gives
    // none.
    const qint64 value = text->toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// The first number of a file such as /proc/loadavg ("0.52 0.58 ...").
std::optional<double> readLeadingNumber(const QByteArray &path)
{
    char buffer[kBufferSize];
    if (readSmall(path, buffer) < 0)
        return std::nullopt;
    char *end = nullptr;
    const double value = std::strtod(buffer, &end);
    // Nothing parsed means none, so an empty file is not mistaken for a reading of 0.
    return end == buffer ? std::nullopt : std::optional<double>(value);
}

// The names of a folder's entries, skipping "." and "..".
template <typename F> bool forEachEntry(const QByteArray &dir, F &&visit)
{
    DIR *d = ::opendir(dir.constData());
    if (!d)
        return false;
    while (const dirent *e = ::readdir(d)) {
        if (e->d_name[0] == '.' && (e->d_name[1] == '\0' || (e->d_name[1] == '.' && e->d_name[2] == '\0')))
            continue;
        visit(e->d_name);
    }
    ::closedir(d);
    // True for an empty folder as well; false means only that it could not be opened.
    return true;
}

// The value of "Key:   123 kB" in a meminfo text, in bytes.
std::optional<quint64> meminfoBytes(const char *text, const char *key)
{
    const size_t keyLength = std::strlen(key);
    for (const char *line = text; line && *line;) {
        // The colon must follow the key directly, so a longer name that starts with the key does
        // not match. "MemTotal: 16 kB" gives 16 * 1024 = 16384.
        if (std::strncmp(line, key, keyLength) == 0 && line[keyLength] == ':') {
            char *end = nullptr;
            const unsigned long long value = std::strtoull(line + keyLength + 1, &end, 10);
            if (end == line + keyLength + 1)
                return std::nullopt;
            return quint64(value) * 1024;
        }
        line = std::strchr(line, '\n');
        if (line)
            ++line;
    }
    return std::nullopt;
}

} // namespace

SystemStatsReader::SystemStatsReader(SystemStatsRoots roots)
    : m_proc(std::move(roots.proc)), m_sys(std::move(roots.sys)), m_home(std::move(roots.home))
{
}

std::optional<BatteryReading> SystemStatsReader::battery() const
{
    const QByteArray base = QFile::encodeName(m_sys) + "/class/power_supply/";
    std::optional<BatteryReading> found;
    std::optional<bool> mainsOnline;
    QList<QByteArray> names;
    forEachEntry(base, [&](const char *name) { names.append(QByteArray(name)); });
    // readdir promises no order. Sorting makes the choice of battery stable: BAT0 is taken before
    // BAT1.
    std::sort(names.begin(), names.end());
    // The loop goes on after a battery is found, because a mains or USB supply may sort after it.
    for (const QByteArray &name : names) {
        const QByteArray dir = base + name + '/';
        const auto type = readTrimmed(dir + "type");
        if (!type)
            continue;
        if (*type == "Mains" || *type == "USB") {
            // One online supply is enough: 0 followed by 1 gives true. It stays none when no
            // supply could be read, which leaves the battery's status to decide.
            if (const auto online = readInteger(dir + "online"))
                mainsOnline = mainsOnline.value_or(false) || *online == 1;
            continue;
        }
        // A mouse or headset reports its own battery with scope "Device".
        if (*type != "Battery" || readTrimmed(dir + "scope").value_or(QByteArray()) == "Device" || found)
            continue;
        BatteryReading reading;
        if (const auto capacity = readInteger(dir + "capacity")) {
            reading.current = capacity;
            reading.maximum = 100;
        } else {
            // Now and full come from the same kind, since energy and charge use different units.
            // 30000000 of 50000000 means 60 percent. The maximum stays none if only the full value
            // is missing.
            for (const char *kind : {"energy", "charge"}) {
                const auto now = readInteger(dir + kind + "_now");
                const auto full = readInteger(dir + kind + "_full");
                if (now) {
                    reading.current = now;
                    reading.maximum = full;
                    break;
                }
            }
        }
        if (const auto status = readTrimmed(dir + "status"))
            reading.onMains = *status == "Charging" || *status == "Full" || *status == "Not charging";
        found = reading;
    }
    // A supply's own answer outranks the battery's status: "Full" with every supply offline ends
    // as not on mains.
    if (found && mainsOnline)
        found->onMains = *mainsOnline;
    return found;
}

std::optional<MemoryReading> SystemStatsReader::memory() const
{
    char buffer[kBufferSize];
    if (readSmall(QFile::encodeName(m_proc) + "/meminfo", buffer) < 0)
        return std::nullopt;
    const auto total = meminfoBytes(buffer, "MemTotal");
    const auto available = meminfoBytes(buffer, "MemAvailable");
    if (!total || !available)
        return std::nullopt;
    // The values are unsigned, so the min keeps the difference from wrapping if available exceeds
    // total; used is then 0.
    return MemoryReading{*total, *total - std::min(*available, *total)};
}

std::optional<DiskReading> SystemStatsReader::disk() const
{
    struct statvfs fs {};
    if (::statvfs(QFile::encodeName(m_home).constData(), &fs) != 0)
        return std::nullopt;
    // Block counts are in units of f_frsize; f_bsize stands in when that is 0. Total minus free
    // also includes blocks reserved for root, as f_bavail leaves them out.
    const quint64 unit = fs.f_frsize ? fs.f_frsize : fs.f_bsize;
    return DiskReading{quint64(fs.f_blocks) * unit, quint64(fs.f_bavail) * unit};
}

std::optional<CpuTimes> SystemStatsReader::cpuTimes() const
{
    char buffer[kBufferSize];
    // The space after "cpu" selects the line that sums all processors, not "cpu0".
    if (readSmall(QFile::encodeName(m_proc) + "/stat", buffer) < 0 || std::strncmp(buffer, "cpu ", 4) != 0)
        return std::nullopt;
    // user nice system idle iowait irq softirq steal (guest time is inside user).
    quint64 v[8] = {};
    const char *p = buffer + 4;
    int count = 0;
    for (; count < 8; ++count) {
        char *end = nullptr;
        v[count] = std::strtoull(p, &end, 10);
        // Missing columns stay 0. strtoull skips line feeds too, but the next line starts with
        // "cpu0", where it parses nothing and the loop ends.
        if (end == p)
            break;
        p = end;
    }
    // The first four columns reach up to idle; without them the figures would be meaningless.
    if (count < 4)
        return std::nullopt;
    // "100 5 40 800 20 1 2 3" gives user 100, nice 5, system 40 + 1 + 2 + 3 = 46 and idle 800 + 20
    // = 820.
    return CpuTimes{v[0], v[1], v[2] + v[5] + v[6] + v[7], v[3] + v[4]};
}

std::optional<InterfaceBytes> SystemStatsReader::interfaceBytes() const
{
    constexpr qint64 kUp = 0x1;       // IFF_UP
    constexpr qint64 kLoopback = 0x8; // IFF_LOOPBACK
    const QByteArray base = QFile::encodeName(m_sys) + "/class/net/";
    InterfaceBytes total;
    bool any = false;
    const bool listed = forEachEntry(base, [&](const char *name) {
        if (std::strncmp(name, "lo", 2) == 0)
            return;
        const QByteArray dir = base + name + '/';
        const auto flags = readTrimmed(dir + "flags");
        bool ok = false;
        // The flags are hexadecimal text such as "0x1003", which readInteger would reject. That
        // value has bit 0x1 set and 0x8 clear, so the interface counts.
        const qint64 bits = flags ? flags->toLongLong(&ok, 16) : 0;
        if (!ok || !(bits & kUp) || (bits & kLoopback))
            return;
        const auto rx = readInteger(dir + "statistics/rx_bytes");
        const auto tx = readInteger(dir + "statistics/tx_bytes");
        if (!rx || !tx)
            return;
        // Both counters are known here, so an interface adds to both sums or to neither. One that
        // goes down drops out, so a later total can be smaller than an earlier one.
        total.received += quint64(*rx);
        total.sent += quint64(*tx);
        any = true;
    });
    // Separates having no usable interface from interfaces that have carried no bytes.
    if (!listed || !any)
        return std::nullopt;
    return total;
}

std::optional<double> SystemStatsReader::loadAverage1m() const
{
    return readLeadingNumber(QFile::encodeName(m_proc) + "/loadavg");
}

std::optional<double> SystemStatsReader::uptimeSeconds() const
{
    // The first number is the time since boot; the second, idle time, is ignored.
    return readLeadingNumber(QFile::encodeName(m_proc) + "/uptime");
}

std::optional<ThermalLevel> SystemStatsReader::thermalLevel() const
{
    const QByteArray base = QFile::encodeName(m_sys) + "/class/thermal/";
    std::optional<ThermalLevel> hottest;
    forEachEntry(base, [&](const char *name) {
        if (std::strncmp(name, "thermal_zone", 12) != 0)
            return;
        const QByteArray dir = base + name + '/';
        const auto temp = readInteger(dir + "temp"); // millidegrees Celsius
        if (!temp)
            return;
        std::optional<qint64> passive, hot, critical;
        // Trip points are numbered from 0, and the first number without a type file ends the list;
        // 32 is only an upper bound.
        for (int i = 0; i < 32; ++i) {
            const QByteArray trip = dir + "trip_point_" + QByteArray::number(i) + '_';
            const auto type = readTrimmed(trip + "type");
            if (!type)
                break;
            const auto at = readInteger(trip + "temp");
            // Active trips only switch fans on: that is not pressure.
            if (!at || *at <= 0 || (*type != "critical" && *type != "hot" && *type != "passive"))
                continue;
            auto &slot = *type == "critical" ? critical : *type == "hot" ? hot : passive;
            // Of several trips of one kind the lowest counts: passive at 80000 and 70000 gives
            // 70000.
            slot = slot ? std::min(*slot, *at) : *at;
        }
        // The defaults apply only when no usable trip was found. A zone with just a critical trip
        // therefore reports nominal or critical, nothing between.
        if (!passive && !hot && !critical) {
            passive = 75000;
            hot = 85000;
            critical = 95000;
        }
        // Tested from the most severe down. With the defaults, 87000 is below 95000 but reaches
        // 85000, so the zone is serious.
        ThermalLevel level = ThermalLevel::nominal;
        if (critical && *temp >= *critical)
            level = ThermalLevel::critical;
        else if (hot && *temp >= *hot)
            level = ThermalLevel::serious;
        else if (passive && *temp >= *passive)
            level = ThermalLevel::fair;
        // Zones compare by level, not temperature: one at 60 °C past its passive trip outranks one
        // at 80 °C below all of its own.
        if (!hottest || int(level) > int(*hottest))
            hottest = level;
    });
    return hottest;
}

std::optional<qint64> SystemStatsReader::processCount() const
{
    qint64 count = 0;
    // Process folders are named by their id, so "1234" counts and "self" does not. Threads are not
    // listed at this level.
    const bool listed = forEachEntry(QFile::encodeName(m_proc), [&](const char *name) {
        if (*name >= '1' && *name <= '9' &&
            std::all_of(name, name + std::strlen(name), [](char c) { return c >= '0' && c <= '9'; }))
            ++count;
    });
    // A real /proc lists at least this process, so a count of 0 means the folder is not a usable
    // one.
    if (!listed || count == 0)
        return std::nullopt;
    return count;
}

int SystemStatsReader::activeProcessorCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // The call fails if the kernel's processor mask is larger than cpu_set_t; the number of online
    // processors is used then.
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    // sysconf returns -1 on failure, which the max turns into 1.
    return int(std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN)));
}
