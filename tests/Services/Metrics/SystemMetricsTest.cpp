#include "Services/Metrics/SystemMetrics.h"
#include "support/ManualClock.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace {

// A fake /proc and /sys tree, written file by file.
class FakeRoots {
public:
    FakeRoots()
    {
        write("proc/meminfo", "MemTotal:       16000000 kB\nMemFree:  1000 kB\nMemAvailable:    4000000 kB\n");
        write("proc/stat", "cpu  100 0 50 800 50 0 0 0 0 0\ncpu0 1 2 3 4\n");
        write("proc/loadavg", "0.50 0.40 0.30 1/200 1234\n");
        write("proc/uptime", "12345.67 40000.00\n");
        for (const char *pid : {"1", "42", "4242"})
            QDir().mkpath(path(QStringLiteral("proc/") + QLatin1String(pid)));
        QDir().mkpath(path(QStringLiteral("proc/self")));
        QDir().mkpath(path(QStringLiteral("sys/class/power_supply")));
        QDir().mkpath(path(QStringLiteral("sys/class/thermal")));
        QDir().mkpath(path(QStringLiteral("sys/class/net")));
    }

    void write(const QString &relative, const QByteArray &content)
    {
        const QString file = path(relative);
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    void write(const char *relative, const char *content) { write(QString::fromUtf8(relative), QByteArray(content)); }

    void interface(const char *name, const char *flags, quint64 rx, quint64 tx)
    {
        const QString base = QStringLiteral("sys/class/net/") + QLatin1String(name);
        write(base + QStringLiteral("/flags"), QByteArray(flags) + '\n');
        write(base + QStringLiteral("/statistics/rx_bytes"), QByteArray::number(rx) + '\n');
        write(base + QStringLiteral("/statistics/tx_bytes"), QByteArray::number(tx) + '\n');
    }

    [[nodiscard]] QString path(const QString &relative) const { return m_dir.filePath(relative); }
    [[nodiscard]] SystemStatsRoots roots() const
    {
        return {path(QStringLiteral("proc")), path(QStringLiteral("sys")), m_dir.path()};
    }

private:
    QTemporaryDir m_dir;
};

using FileList = std::vector<std::pair<const char *, const char *>>;

// A sampler over a fake tree holding `files` below `folder`.
struct FixtureMetrics {
    FixtureMetrics(const QString &folder, const FileList &files, SystemMetrics::Options options)
    {
        for (const auto &[file, content] : files)
            fake.write(folder + QLatin1String(file), QByteArray(content) + '\n');
        metrics = std::make_unique<SystemMetrics>(clock, SystemStatsReader(fake.roots()), options);
    }
    FakeRoots fake;
    ManualClock clock;
    std::unique_ptr<SystemMetrics> metrics;
};

SystemMetrics::Options manual(int every = 3)
{
    SystemMetrics::Options options;
    options.autoStart = false;
    options.heavySampleEvery = every;
    options.zone = QTimeZone::utc();
    return options;
}

TEST(SystemMetrics, HeavySamplesComeOnEveryNthTickAfterTheConstructionSample)
{
    FakeRoots fake;
    ManualClock clock;
    SystemMetrics metrics(clock, SystemStatsReader(fake.roots()), manual(3));
    QSignalSpy sampled(&metrics, &SystemMetrics::sampled);
    EXPECT_EQ(metrics.tickCount(), 1);
    EXPECT_FALSE(metrics.isRunning()); // nothing runs until started
    std::vector<qint64> heavyAt;
    for (int i = 0; i < 7; ++i) {
        clock.advanceSeconds(1);
        const qsizetype before = sampled.size();
        metrics.refresh();
        EXPECT_EQ(metrics.now(), clock.now());
        if (sampled.size() > before)
            heavyAt.push_back(metrics.tickCount());
    }
    EXPECT_EQ(heavyAt, (std::vector<qint64>{3, 6}));

    SystemMetrics everyTick(clock, SystemStatsReader(fake.roots()), manual(0));
    QSignalSpy everySampled(&everyTick, &SystemMetrics::sampled);
    everyTick.refresh();
    everyTick.refresh();
    EXPECT_EQ(everySampled.size(), 2);
}

// A figure nobody shows is not read: the process count, which lists /proc, is
// read only while it is shown; a figure shown anew is read at once.
TEST(SystemMetrics, ReadsOnlyTheShownFiguresAndSleepsWhileNoneIs)
{
    FakeRoots fake;
    ManualClock clock;
    SystemMetrics::Options options = manual();
    options.figures = {};
    SystemMetrics metrics(clock, SystemStatsReader(fake.roots()), options);
    metrics.start();
    EXPECT_FALSE(metrics.isRunning());
    EXPECT_EQ(metrics.memoryUsedPercent(), 0);
    EXPECT_EQ(metrics.processCount(), 0);

    using Figure = SystemMetrics::Figure;
    metrics.setShownFigures(Figure::memory | Figure::processor);
    EXPECT_TRUE(metrics.isRunning());
    EXPECT_DOUBLE_EQ(metrics.memoryUsedPercent(), 75.0);
    fake.write("proc/meminfo", "MemTotal: 1000 kB\nMemAvailable: 500 kB\n");
    QDir().mkpath(fake.path(QStringLiteral("proc/77")));
    clock.advanceSeconds(3);
    EXPECT_DOUBLE_EQ(metrics.memoryUsedPercent(), 50.0);
    EXPECT_EQ(metrics.processCount(), 0);
    EXPECT_EQ(metrics.loadAverage1m(), 0);

    metrics.setShownFigures(Figure::processes);
    EXPECT_EQ(metrics.processCount(), 4);
    fake.write("proc/meminfo", "MemTotal: 1000 kB\nMemAvailable: 100 kB\n");
    clock.advanceSeconds(3);
    EXPECT_DOUBLE_EQ(metrics.memoryUsedPercent(), 50.0);

    metrics.setShownFigures({});
    EXPECT_FALSE(metrics.isRunning());
    QSignalSpy now(&metrics, &SystemMetrics::nowChanged);
    QDir().mkpath(fake.path(QStringLiteral("proc/78")));
    clock.advanceSeconds(120);
    EXPECT_EQ(now.size(), 0);
    EXPECT_EQ(metrics.processCount(), 4);
}

// No text shows seconds: with only the clock shown the sampler wakes at each
// turn of the minute and reads nothing else; shown figures come every third second.
TEST(SystemMetrics, TheClockAloneWakesOnlyAtTheTurnOfTheMinute)
{
    FakeRoots fake;
    ManualClock clock(QDateTime(QDate(2026, 7, 20), QTime(9, 0, 30), QTimeZone::utc()));
    SystemMetrics::Options options = manual();
    options.figures = SystemMetrics::Figure::clock;
    SystemMetrics metrics(clock, SystemStatsReader(fake.roots()), options);
    metrics.start();
    QSignalSpy now(&metrics, &SystemMetrics::nowChanged);
    QSignalSpy sampled(&metrics, &SystemMetrics::sampled);
    const qint64 ticks = metrics.tickCount();
    clock.advanceSeconds(29.9);
    EXPECT_EQ(now.size(), 0);
    clock.advanceSeconds(0.1);
    EXPECT_EQ(now.size(), 1);
    EXPECT_EQ(metrics.label(CompactIconKind::clock), QStringLiteral("09:01"));
    clock.advanceSeconds(60);
    EXPECT_EQ(now.size(), 2);
    EXPECT_EQ(metrics.tickCount() - ticks, 2);
    EXPECT_EQ(sampled.size(), 0);
    EXPECT_EQ(metrics.memoryUsedPercent(), 0);

    metrics.setShownFigures(SystemMetrics::Figure::clock | SystemMetrics::Figure::memory);
    sampled.clear();
    clock.advanceSeconds(9);
    EXPECT_EQ(sampled.size(), 3);
}

TEST(SystemMetrics, ReadsMemoryLoadUptimeAndProcessesFromTheTree)
{
    FakeRoots fake;
    ManualClock clock;
    SystemMetrics metrics(clock, SystemStatsReader(fake.roots()), manual());
    EXPECT_DOUBLE_EQ(metrics.memoryUsedPercent(), 75.0);
    EXPECT_NEAR(metrics.memoryTotalGB(), 16000000.0 * 1024 / (1 << 30), 1e-9);
    EXPECT_NEAR(metrics.memoryUsedGB(), 12000000.0 * 1024 / (1 << 30), 1e-9);
    EXPECT_DOUBLE_EQ(metrics.loadAverage1m(), 0.5);
    EXPECT_DOUBLE_EQ(metrics.uptimeSeconds(), 12345.67);
    EXPECT_EQ(metrics.processCount(), 3); // numbered entries only, not "self"
    EXPECT_EQ(metrics.cpuPercent(), 0);   // the first reading is only a baseline
    EXPECT_EQ(metrics.batteryPercent(), std::nullopt);
    EXPECT_FALSE(metrics.batteryIsCharging());
    EXPECT_EQ(metrics.thermalState(), 0);
}

TEST(SystemMetrics, ProcessorShareUsesSignedDeltasAndStaysWithin0And100)
{
    FakeRoots fake;
    ManualClock clock;
    SystemMetrics metrics(clock, SystemStatsReader(fake.roots()), manual(1));
    // +60 user, +20 nice, +10 system, +10 irq/softirq/steal, +80 idle, +20 iowait: 100 of 200 busy.
    fake.write("proc/stat", "cpu  160 20 60 880 70 5 3 2 0 0\n");
    metrics.refresh();
    EXPECT_DOUBLE_EQ(metrics.cpuPercent(), 50.0);
    // iowait stepping back by more than the busy time grew: no negative share.
    fake.write("proc/stat", "cpu  161 20 60 881 10 5 3 2 0 0\n");
    metrics.refresh();
    EXPECT_DOUBLE_EQ(metrics.cpuPercent(), 50.0); // total went down: nothing published
    fake.write("proc/stat", "cpu  170 20 60 886 0 5 3 2 0 0\n");
    metrics.refresh();
    EXPECT_DOUBLE_EQ(metrics.cpuPercent(), 100.0); // idle+iowait fell by 5 while busy grew 9: clamped
}

TEST(SystemMetrics, NetworkRatesSkipLoopbackDownInterfacesAndShortIntervals)
{
    FakeRoots fake;
    fake.interface("lo", "0x9", 1'000'000, 1'000'000);
    fake.interface("eth0", "0x1003", 10'000, 5'000);
    fake.interface("wlan0", "0x1002", 99'999, 99'999); // down
    ManualClock clock;
    SystemMetrics metrics(clock, SystemStatsReader(fake.roots()), manual(1));

    fake.interface("eth0", "0x1003", 10'000 + 2 * 10240, 5'000 + 2 * 1024);
    clock.advanceSeconds(2);
    metrics.refresh();
    EXPECT_DOUBLE_EQ(metrics.networkDownKBps(), 10.0);
    EXPECT_DOUBLE_EQ(metrics.networkUpKBps(), 1.0);

    // 0.1 s later: nothing published, but the baseline moves.
    fake.interface("eth0", "0x1003", 10'000 + 2 * 10240 + 102400, 5'000 + 2 * 1024);
    clock.advanceSeconds(0.1);
    metrics.refresh();
    EXPECT_DOUBLE_EQ(metrics.networkDownKBps(), 10.0);
    // A counter that went down (interface reset) gives 0 for that direction.
    fake.interface("eth0", "0x1003", 10'000 + 2 * 10240 + 102400 + 1024, 0);
    clock.advanceSeconds(1);
    metrics.refresh();
    EXPECT_DOUBLE_EQ(metrics.networkDownKBps(), 1.0);
    EXPECT_DOUBLE_EQ(metrics.networkUpKBps(), 0.0);
}

TEST(SystemMetrics, BatteryStatesFromPowerSupplyTrees)
{
    struct Case {
        const char *name;
        FileList files;
        std::optional<int> percent;
        bool charging;
    };
    const Case cases[] = {
        {"capacity on battery",
         {{"BAT0/type", "Battery"},
          {"BAT0/capacity", "80"},
          {"BAT0/status", "Discharging"},
          {"AC/type", "Mains"},
          {"AC/online", "0"}},
         80,
         false},
        {"charging on mains",
         {{"BAT0/type", "Battery"},
          {"BAT0/capacity", "80"},
          {"BAT0/status", "Charging"},
          {"AC/type", "Mains"},
          {"AC/online", "1"}},
         80,
         true},
        {"energy pair, truncated",
         {{"BAT1/type", "Battery"},
          {"BAT1/energy_now", "41999"},
          {"BAT1/energy_full", "60000"},
          {"BAT1/status", "Full"}},
         69,
         true},
        {"charge without a full value gives the raw figure",
         {{"BAT0/type", "Battery"}, {"BAT0/charge_now", "80"}},
         80,
         false},
        {"a mouse battery is no power source",
         {{"hidpp_battery_0/type", "Battery"},
          {"hidpp_battery_0/scope", "Device"},
          {"hidpp_battery_0/capacity", "55"},
          {"AC/type", "Mains"},
          {"AC/online", "1"}},
         std::nullopt,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FixtureMetrics m(QStringLiteral("sys/class/power_supply/"), c.files, manual());
        EXPECT_EQ(m.metrics->batteryPercent(), c.percent);
        EXPECT_EQ(m.metrics->batteryIsCharging(), c.charging);
    }
}

TEST(SystemMetrics, ThermalStateIsTheHottestZoneAgainstItsTripPoints)
{
    struct Case {
        const char *name;
        FileList files;
        int state;
        const char *label;
    };
    const Case cases[] = {
        {"cool",
         {{"thermal_zone0/temp", "45000"},
          {"thermal_zone0/trip_point_0_type", "critical"},
          {"thermal_zone0/trip_point_0_temp", "105000"}},
         0,
         "正常"},
        {"past passive",
         {{"thermal_zone0/temp", "45000"},
          {"thermal_zone1/temp", "91000"},
          {"thermal_zone1/trip_point_0_type", "active"},
          {"thermal_zone1/trip_point_0_temp", "50000"},
          {"thermal_zone1/trip_point_1_type", "passive"},
          {"thermal_zone1/trip_point_1_temp", "90000"},
          {"thermal_zone1/trip_point_2_type", "critical"},
          {"thermal_zone1/trip_point_2_temp", "105000"}},
         1,
         "温热"},
        {"past hot",
         {{"thermal_zone0/temp", "99000"},
          {"thermal_zone0/trip_point_0_type", "hot"},
          {"thermal_zone0/trip_point_0_temp", "98000"}},
         2,
         "偏高"},
        {"no trips: fixed thresholds", {{"thermal_zone3/temp", "96000"}}, 3, "过热"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FixtureMetrics m(QStringLiteral("sys/class/thermal/"), c.files, manual());
        EXPECT_EQ(m.metrics->thermalState(), c.state);
        EXPECT_EQ(m.metrics->thermalLabel(), QString::fromUtf8(c.label));
    }
}

TEST(SystemMetrics, FailedProbesKeepTheirLastValues)
{
    FakeRoots fake;
    ManualClock clock;
    SystemMetrics metrics(clock, SystemStatsReader(fake.roots()), manual(1));
    QFile::remove(fake.path(QStringLiteral("proc/meminfo")));
    QFile::remove(fake.path(QStringLiteral("proc/loadavg")));
    fake.write("proc/uptime", "garbage");
    metrics.refresh();
    EXPECT_DOUBLE_EQ(metrics.memoryUsedPercent(), 75.0);
    EXPECT_DOUBLE_EQ(metrics.loadAverage1m(), 0.5);
    EXPECT_DOUBLE_EQ(metrics.uptimeSeconds(), 12345.67);
}

// The figures of this very machine, against the tools a user would check them with.
QList<QByteArray> commandLine(const QString &program, const QStringList &args, int line)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(10000))
        return {};
    const QList<QByteArray> lines = p.readAllStandardOutput().split('\n');
    return line < lines.size() ? lines.at(line).simplified().split(' ') : QList<QByteArray>{};
}

TEST(SystemMetrics, AgreesWithFreeDfLoadavgAndNprocOnThisMachine)
{
    ManualClock clock;
    SystemMetrics metrics(clock, SystemStatsReader(), manual(1));
    constexpr double GiB = 1024.0 * 1024 * 1024;

    const auto free =
        commandLine(QStringLiteral("free"), {QStringLiteral("-b")}, 1); // Mem: total used free shared buff available
    ASSERT_GE(free.size(), 7);
    const double total = free[1].toDouble(), available = free[6].toDouble();
    EXPECT_NEAR(metrics.memoryTotalGB(), total / GiB, 0.01);
    EXPECT_NEAR(metrics.memoryUsedGB(), (total - available) / GiB, 0.25); // memory moves between the two reads

    const auto df = commandLine(QStringLiteral("df"), {QStringLiteral("-B1"), QDir::homePath()}, 1);
    ASSERT_GE(df.size(), 4);
    EXPECT_NEAR(metrics.diskTotalGB(), df[1].toDouble() / GiB, 0.01);
    EXPECT_NEAR(metrics.diskFreeGB(), df[3].toDouble() / GiB, 0.5);

    QFile loadavg(QStringLiteral("/proc/loadavg"));
    ASSERT_TRUE(loadavg.open(QIODevice::ReadOnly));
    EXPECT_NEAR(metrics.loadAverage1m(), loadavg.readAll().split(' ').at(0).toDouble(), 0.5);

    const auto nproc = commandLine(QStringLiteral("nproc"), {}, 0);
    ASSERT_FALSE(nproc.isEmpty());
    EXPECT_EQ(metrics.processorCount(), nproc[0].toInt());
    EXPECT_GT(metrics.processCount(), 1);
    EXPECT_GT(metrics.uptimeSeconds(), 0);
    EXPECT_GT(SystemMetrics::memoryMB(QCoreApplication::applicationPid()), 1.0);

    metrics.refresh();
    EXPECT_GE(metrics.cpuPercent(), 0.0);
    EXPECT_LE(metrics.cpuPercent(), 100.0);
}

} // namespace
