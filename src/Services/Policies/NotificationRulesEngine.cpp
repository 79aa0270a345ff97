#include "Services/Policies/NotificationRulesEngine.h"

#include "Foundation/Text/CNumberFormat.h"
#include "Models/PendingIslandNotice.h"

#include <algorithm>
#include <limits>

namespace NotificationRulesEngine {

namespace {

int weatherCode(const QString &condition)
{
    static const QHash<QString, int> codes{
        {QStringLiteral("晴"), 0},        {QStringLiteral("少云"), 0},  {QStringLiteral("多云"), 2},
        {QStringLiteral("阴"), 3},        {QStringLiteral("小雨"), 63}, {QStringLiteral("中雨"), 63},
        {QStringLiteral("大雨"), 63},     {QStringLiteral("暴雨"), 63}, {QStringLiteral("阵雨"), 63},
        {QStringLiteral("强阵雨"), 63},   {QStringLiteral("小雪"), 71}, {QStringLiteral("中雪"), 71},
        {QStringLiteral("大雪"), 71},     {QStringLiteral("阵雪"), 71}, {QStringLiteral("雷暴"), 95},
        {QStringLiteral("雷暴冰雹"), 95},
    };
    return codes.value(condition, 2);
}

bool isRainy(const QString &condition)
{
    static const QStringList rainy{
        QStringLiteral("小雨"), QStringLiteral("中雨"),     QStringLiteral("大雨"),   QStringLiteral("暴雨"),
        QStringLiteral("阵雨"), QStringLiteral("强阵雨"),   QStringLiteral("毛毛雨"), QStringLiteral("冻雨"),
        QStringLiteral("雷暴"), QStringLiteral("雷暴冰雹"),
    };
    return rainy.contains(condition);
}

const QStringList conditionAlertIDs{QStringLiteral("battery"), QStringLiteral("battery-full"), QStringLiteral("cpu"),
                                    QStringLiteral("storage")};

} // namespace

std::optional<QString> weatherAlertTitle(const WeatherInput &in)
{
    if (!in.enabled || !in.snapshot)
        return std::nullopt;
    const WeatherReading &w = *in.snapshot;
    if (in.lastAlertAt) {
        const qint64 hours = std::max<qint64>(in.notifyCooldownHours, 1);
        constexpr qint64 maxHours = std::numeric_limits<qint64>::max() / 3600;
        const qint64 cooldown = hours > maxHours ? std::numeric_limits<qint64>::max() : hours * 3600;
        if (in.lastAlertAt->secsTo(in.now) < cooldown)
            return std::nullopt;
    }
    const int code = weatherCode(w.condition);
    const bool severe = (in.severeTypes.contains(QStringLiteral("rain")) && code >= 51 && code <= 82) ||
                        (in.severeTypes.contains(QStringLiteral("wind")) && w.windKmh >= 50) ||
                        (in.severeTypes.contains(QStringLiteral("heat")) && w.temperature >= 35) ||
                        (in.severeTypes.contains(QStringLiteral("cold")) && w.temperature <= 0) ||
                        (in.severeTypes.contains(QStringLiteral("thunder")) && code >= 95 && code <= 99) ||
                        (in.severeTypes.contains(QStringLiteral("other")) && code == 3);
    if (severe)
        return QStringLiteral("天气预警：%1 · %2").arg(w.condition, w.city);
    // Both chances of rain are held against the one threshold the user chose, and
    // each notice names the figure it compared.
    const auto likely = [&](const std::optional<int> &chance) { return chance && *chance >= in.rainProbability; };
    if (in.rainHour && likely(w.nextHourPrecipitationProbability))
        return QStringLiteral("一小时内可能下雨 · 降雨概率 %1%").arg(*w.nextHourPrecipitationProbability);
    if (in.rainToday && isRainy(w.condition))
        return QStringLiteral("今日可能有雨 · ") + w.city;
    if (in.rainThreshold && likely(w.precipitationProbability))
        return QStringLiteral("降雨概率 %1% · 注意降雨").arg(*w.precipitationProbability);
    return std::nullopt;
}

QList<DeviceAlert> deviceAlerts(const DeviceInput &in)
{
    QList<DeviceAlert> alerts;
    if (!in.alertsEnabled)
        return alerts;
    const bool lowBattery =
        in.lowBatteryEnabled && in.batteryLevel && !in.batteryCharging && *in.batteryLevel <= in.lowBatteryThreshold;
    if (lowBattery) {
        alerts.append({QStringLiteral("battery"), QStringLiteral("电量低 %1%").arg(*in.batteryLevel),
                       NotificationPriority::high});
    } else if (in.fullChargeEnabled && in.batteryLevel && in.batteryCharging &&
               *in.batteryLevel >= in.fullChargeThreshold) {
        alerts.append({QStringLiteral("battery-full"), QStringLiteral("电量已达 %1%").arg(*in.batteryLevel),
                       NotificationPriority::normal});
    }
    const double load = std::max(in.cpuPercent, in.memoryPercent);
    if (in.highCPUEnabled && load >= double(in.highCPUThreshold))
        alerts.append({QStringLiteral("cpu"),
                       QStringLiteral("系统占用偏高 ") + CNumberFormat::whole(load) + QLatin1Char('%'),
                       NotificationPriority::normal});
    if (in.storageEnabled && in.storageFreeGB >= 0 && in.storageFreeGB <= double(in.storageThresholdGB))
        alerts.append({QStringLiteral("storage"),
                       QStringLiteral("存储空间不足 ") + CNumberFormat::whole(in.storageFreeGB) + QStringLiteral(" GB"),
                       NotificationPriority::normal});
    if (in.networkEnabled && in.previousNetworkReachable) {
        if (*in.previousNetworkReachable && !in.networkReachable)
            alerts.append({QStringLiteral("network"), QStringLiteral("网络已断开"), NotificationPriority::normal});
        else if (!*in.previousNetworkReachable && in.networkReachable)
            alerts.append({QStringLiteral("network"), QStringLiteral("网络已恢复"), NotificationPriority::normal,
                           NoticeLifetime::networkRestored});
    }
    return alerts;
}

QStringList withdrawnDeviceAlerts(const QList<DeviceAlert> &raised)
{
    QStringList withdrawn;
    for (const QString &id : conditionAlertIDs) {
        if (std::none_of(raised.begin(), raised.end(), [&](const DeviceAlert &a) { return a.id == id; }))
            withdrawn.append(id);
    }
    return withdrawn;
}

bool isConditionAlert(const QString &id)
{
    return conditionAlertIDs.contains(id);
}

QString testNoticeTitle()
{
    return QStringLiteral("试验通知 · 灵动岛通知链路正常");
}

QString previewWeatherTitle(const QString &city)
{
    return QStringLiteral("【预览】") + city + QStringLiteral(" 可能出现强降雨，请提前备伞");
}

} // namespace NotificationRulesEngine
