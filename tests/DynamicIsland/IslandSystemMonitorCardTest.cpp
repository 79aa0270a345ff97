#include "Services/Metrics/SystemMetrics.h"
#include "Theme/SystemColors.h"

#include "IslandCardHost.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// A machine at a one-minute load of 1.5, 75 % of 16 GB of
// memory in use, up for 1 h 2 min, on a battery at 20 % that is not charging,
// or without a battery.
class FixtureMachine {
public:
    explicit FixtureMachine(bool battery)
    {
        write("proc/meminfo", "MemTotal:       16777216 kB\nMemFree:  1000 kB\nMemAvailable:    4194304 kB\n");
        write("proc/stat", "cpu  100 0 50 800 50 0 0 0 0 0\ncpu0 1 2 3 4\ncpu1 1 2 3 4\ncpu2 1 2 3 4\ncpu3 1 2 3 4\n");
        write("proc/loadavg", "1.50 0.40 0.30 1/200 1234\n");
        write("proc/uptime", "3725.40 40000.00\n");
        for (const char *pid : {"1", "42", "4242"})
            QDir().mkpath(m_dir.filePath(QStringLiteral("proc/") + QLatin1String(pid)));
        if (battery) {
            write("sys/class/power_supply/BAT0/type", "Battery\n");
            write("sys/class/power_supply/BAT0/capacity", "20\n");
            write("sys/class/power_supply/BAT0/status", "Discharging\n");
        } else {
            QDir().mkpath(m_dir.filePath(QStringLiteral("sys/class/power_supply")));
        }
        QDir().mkpath(m_dir.filePath(QStringLiteral("sys/class/thermal")));
        QDir().mkpath(m_dir.filePath(QStringLiteral("sys/class/net")));
    }
    [[nodiscard]] SystemStatsRoots roots() const
    {
        return {m_dir.filePath(QStringLiteral("proc")), m_dir.filePath(QStringLiteral("sys")), m_dir.path()};
    }

private:
    void write(const char *relative, const char *content)
    {
        const QString file = m_dir.filePath(QString::fromUtf8(relative));
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(content);
    }
    QTemporaryDir m_dir;
};

const FixtureMachine &machine(bool battery)
{
    static const FixtureMachine withBattery(true);
    static const FixtureMachine withoutBattery(false);
    return battery ? withBattery : withoutBattery;
}

class SystemMonitorCard : public IslandCardHost {
protected:
    explicit SystemMonitorCard(bool battery = true) : IslandCardHost(machine(battery).roots()) {}

    QQuickItem *openCard()
    {
        host({IslandModuleID::systemMonitor});
        if (!open(QStringLiteral("systemMonitor")))
            return nullptr;
        app.metrics()->refresh(true);
        drainEvents();
        return item(QStringLiteral("moduleCard_systemMonitor"))->property("item").value<QQuickItem *>();
    }

    QString chipText(const char *chip) const
    {
        QQuickItem *found = item(QString::fromUtf8(chip));
        QQuickItem *text = found ? findItem(found, QStringLiteral("chipText")) : nullptr;
        return text ? text->property("text").toString() : QString();
    }
    QString ringText(const char *ring) const
    {
        QQuickItem *found = item(QString::fromUtf8(ring));
        QQuickItem *text = found ? findItem(found, QStringLiteral("ringCentre")) : nullptr;
        return text ? text->property("text").toString() : QString();
    }
};

// The card sits in the strip at its own width and reads the sampler's figures
// as they are published: the load ring shows the load itself, the battery
// badge turns red at 20 %, and the texts follow their rules.
TEST_F(SystemMonitorCard, ShowsTheSampledFigures)
{
    QQuickItem *card = openCard();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->width(), 210);
    EXPECT_GE(card->height(), 148);
    SystemMetrics *metrics = app.metrics();

    EXPECT_EQ(ringText("ringLoad"), QStringLiteral("1.5"));
    EXPECT_EQ(ringText("ringMemory"), QStringLiteral("75%"));
    EXPECT_EQ(chipText("chipMemory"), QStringLiteral("12.0G/16G"));
    EXPECT_EQ(chipText("chipCounts"), QStringLiteral("%1核 · 3进程").arg(metrics->processorCount()));
    EXPECT_EQ(chipText("chipUptime"), QStringLiteral("1时2分"));
    EXPECT_EQ(chipText("chipUp"), QStringLiteral("0 KB/s"));
    EXPECT_EQ(chipText("chipThermal"), metrics->thermalLabel());

    ASSERT_EQ(metrics->batteryPercent(), std::optional<int>(20));
    QQuickItem *battery = item(QStringLiteral("systemMonitorBattery"));
    ASSERT_TRUE(battery);
    EXPECT_TRUE(battery->property("present").toBool());
    EXPECT_EQ(battery->property("level").toInt(), 20);
    QQuickItem *glyph = item(QStringLiteral("systemMonitorBatteryGlyph"));
    ASSERT_TRUE(glyph);
    EXPECT_EQ(glyph->property("color").value<QColor>().rgb(), SystemColors::red().rgb());
}

// A new sample, motion on, draws a ring at two places: its first step with the
// new figures' texts, then the new figure; an animation would draw it at the
// display's rate while it runs.
TEST_F(SystemMonitorCard, NewFiguresMoveTheRingsInTwoDrawings)
{
    qputenv("CORVANE_REDUCE_MOTION", "0");
    QQuickItem *card = openCard();
    ASSERT_TRUE(card);
    QQuickItem *ring = item(QStringLiteral("ringLoad"));
    ASSERT_TRUE(ring);
    const QString loadavg = QDir(machine(true).roots().proc).filePath(QStringLiteral("loadavg"));
    const auto writeLoad = [&](const char *text) {
        QFile f(loadavg);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    };
    const double before = ring->property("shown").toDouble();
    // The open island's bloom has brought the card in.
    QQuickItem *slot = item(QStringLiteral("moduleCard_systemMonitor"));
    ASSERT_TRUE(spinUntil(
        [&] {
            return slot->opacity() == 1.0 && slot->scale() == 1.0 &&
                   slot->parentItem()->parentItem()->opacity() == 1.0 && !QQuickTest::qIsPolishScheduled(window());
        },
        2000));
    drainEvents();

    // The ring's arc in each drawing of the window.
    QList<double> drawn;
    QObject::connect(window(), &QQuickWindow::frameSwapped, card, [&] {
        const double shown = ring->property("shown").toDouble();
        if (drawn.isEmpty() || drawn.last() != shown)
            drawn.append(shown);
    });
    writeLoad("0.60 0.40 0.30 1/200 1234\n");
    app.metrics()->refresh(true);
    const double target = ring->property("clamped").toDouble();
    ASSERT_NE(target, before);
    EXPECT_TRUE(spinUntil(
        [&] { return ring->property("shown").toDouble() == target && !card->property("sweeping").toBool(); }, 2000));
    // The last step's drawing follows its change.
    EXPECT_TRUE(spinUntil([&] { return !drawn.isEmpty() && drawn.last() == target; }, 2000));
    EXPECT_EQ(ringText("ringLoad"), QStringLiteral("0.6"));
    EXPECT_LE(drawn.size(), 2) << "the ring was drawn at " << drawn.size() << " places on its way";
    writeLoad("1.50 0.40 0.30 1/200 1234\n");
    qputenv("CORVANE_REDUCE_MOTION", "1");
}

// A machine without a battery shows no badge at all: the absent figure is
// neither a "0%" nor a red level.
class SystemMonitorCardWithoutBattery : public SystemMonitorCard {
protected:
    SystemMonitorCardWithoutBattery() : SystemMonitorCard(false) {}
};

TEST_F(SystemMonitorCardWithoutBattery, ShowsNoBatteryBadge)
{
    ASSERT_TRUE(openCard());
    ASSERT_EQ(app.metrics()->batteryPercent(), std::nullopt);
    QQuickItem *battery = item(QStringLiteral("systemMonitorBattery"));
    ASSERT_TRUE(battery);
    EXPECT_FALSE(battery->property("present").toBool());
    EXPECT_FALSE(battery->isVisible());
    EXPECT_EQ(chipText("chipMemory"), QStringLiteral("12.0G/16G")) << "the other figures still show";
}

} // namespace
