#include "Services/Policies/NotificationRulesEngine.h"

#include "Models/PendingIslandNotice.h"

#include <gtest/gtest.h>

namespace {

using namespace NotificationRulesEngine;

const QDateTime kNow = QDateTime(QDate(2026, 6, 1), QTime(9, 0), Qt::UTC);

WeatherInput weather(const QString &condition, const QStringList &types = {})
{
    WeatherInput in;
    in.enabled = true;
    in.severeTypes = QSet<QString>(types.begin(), types.end());
    in.now = kNow;
    WeatherReading r;
    r.city = QStringLiteral("杭州");
    r.condition = condition;
    r.temperature = 20;
    r.humidity = 50;
    in.snapshot = r;
    return in;
}

std::string title(const std::optional<QString> &t)
{
    return t ? t->toStdString() : std::string("<none>");
}

TEST(NotificationRules, WeatherTitlesByCondition)
{
    struct Case {
        const char *name;
        WeatherInput in;
        const char *expected;
    };
    auto with = [](WeatherInput in, auto change) {
        change(in);
        return in;
    };
    const std::vector<Case> cases{
        {"thunder", weather(QStringLiteral("雷暴"), {QStringLiteral("thunder")}), "天气预警：雷暴 · 杭州"},
        {"rain severe", weather(QStringLiteral("中雨"), {QStringLiteral("rain")}), "天气预警：中雨 · 杭州"},
        {"rain today", with(weather(QStringLiteral("中雨")), [](auto &i) { i.rainToday = true; }),
         "今日可能有雨 · 杭州"},
        {"drizzle today", with(weather(QStringLiteral("毛毛雨")), [](auto &i) { i.rainToday = true; }),
         "今日可能有雨 · 杭州"},
        {"snow shower is neither thunder nor rainy",
         with(weather(QStringLiteral("阵雪"), {QStringLiteral("thunder"), QStringLiteral("other")}),
              [](auto &i) { i.rainToday = true; }),
         "<none>"},
        {"overcast other", weather(QStringLiteral("阴"), {QStringLiteral("other")}), "天气预警：阴 · 杭州"},
        {"cloudy other", weather(QStringLiteral("多云"), {QStringLiteral("other")}), "<none>"},
        {"heat 35",
         with(weather(QStringLiteral("晴"), {QStringLiteral("heat")}), [](auto &i) { i.snapshot->temperature = 35; }),
         "天气预警：晴 · 杭州"},
        {"heat 34",
         with(weather(QStringLiteral("晴"), {QStringLiteral("heat")}), [](auto &i) { i.snapshot->temperature = 34; }),
         "<none>"},
        {"cold 0",
         with(weather(QStringLiteral("晴"), {QStringLiteral("cold")}), [](auto &i) { i.snapshot->temperature = 0; }),
         "天气预警：晴 · 杭州"},
        {"cold 1",
         with(weather(QStringLiteral("晴"), {QStringLiteral("cold")}), [](auto &i) { i.snapshot->temperature = 1; }),
         "<none>"},
        {"wind 50",
         with(weather(QStringLiteral("晴"), {QStringLiteral("wind")}), [](auto &i) { i.snapshot->windKmh = 50; }),
         "天气预警：晴 · 杭州"},
        {"wind 49",
         with(weather(QStringLiteral("晴"), {QStringLiteral("wind")}), [](auto &i) { i.snapshot->windKmh = 49; }),
         "<none>"},
        {"disabled",
         with(weather(QStringLiteral("雷暴"), {QStringLiteral("thunder")}), [](auto &i) { i.enabled = false; }),
         "<none>"},
        {"no snapshot",
         with(weather(QStringLiteral("雷暴"), {QStringLiteral("thunder")}), [](auto &i) { i.snapshot.reset(); }),
         "<none>"},
        // The coming hour's chance, held against the same threshold; its title names the figure.
        {"rain within the hour",
         with(weather(QStringLiteral("多云")),
              [](auto &i) {
                  i.rainHour = true;
                  i.snapshot->nextHourPrecipitationProbability = 70;
              }),
         "一小时内可能下雨 · 降雨概率 70%"},
        {"rain within the hour comes before rain today",
         with(weather(QStringLiteral("小雨")),
              [](auto &i) {
                  i.rainHour = i.rainToday = true;
                  i.snapshot->nextHourPrecipitationProbability = 30;
              }),
         "一小时内可能下雨 · 降雨概率 30%"},
        {"hour chance below the threshold",
         with(weather(QStringLiteral("多云")),
              [](auto &i) {
                  i.rainHour = true;
                  i.snapshot->nextHourPrecipitationProbability = 29;
              }),
         "<none>"},
        {"hour switch off",
         with(weather(QStringLiteral("多云")), [](auto &i) { i.snapshot->nextHourPrecipitationProbability = 90; }),
         "<none>"},
        {"no hour figure", with(weather(QStringLiteral("多云")), [](auto &i) { i.rainHour = true; }), "<none>"},
        {"threshold titled by the chance it compared",
         with(weather(QStringLiteral("多云")),
              [](auto &i) {
                  i.rainThreshold = true;
                  i.rainProbability = 60;
                  i.snapshot->humidity = 40;
                  i.snapshot->precipitationProbability = 80;
              }),
         "降雨概率 80% · 注意降雨"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(title(weatherAlertTitle(c.in)), c.expected) << c.name;
}

// The threshold is a chance of rain: humid air alone raises nothing, and without a
// forecast probability the rule stays silent.
TEST(NotificationRules, RainThresholdComparesThePrecipitationChance)
{
    WeatherInput in = weather(QStringLiteral("多云"));
    in.rainThreshold = true;
    in.rainProbability = 30;
    in.snapshot->humidity = 85;
    EXPECT_EQ(title(weatherAlertTitle(in)), "<none>");
    in.snapshot->precipitationProbability = 30;
    EXPECT_EQ(title(weatherAlertTitle(in)), "降雨概率 30% · 注意降雨");
    in.snapshot->precipitationProbability = 29;
    EXPECT_EQ(title(weatherAlertTitle(in)), "<none>");
}

TEST(NotificationRules, WeatherCooldown)
{
    WeatherInput in = weather(QStringLiteral("雷暴"), {QStringLiteral("thunder")});
    in.notifyCooldownHours = 2;
    in.lastAlertAt = kNow.addSecs(-(2 * 3600 - 60));
    EXPECT_FALSE(weatherAlertTitle(in));
    in.lastAlertAt = kNow.addSecs(-2 * 3600);
    EXPECT_TRUE(weatherAlertTitle(in));
    in.notifyCooldownHours = 0; // counts as one hour
    in.lastAlertAt = kNow.addSecs(-3599);
    EXPECT_FALSE(weatherAlertTitle(in));
    in.lastAlertAt = kNow.addSecs(-3600);
    EXPECT_TRUE(weatherAlertTitle(in));
    in.notifyCooldownHours = std::numeric_limits<qint64>::max();
    EXPECT_FALSE(weatherAlertTitle(in));
}

DeviceInput device()
{
    DeviceInput in;
    in.alertsEnabled = in.lowBatteryEnabled = in.fullChargeEnabled = in.highCPUEnabled = in.storageEnabled =
        in.networkEnabled = true;
    in.lowBatteryThreshold = 30;
    in.fullChargeThreshold = 95;
    in.highCPUThreshold = 70;
    in.storageThresholdGB = 20;
    in.storageFreeGB = 100;
    return in;
}

TEST(NotificationRules, DeviceAlerts)
{
    DeviceInput in = device();
    in.batteryLevel = 30;
    in.cpuPercent = 40;
    in.memoryPercent = 70.2;
    in.storageFreeGB = 20;
    in.previousNetworkReachable = true;
    in.networkReachable = false;
    EXPECT_EQ(deviceAlerts(in), (QList<DeviceAlert>{{"battery", "电量低 30%", NotificationPriority::high},
                                                    {"cpu", "系统占用偏高 70%", NotificationPriority::normal},
                                                    {"storage", "存储空间不足 20 GB", NotificationPriority::normal},
                                                    {"network", "网络已断开", NotificationPriority::normal}}));

    in = device();
    in.batteryLevel = 96;
    in.batteryCharging = true;
    in.storageFreeGB = -1;
    in.previousNetworkReachable = false;
    // The return of the network is a one-time report: it leaves on its own.
    EXPECT_EQ(deviceAlerts(in), (QList<DeviceAlert>{{"battery-full", "电量已达 96%", NotificationPriority::normal},
                                                    {"network", "网络已恢复", NotificationPriority::normal,
                                                     NoticeLifetime::networkRestored}}));

    in = device();
    in.batteryLevel = 10;
    in.batteryCharging = true; // low but charging, below the full mark: nothing
    in.storageFreeGB = 12.6;
    EXPECT_EQ(deviceAlerts(in), (QList<DeviceAlert>{{"storage", "存储空间不足 13 GB", NotificationPriority::normal}}));

    // Figures are written as C's "%.0f" writes them: a tie goes to the even neighbour.
    in = device();
    in.cpuPercent = 70.5;
    in.storageFreeGB = 2.5;
    EXPECT_EQ(deviceAlerts(in), (QList<DeviceAlert>{{"cpu", "系统占用偏高 70%", NotificationPriority::normal},
                                                    {"storage", "存储空间不足 2 GB", NotificationPriority::normal}}));

    in = device();
    in.batteryLevel = 5;
    in.cpuPercent = 99;
    in.alertsEnabled = false;
    EXPECT_TRUE(deviceAlerts(in).isEmpty());

    in = device(); // no earlier reading: no network notice
    in.networkReachable = false;
    EXPECT_TRUE(deviceAlerts(in).isEmpty());
}

TEST(NotificationRules, ConditionNoticesAreWithdrawnWhenTheyNoLongerHold)
{
    DeviceInput in = device();
    in.batteryLevel = 12;
    const QStringList whileLow = withdrawnDeviceAlerts(deviceAlerts(in));
    EXPECT_FALSE(whileLow.contains("battery"));
    in.batteryCharging = true; // charger plugged in
    const QStringList charging = withdrawnDeviceAlerts(deviceAlerts(in));
    EXPECT_TRUE(charging.contains("battery"));
    EXPECT_FALSE(charging.contains("network"));
}

TEST(NotificationRules, FixedTitles)
{
    EXPECT_EQ(testNoticeTitle(), "试验通知 · 灵动岛通知链路正常");
    EXPECT_EQ(previewWeatherTitle(), "【预览】本地 可能出现强降雨，请提前备伞");
    EXPECT_EQ(previewWeatherTitle("杭州"), "【预览】杭州 可能出现强降雨，请提前备伞");
}

} // namespace
