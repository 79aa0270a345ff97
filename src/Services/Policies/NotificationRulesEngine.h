#pragma once

#include "Models/NotificationPriority.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// Turns the latest weather reading and device figures into in-island notices.
// Pure functions: the caller gathers settings and live figures into one input per
// family; the one piece of memory (the last weather notice) travels in the input.
namespace NotificationRulesEngine {

// The parts of a weather record the rules read.
struct WeatherReading {
    QString city;
    QString condition;   // Chinese condition text
    int temperature = 0; // whole degrees Celsius
    int humidity = 0;    // percent
    double windKmh = 0;
    // Today's chance of precipitation in percent, when the forecast gives one.
    std::optional<int> precipitationProbability;
    // The chance for the coming hour, in percent, while the forecast still covers it.
    std::optional<int> nextHourPrecipitationProbability;
};

struct WeatherInput {
    bool enabled = false;
    QSet<QString> severeTypes; // "rain", "wind", "heat", "cold", "thunder", "other"
    bool rainToday = false;
    bool rainHour = false;
    bool rainThreshold = false;
    int rainProbability = 30; // percent
    std::optional<WeatherReading> snapshot;
    QDateTime now;
    std::optional<QDateTime> lastAlertAt;
    qint64 notifyCooldownHours = 2;
};

struct DeviceInput {
    bool alertsEnabled = false;
    bool lowBatteryEnabled = false;
    int lowBatteryThreshold = 20;
    std::optional<int> batteryLevel;
    bool batteryCharging = false;
    bool fullChargeEnabled = false;
    int fullChargeThreshold = 95;
    bool highCPUEnabled = false;
    int highCPUThreshold = 85;
    double cpuPercent = 0;
    double memoryPercent = 0;
    bool storageEnabled = false;
    double storageFreeGB = -1;
    int storageThresholdGB = 20;
    bool networkEnabled = false;
    bool networkReachable = true;
    std::optional<bool> previousNetworkReachable;
};

struct DeviceAlert {
    QString id;
    QString title;
    NotificationPriority priority = NotificationPriority::normal;
    // Seconds a one-time report stays queued; 0 for a condition, which stays until withdrawn.
    double lifetimeSeconds = 0;
    bool operator==(const DeviceAlert &) const = default;
};

// The title of the weather notice to raise now, if any.
[[nodiscard]] std::optional<QString> weatherAlertTitle(const WeatherInput &input);
// Device notices in the order battery, load, storage, network.
[[nodiscard]] QList<DeviceAlert> deviceAlerts(const DeviceInput &input);
// Device notices whose condition no longer holds and that should leave the queue:
// every condition notice (battery, full charge, load, storage) not in `raised`.
// The network notice reports a change, so it stays until replaced.
[[nodiscard]] QStringList withdrawnDeviceAlerts(const QList<DeviceAlert> &raised);
// A notice of a device condition (battery, full charge, load, storage): raised at
// every pass while the condition holds.
[[nodiscard]] bool isConditionAlert(const QString &id);

[[nodiscard]] QString testNoticeTitle();
[[nodiscard]] QString previewWeatherTitle(const QString &city = QStringLiteral("本地"));

} // namespace NotificationRulesEngine
