#include "Models/WeatherSnapshot.h"
#include "Services/Weather/WeatherService.h"
#include "Stores/AppSettings.h"
#include "Stores/NotificationCoordinator.h"
#include "Views/PageTestFixture.h"

namespace {

QVariant stored(PageFixture &f, const QString &key)
{
    return f.preferences->storedObject(QStringLiteral("tulnar.") + key);
}

// Every control writes its own setting, read back from the stored preferences.
TEST(NotificationsPage, EveryControlWritesItsKey)
{
    PageFixture f(SidebarItem::notifications);
    AppSettings &s = f.appState->settings();
    ASSERT_NE(f.find("notificationsPage"), nullptr);

    // Switch rows: the switch sits at the row's trailing edge.
    const char *switches[] = {"weatherAlertsEnabled", "deviceAlertsEnabled", "lowBatteryAlert", "fullChargeAlert",
                              "highCPUAlert",         "storageAlert",        "networkAlert",    "dailyCareEnabled",
                              "waterReminder",        "sitReminder",         "sleepReminder"};
    for (const char *key : switches) {
        SCOPED_TRACE(key);
        const bool before = s.property(key).toBool();
        QQuickItem *row = f.find(key);
        ASSERT_NE(row, nullptr);
        f.click(row, QPointF(row->width() - 18, row->height() / 2));
        EXPECT_EQ(stored(f, key).toBool(), !before);
    }

    // Chip groups: the chip named by its value.
    const struct {
        const char *key;
        int value;
    } chips[] = {{"weatherCheckMinutes", 120}, {"weatherNotifyHours", 12},  {"rainProbability", 80},
                 {"lowBatteryThreshold", 10},  {"fullChargeThreshold", 80}, {"highCPUThreshold", 95},
                 {"storageThresholdGB", 100}};
    for (const auto &c : chips) {
        SCOPED_TRACE(c.key);
        f.click(f.find(QStringLiteral("chip_%1").arg(c.value), f.find(c.key)));
        EXPECT_EQ(stored(f, c.key).toLongLong(), c.value);
    }

    // Check boxes and the severe kinds.
    for (const char *key : {"rainToday", "rainHour", "rainThreshold"}) {
        SCOPED_TRACE(key);
        f.click(key);
        EXPECT_FALSE(stored(f, key).toBool());
    }
    f.click("severe_thunder");
    EXPECT_FALSE(s.severeWeatherTypes().contains("thunder"));
    EXPECT_FALSE(stored(f, "severeWeatherTypes").toStringList().contains("thunder"));
    f.click("severe_thunder");
    EXPECT_TRUE(s.severeWeatherTypes().contains("thunder"));

    // Steppers: one step up from the default.
    const struct {
        const char *key;
        qint64 after;
    } steppers[] = {{"waterIntervalMinutes", 75},
                    {"waterDailyGoal", 9},
                    {"sitIntervalMinutes", 60},
                    {"sleepHour", 23},
                    {"sleepMinute", 35}};
    for (const auto &c : steppers) {
        SCOPED_TRACE(c.key);
        f.click(f.find("stepUp", f.find(c.key)));
        EXPECT_EQ(stored(f, c.key).toLongLong(), c.after);
    }

    // Reset: every notices setting back to its default at once.
    f.click("resetNotifications");
    EXPECT_FALSE(s.weatherAlertsEnabled());
    EXPECT_EQ(s.rainProbability(), 30);
    EXPECT_EQ(s.sleepMinute(), 30);
    EXPECT_EQ(s.severeWeatherTypes().size(), 6);
}

TEST(NotificationsPage, WaterCountButtonsStayWithinTheGoalAndStepperBounds)
{
    PageFixture f(SidebarItem::notifications);
    AppSettings &s = f.appState->settings();
    QQuickItem *progress = f.find("waterProgress");
    f.click("waterMinus");
    EXPECT_EQ(s.waterTodayCount(), 0);
    s.setWaterTodayCount(8);
    f.click("waterPlus");
    EXPECT_EQ(s.waterTodayCount(), 8) << "at the goal";
    s.setWaterDailyGoal(5);
    drainEvents();
    EXPECT_EQ(progress->property("text").toString(), "8/5 杯");
    f.click("waterPlus");
    EXPECT_EQ(s.waterTodayCount(), 5) << "above a lowered goal, + brings it down to the goal";
    f.click("waterReset");
    EXPECT_EQ(s.waterTodayCount(), 0);

    s.setWaterIntervalMinutes(180);
    drainEvents();
    f.click(f.find("stepUp", f.find("waterIntervalMinutes")));
    EXPECT_EQ(s.waterIntervalMinutes(), 180);
    EXPECT_EQ(f.find("waterIntervalBadge")->property("text").toString(), "180 分钟");
    s.setSleepMinute(0);
    drainEvents();
    f.click(f.find("stepDown", f.find("sleepMinute")));
    EXPECT_EQ(s.sleepMinute(), 0);
}

// The preview names the place of the weather snapshot, whether the weather is
// running or only stored from an earlier run, and "本地" without one.
TEST(NotificationsPage, PreviewQueuesTheShortLivedWeatherNoticeForTheSnapshotsCity)
{
    enum class Weather { none, stored, running };
    const struct {
        Weather weather;
        const char *title;
    } cases[] = {{Weather::none, "【预览】本地 可能出现强降雨，请提前备伞"},
                 {Weather::stored, "【预览】杭州 可能出现强降雨，请提前备伞"},
                 {Weather::running, "【预览】杭州 可能出现强降雨，请提前备伞"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        PageFixture f(SidebarItem::notifications);
        if (c.weather != Weather::none) {
            WeatherSnapshot snapshot;
            snapshot.city = QStringLiteral("杭州");
            snapshot.condition = QStringLiteral("小雨");
            snapshot.fetchedAt = f.clock.now();
            f.preferences->set(QStringLiteral("tulnar.weather.snapshot"), snapshot.toJson());
        }
        if (c.weather == Weather::running) {
            ASSERT_NE(f.appState->weather(), nullptr);
            ASSERT_TRUE(f.appState->weather()->hasSnapshot());
        }
        f.click("previewWeather");
        const auto pending = f.appState->notifications()->pendingNotices();
        ASSERT_EQ(pending.size(), 1);
        EXPECT_EQ(pending[0].id, "weather-preview");
        EXPECT_EQ(pending[0].title, QString::fromUtf8(c.title));
    }
}

} // namespace
