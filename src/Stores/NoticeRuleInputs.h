#pragma once

#include "Services/Policies/NotificationRulesEngine.h"
#include "Stores/NotificationCoordinator.h"

#include <QDateTime>

#include <optional>

class AppSettings;

// The live figures the device rules compare with their limits.
struct DeviceReading {
    std::optional<int> batteryLevel; // percent; none without a battery
    bool batteryCharging = false;
    double cpuPercent = 0;
    double memoryPercent = 0;
    double storageFreeGB = -1; // below 0: unknown
    bool networkReachable = true;
};

// The one place where the notices page's settings become the inputs of the
// weather and device rules and of the care reminders, so each setting drives
// the rule it names and nothing else.
namespace NoticeRuleInputs {

[[nodiscard]] NotificationRulesEngine::WeatherInput
weather(const AppSettings &settings, const QDateTime &now, std::optional<QDateTime> lastAlertAt,
        std::optional<NotificationRulesEngine::WeatherReading> snapshot);

[[nodiscard]] NotificationRulesEngine::DeviceInput device(const AppSettings &settings, const DeviceReading &reading,
                                                          std::optional<bool> previousNetworkReachable);

[[nodiscard]] CareReminderSettings care(const AppSettings &settings);

} // namespace NoticeRuleInputs
