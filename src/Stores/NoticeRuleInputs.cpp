#include "Stores/NoticeRuleInputs.h"

#include "Stores/AppSettings.h"

namespace NoticeRuleInputs {

NotificationRulesEngine::WeatherInput weather(const AppSettings &settings, const QDateTime &now,
                                              std::optional<QDateTime> lastAlertAt,
                                              std::optional<NotificationRulesEngine::WeatherReading> snapshot)
{
    NotificationRulesEngine::WeatherInput in;
    in.enabled = settings.weatherAlertsEnabled();
    in.severeTypes = settings.severeWeatherTypes();
    in.rainToday = settings.rainToday();
    in.rainHour = settings.rainHour();
    in.rainThreshold = settings.rainThreshold();
    in.rainProbability = int(settings.rainProbability());
    in.snapshot = std::move(snapshot);
    in.now = now;
    in.lastAlertAt = std::move(lastAlertAt);
    in.notifyCooldownHours = settings.weatherNotifyHours();
    return in;
}

NotificationRulesEngine::DeviceInput device(const AppSettings &settings, const DeviceReading &reading,
                                            std::optional<bool> previousNetworkReachable)
{
    NotificationRulesEngine::DeviceInput in;
    in.alertsEnabled = settings.deviceAlertsEnabled();
    in.lowBatteryEnabled = settings.lowBatteryAlert();
    in.lowBatteryThreshold = int(settings.lowBatteryThreshold());
    in.batteryLevel = reading.batteryLevel;
    in.batteryCharging = reading.batteryCharging;
    in.fullChargeEnabled = settings.fullChargeAlert();
    in.fullChargeThreshold = int(settings.fullChargeThreshold());
    in.highCPUEnabled = settings.highCPUAlert();
    in.highCPUThreshold = int(settings.highCPUThreshold());
    in.cpuPercent = reading.cpuPercent;
    in.memoryPercent = reading.memoryPercent;
    in.storageEnabled = settings.storageAlert();
    in.storageFreeGB = reading.storageFreeGB;
    in.storageThresholdGB = int(settings.storageThresholdGB());
    in.networkEnabled = settings.networkAlert();
    in.networkReachable = reading.networkReachable;
    in.previousNetworkReachable = previousNetworkReachable;
    return in;
}

CareReminderSettings care(const AppSettings &settings)
{
    CareReminderSettings care;
    care.dailyCareEnabled = settings.dailyCareEnabled();
    care.waterReminder = settings.waterReminder();
    care.waterIntervalMinutes = settings.waterIntervalMinutes();
    care.waterStartHour = settings.waterStartHour();
    care.waterEndHour = settings.waterEndHour();
    care.waterDailyGoal = settings.waterDailyGoal();
    care.waterTodayCount = settings.waterTodayCount();
    care.waterTodayCountDay = settings.waterTodayCountDay();
    care.sitReminder = settings.sitReminder();
    care.sitIntervalMinutes = settings.sitIntervalMinutes();
    care.sleepReminder = settings.sleepReminder();
    care.sleepHour = settings.sleepHour();
    care.sleepMinute = settings.sleepMinute();
    return care;
}

} // namespace NoticeRuleInputs
