#include "Services/Metrics/SystemMetrics.h"
#include "support/ManualClock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>

namespace {

QDateTime utc(int y, int m, int d, int h, int min)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), QTimeZone::utc());
}

// A sampler over an empty tree (no battery, no figures) at a fixed UTC time.
class LabelFixture {
public:
    explicit LabelFixture(QDateTime at) : clock(std::move(at))
    {
        SystemMetrics::Options options;
        options.autoStart = false;
        options.heavySampleEvery = 1;
        options.zone = QTimeZone::utc();
        metrics = std::make_unique<SystemMetrics>(clock, SystemStatsReader(roots()), options);
    }
    SystemStatsRoots roots() const
    {
        return {dir.filePath(QStringLiteral("proc")), dir.filePath(QStringLiteral("sys")), dir.path()};
    }
    void write(const QString &relative, const QByteArray &content)
    {
        QDir().mkpath(QFileInfo(dir.filePath(relative)).path());
        QFile f(dir.filePath(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    QTemporaryDir dir;
    ManualClock clock;
    std::unique_ptr<SystemMetrics> metrics;
};

TEST(SystemMetricsLabels, ClockDrivenKinds)
{
    LabelFixture f(utc(2026, 7, 20, 13, 5)); // a Monday, 六月初七
    const SystemMetrics &m = *f.metrics;
    struct Case {
        CompactIconKind kind;
        const char *text;
    };
    const Case cases[] = {
        {CompactIconKind::lunar, "六 / 初七"},  {CompactIconKind::calendarWeek, "周一 20"},
        {CompactIconKind::calendarDay, "7/20"}, {CompactIconKind::weekday, "周一"},
        {CompactIconKind::clock, "13:05"},      {CompactIconKind::battery, "—%"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(m.label(c.kind), QString::fromUtf8(c.text)) << rawValue(c.kind).toStdString();
    // 2026-01-18 is 冬月三十; the month has no "月" in the short form.
    EXPECT_EQ(m.label(CompactIconKind::lunar, utc(2026, 1, 18, 12, 0)), QStringLiteral("冬 / 三十"));
    // 2025-08-01 is 闰六月初八: the leap month is marked.
    EXPECT_EQ(m.label(CompactIconKind::lunar, utc(2025, 8, 1, 12, 0)), QStringLiteral("闰六 / 初八"));
}

// The weather kinds read the forecast's snapshot: a dash for each while there is
// none (nothing made up from the date or the hour), the snapshot's figures once
// there is one, and a dash for a direction an older stored snapshot lacks.
TEST(SystemMetricsLabels, WeatherKindsReadTheSnapshotOrADash)
{
    LabelFixture f(utc(2026, 12, 10, 13, 5));
    SystemMetrics &m = *f.metrics;
    WeatherSnapshot s;
    s.condition = QStringLiteral("小雨");
    s.todayLow = -3;
    s.todayHigh = 6;
    s.humidity = 64;
    s.windKmh = 20; // 5.6 m/s
    s.windDirection = 225;
    struct Case {
        CompactIconKind kind;
        const char *none, *withSnapshot;
    };
    const Case cases[] = {
        {CompactIconKind::weather, "—", "小雨"},         {CompactIconKind::tempRange, "—", "-3°~6°"},
        {CompactIconKind::humidity, "—", "💧 64%"},       {CompactIconKind::windSpeed, "—", "🌬 6m/s"},
        {CompactIconKind::windDirection, "—", "西南风"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(m.singleLineLabel(c.kind), QString::fromUtf8(c.none)) << rawValue(c.kind).toStdString();
    m.setWeather(s);
    for (const Case &c : cases)
        EXPECT_EQ(m.singleLineLabel(c.kind), QString::fromUtf8(c.withSnapshot)) << rawValue(c.kind).toStdString();

    // Eight sectors of 45°, the first centred on north.
    for (const auto &[degrees, name] :
         {std::pair{0, "北风"}, std::pair{22, "北风"}, std::pair{23, "东北风"}, std::pair{90, "东风"},
          std::pair{337, "西北风"}, std::pair{338, "北风"}, std::pair{360, "北风"}}) {
        s.windDirection = degrees;
        m.setWeather(s);
        EXPECT_EQ(m.label(CompactIconKind::windDirection), QString::fromUtf8(name)) << degrees;
    }
    s.windDirection.reset();
    m.setWeather(s);
    EXPECT_EQ(m.label(CompactIconKind::windDirection), QStringLiteral("—"));
    m.setWeather(std::nullopt);
    EXPECT_EQ(m.label(CompactIconKind::weather), QStringLiteral("—"));
}

TEST(SystemMetricsLabels, ProgressOfWeekMonthQuarterAndYear)
{
    const QTimeZone zone = QTimeZone::utc();
    EXPECT_NEAR(SystemMetrics::weekProgress(utc(2026, 7, 19, 12, 0), zone), 6.5 / 7, 1e-12); // Sunday noon
    EXPECT_EQ(SystemMetrics::weekProgress(utc(2026, 7, 20, 0, 0), zone), 0.0);               // Monday 0:00
    EXPECT_NEAR(SystemMetrics::monthProgress(utc(2026, 2, 15, 12, 0), zone), 14.5 / 28, 1e-12);
    EXPECT_NEAR(SystemMetrics::quarterProgress(utc(2026, 5, 16, 0, 0), zone), 45.0 / 91, 1e-12);
    EXPECT_NEAR(SystemMetrics::yearProgress(utc(2026, 7, 2, 12, 0), zone), 182.5 / 365, 1e-12);
    EXPECT_EQ(SystemMetrics::dayProgress(utc(2026, 7, 2, 6, 0), zone), 0.25);

    LabelFixture sunday(utc(2026, 7, 19, 12, 0));
    EXPECT_EQ(sunday.metrics->label(CompactIconKind::weekProgress), QStringLiteral("93%"));
    EXPECT_EQ(sunday.metrics->label(CompactIconKind::dayProgress), QStringLiteral("50%"));
    LabelFixture feb(utc(2026, 2, 15, 12, 0));
    EXPECT_EQ(feb.metrics->label(CompactIconKind::monthProgress), QStringLiteral("52%"));
    // Day progress 62.5 % at 15:00: a tie, written as C writes it.
    LabelFixture tie(utc(2026, 7, 2, 15, 0));
    EXPECT_EQ(tie.metrics->label(CompactIconKind::dayProgress), QStringLiteral("62%"));
}

TEST(SystemMetricsLabels, FiguresNetworkAndBattery)
{
    LabelFixture f(utc(2026, 7, 20, 13, 5));
    f.write(QStringLiteral("sys/class/net/eth0/flags"), "0x1003\n");
    f.write(QStringLiteral("sys/class/net/eth0/statistics/rx_bytes"), "0\n");
    f.write(QStringLiteral("sys/class/net/eth0/statistics/tx_bytes"), "0\n");
    f.write(QStringLiteral("proc/meminfo"), "MemTotal: 1000 kB\nMemAvailable: 975 kB\n"); // 2.5 % used
    f.write(QStringLiteral("sys/class/power_supply/BAT0/type"), "Battery\n");
    f.write(QStringLiteral("sys/class/power_supply/BAT0/capacity"), "80\n");
    f.write(QStringLiteral("sys/class/power_supply/BAT0/status"), "Charging\n");
    f.metrics->refresh();
    f.write(QStringLiteral("sys/class/net/eth0/statistics/rx_bytes"), QByteArray::number(5 * 1056358) + '\n');
    f.write(QStringLiteral("sys/class/net/eth0/statistics/tx_bytes"), QByteArray::number(5 * 12697.6) + '\n');
    f.clock.advanceSeconds(5);
    f.metrics->refresh();
    const SystemMetrics &m = *f.metrics;
    EXPECT_EQ(m.label(CompactIconKind::network), QStringLiteral("▲ 12 KB/s\n▼ 1032 KB/s"));
    EXPECT_EQ(m.singleLineLabel(CompactIconKind::network), QStringLiteral("▲ 12 KB/s ▼ 1032 KB/s"));
    EXPECT_EQ(m.label(CompactIconKind::battery), QStringLiteral("⚡ 80%"));
    EXPECT_EQ(m.label(CompactIconKind::memory), QStringLiteral("2%")); // 2.5 ties to even
    f.write(QStringLiteral("sys/class/power_supply/BAT0/status"), "Discharging\n");
    f.metrics->refresh();
    EXPECT_EQ(m.label(CompactIconKind::battery), QStringLiteral("80%"));
}

} // namespace
