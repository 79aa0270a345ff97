#include "Stores/NoticeRuleInputs.h"

#include "Stores/AppSettings.h"
#include "support/ScopedTimeZone.h"
#include "support/TestAppSettings.h"

#include <gtest/gtest.h>

#include <functional>

// Each control of the notices page writes one setting by its property name (as
// QML does); these tests write it that way, check it is stored under its key,
// and run the rule it feeds through the real rule engine or care reminders.
namespace {

using Weather = NotificationRulesEngine::WeatherReading;

struct RuleCase {
    const char *property;
    QVariant off; // the rule stays quiet
    QVariant on;  // the rule speaks
};

class NoticeRules : public ::testing::Test {
protected:
    TestAppSettings store;
    AppSettings &settings = store.settings;

    void write(const char *property, const QVariant &value)
    {
        ASSERT_TRUE(settings.setProperty(property, value)) << property;
        // Stored at once under "tulnar." + its name.
        const QVariant stored = store.prefs->storedObject(QStringLiteral("tulnar.") + QString::fromLatin1(property));
        if (value.typeId() == QMetaType::QStringList) {
            const QStringList got = stored.toStringList(), want = value.toStringList();
            EXPECT_EQ(QSet<QString>(got.begin(), got.end()), QSet<QString>(want.begin(), want.end()));
        } else
            EXPECT_EQ(stored.toString(), value.toString()) << property;
    }

    // Runs `fires` with the setting off, then on: the rule must answer false, then true.
    void expectDrives(const RuleCase &c, const std::function<bool()> &fires)
    {
        SCOPED_TRACE(c.property);
        write(c.property, c.off);
        EXPECT_FALSE(fires());
        write(c.property, c.on);
        EXPECT_TRUE(fires());
    }
};

TEST_F(NoticeRules, EveryWeatherSettingDrivesTheWeatherRule)
{
    const QDateTime now = store.clock.now();
    const auto alert = [&](Weather w, std::optional<QDateTime> last = std::nullopt) {
        return NotificationRulesEngine::weatherAlertTitle(NoticeRuleInputs::weather(settings, now, last, w));
    };
    const Weather storm{"杭州", "暴雨", 20, 90, 10, 90, std::nullopt};
    const Weather drizzle{"杭州", "小雨", 20, 60, 10, std::nullopt, std::nullopt};
    const Weather cloudy40{"杭州", "多云", 20, 55, 10, 40, std::nullopt};

    settings.setWeatherAlertsEnabled(true);
    settings.setSevereWeatherTypes({});
    expectDrives({"weatherAlertsEnabled", false, true}, [&] { return alert(cloudy40).has_value(); });
    expectDrives({"severeWeatherTypes", QStringList{"wind"}, QStringList{"rain"}},
                 [&] { return alert(storm).value_or("").startsWith("天气预警"); });
    settings.setSevereWeatherTypes({});
    expectDrives({"rainToday", false, true}, [&] { return alert(drizzle).has_value(); });
    // The threshold case holds the forecast's precipitation probability against the setting.
    expectDrives({"rainThreshold", false, true}, [&] { return alert(cloudy40).has_value(); });
    expectDrives({"rainProbability", 60, 30}, [&] { return alert(cloudy40).has_value(); });
    // "一小时内可能下雨" reads the coming hour's chance, against the same threshold.
    const Weather showerSoon{"杭州", "多云", 20, 55, 10, std::nullopt, 70};
    expectDrives({"rainHour", false, true}, [&] { return alert(showerSoon).has_value(); });
    // The quiet period after an alert, in hours.
    expectDrives({"weatherNotifyHours", 6, 2}, [&] { return alert(cloudy40, now.addSecs(-3 * 3600)).has_value(); });
}

TEST_F(NoticeRules, EveryDeviceSettingDrivesItsDeviceRule)
{
    const auto raised = [&](const DeviceReading &r, const QString &id, std::optional<bool> previousOnline = true) {
        const auto alerts =
            NotificationRulesEngine::deviceAlerts(NoticeRuleInputs::device(settings, r, previousOnline));
        return std::any_of(alerts.begin(), alerts.end(), [&](const auto &a) { return a.id == id; });
    };
    DeviceReading low;
    low.batteryLevel = 25;
    DeviceReading charging;
    charging.batteryLevel = 92;
    charging.batteryCharging = true;
    DeviceReading busy;
    busy.cpuPercent = 75;
    DeviceReading tight;
    tight.storageFreeGB = 25;
    DeviceReading offline;
    offline.networkReachable = false;

    settings.setDeviceAlertsEnabled(true);
    expectDrives({"deviceAlertsEnabled", false, true}, [&] { return raised(low, "battery"); });
    expectDrives({"lowBatteryAlert", false, true}, [&] { return raised(low, "battery"); });
    expectDrives({"lowBatteryThreshold", 20, 30}, [&] { return raised(low, "battery"); });
    expectDrives({"fullChargeThreshold", 95, 90}, [&] { return raised(charging, "battery-full"); });
    expectDrives({"fullChargeAlert", false, true}, [&] { return raised(charging, "battery-full"); });
    expectDrives({"highCPUAlert", false, true}, [&] { return raised(busy, "cpu"); });
    expectDrives({"highCPUThreshold", 80, 70}, [&] { return raised(busy, "cpu"); });
    expectDrives({"storageThresholdGB", 20, 30}, [&] { return raised(tight, "storage"); });
    expectDrives({"storageAlert", false, true}, [&] { return raised(tight, "storage"); });
    expectDrives({"networkAlert", false, true}, [&] { return raised(offline, "network"); });
}

TEST_F(NoticeRules, EveryCareSettingDrivesItsReminder)
{
    ScopedTimeZone utc("UTC0");
    // Today, so the water count stamped by the settings store counts.
    const QDate day = store.clock.now().toUTC().date();
    // One tick (or a stretch of ticks, for sitting) of a fresh coordinator.
    const auto queued = [&](const QString &id, QTime at, qint64 activeMinutes = 0) {
        ManualClock clock;
        NotificationCoordinator coordinator(clock);
        const QDateTime end(day, at, QTimeZone::utc());
        for (qint64 m = activeMinutes; m >= 0; --m)
            coordinator.tick(end.addSecs(-60 * m), NoticeRuleInputs::care(settings), 0);
        const auto &pending = coordinator.pendingNotices();
        return std::any_of(pending.begin(), pending.end(), [&](const auto &n) { return n.id == id; });
    };
    const auto waterDue = [&] { return queued("water", QTime(10, 0)); };
    // Two ticks 30 minutes apart: the second water reminder needs the interval to have passed.
    const auto waterTwice = [&] {
        ManualClock clock;
        NotificationCoordinator coordinator(clock);
        const QDateTime first(day, QTime(10, 0), QTimeZone::utc());
        coordinator.tick(first, NoticeRuleInputs::care(settings), 0);
        coordinator.dismiss("water");
        coordinator.tick(first.addSecs(30 * 60), NoticeRuleInputs::care(settings), 0);
        return !coordinator.pendingNotices().isEmpty();
    };

    settings.setWaterReminder(false);
    settings.setDailyCareEnabled(false);
    expectDrives({"waterReminder", false, true}, waterDue);
    settings.setWaterReminder(false);
    expectDrives({"dailyCareEnabled", false, true}, waterDue);
    settings.setDailyCareEnabled(false);
    settings.setWaterReminder(true);
    expectDrives({"waterIntervalMinutes", 45, 30}, waterTwice);
    settings.setWaterTodayCount(3);
    expectDrives({"waterDailyGoal", 3, 4}, waterDue);
    expectDrives({"waterTodayCount", 4, 2}, waterDue);
    settings.setWaterReminder(false);

    expectDrives({"sitReminder", false, true}, [&] { return queued("sit", QTime(15, 0), 45); });
    expectDrives({"sitIntervalMinutes", 60, 45}, [&] { return queued("sit", QTime(15, 0), 45); });
    settings.setSitReminder(false);

    expectDrives({"sleepReminder", false, true}, [&] { return queued("sleep", QTime(22, 30)); });
    expectDrives({"sleepHour", 21, 22}, [&] { return queued("sleep", QTime(22, 30)); });
    expectDrives({"sleepMinute", 40, 30}, [&] { return queued("sleep", QTime(22, 30)); });
}

} // namespace
