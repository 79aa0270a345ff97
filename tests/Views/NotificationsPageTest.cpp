#include "Models/WeatherSnapshot.h"
#include "Services/Weather/WeatherService.h"
#include "Stores/AppSettings.h"
#include "Stores/NotificationCoordinator.h"
#include "Views/PageTestFixture.h"
#include "support/Keyboard.h"

#include <functional>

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

// Every kind of button on the page is a Tab stop, and Return, Enter or Space on
// it does what a click does: a threshold chip, a check box, a severe kind, the
// water count's text button, the weather gallery's chips and cards, 重置.
TEST(NotificationsPage, TheKeyboardReachesAndPressesEachKindOfButton)
{
    PageFixture f(SidebarItem::notifications);
    QQuickWindow &window = *f.host.window();
    ASSERT_TRUE(Keyboard::activate(window));
    AppSettings &s = f.appState->settings();
    QQuickItem *gallery = f.find("weatherShowcase");
    const int shown = gallery->property("selected").toInt();
    const int chipKind = (shown + 1) % 4;
    const int cardKind = (shown + 2) % 4;

    const struct {
        const char *name;
        QQuickItem *control;
        Qt::Key key;
        std::function<bool()> done;
    } cases[] = {
        {"chip", f.find("chip_80", f.find("rainProbability")), Qt::Key_Space, [&] { return s.rainProbability() == 80; }},
        {"check", f.find("rainHour"), Qt::Key_Return, [&] { return !s.property("rainHour").toBool(); }},
        {"severe", f.find("severe_thunder"), Qt::Key_Enter,
         [&] { return !s.severeWeatherTypes().contains("thunder"); }},
        {"text button", f.find("waterPlus"), Qt::Key_Space, [&] { return s.waterTodayCount() == 1; }},
        {"weather chip", f.find(QStringLiteral("weatherChip_%1").arg(chipKind)), Qt::Key_Return,
         [&] { return gallery->property("selected").toInt() == chipKind; }},
        {"weather card", f.find(QStringLiteral("weatherCard_%1").arg(cardKind)), Qt::Key_Space,
         [&] { return gallery->property("selected").toInt() == cardKind; }},
        {"reset", f.find("resetNotifications"), Qt::Key_Return,
         [&] { return s.rainProbability() == 30 && s.severeWeatherTypes().contains("thunder"); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.control, nullptr);
        ASSERT_FALSE(c.done());
        ASSERT_TRUE(Keyboard::tabTo(window, c.control));
        Keyboard::press(window, c.key);
        EXPECT_TRUE(c.done());
    }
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
