#include "Services/IslandModules/SystemMonitorFormat.h"

#include "Foundation/Text/CLocaleFormat.h"

#include <algorithm>
#include <cmath>

namespace {
// NaN fails every comparison, so "at least 0" also catches it.
double atLeastZero(double value)
{
    return value >= 0 ? value : 0;
}
} // namespace

namespace ThroughputFormatter {

QString format(double kilobytesPerSecond)
{
    if (!(kilobytesPerSecond >= 0))
        return CLocaleFormat::number(QStringLiteral("%.0f KB/s"), 0);
    // The unit changes by the rate rounded half away from zero; the MB figure is
    // taken from the unrounded rate.
    const double rounded = std::round(kilobytesPerSecond);
    if (rounded >= 1024)
        return CLocaleFormat::number(QStringLiteral("%.1f MB/s"), kilobytesPerSecond / 1024);
    return CLocaleFormat::number(QStringLiteral("%.0f KB/s"), rounded);
}

} // namespace ThroughputFormatter

namespace UptimeFormatter {

QString format(double seconds)
{
    const double rounded = std::round(atLeastZero(seconds));
    // Clamped to what a machine could report, so the integer cast is defined.
    const qint64 t = qint64(std::min(rounded, 1e15));
    const qint64 days = t / 86400;
    const qint64 hours = (t % 86400) / 3600;
    const qint64 minutes = (t % 3600) / 60;
    if (days > 0)
        return QStringLiteral("%1天%2时").arg(days).arg(hours);
    if (hours > 0)
        return QStringLiteral("%1时%2分").arg(hours).arg(minutes);
    return QStringLiteral("%1分").arg(minutes);
}

} // namespace UptimeFormatter

namespace CapacityFormatter {

QString formatGB(double gigabytes, int digits)
{
    const double c = atLeastZero(gigabytes);
    if (c < 1)
        return CLocaleFormat::number(QStringLiteral("%.0fM"), c * 1024);
    if (c >= 100)
        return CLocaleFormat::number(QStringLiteral("%.0fG"), c);
    const int places = std::clamp(digits, 0, 9);
    return CLocaleFormat::number(QStringLiteral("%.") + QString::number(places) + QStringLiteral("fG"), c);
}

} // namespace CapacityFormatter

namespace SystemMonitorFormat {

double ringPercent(double percent)
{
    return std::min(atLeastZero(percent), 100.0);
}

QString ringText(double percent)
{
    return QString::number(qint64(std::round(ringPercent(percent)))) + QLatin1Char('%');
}

QString loadText(double loadAverage)
{
    return CLocaleFormat::number(QStringLiteral("%.1f"), loadAverage);
}

QString memoryText(double usedGB, double totalGB)
{
    return CapacityFormatter::formatGB(usedGB, 1) + QLatin1Char('/') + CapacityFormatter::formatGB(totalGB, 0);
}

QString diskFreeText(double freeGB)
{
    return QStringLiteral("剩") + CapacityFormatter::formatGB(freeGB, 0);
}

QString countsText(int processors, qint64 processes)
{
    return QStringLiteral("%1核 · %2进程").arg(processors).arg(processes);
}

QString batteryText(int percent)
{
    return QString::number(percent) + QLatin1Char('%');
}

Tint batteryTint(int percent, bool charging)
{
    if (charging)
        return Tint::yellow;
    if (percent > 50)
        return Tint::green;
    if (percent > 20)
        return Tint::orange;
    return Tint::red;
}

QString batterySymbol(bool charging)
{
    return charging ? QStringLiteral("bolt.fill") : QStringLiteral("battery.75");
}

Tint thermalTint(int thermalState)
{
    switch (thermalState) {
    case 0:
        return Tint::green;
    case 1:
        return Tint::yellow;
    case 2:
        return Tint::orange;
    case 3:
        return Tint::red;
    default:
        return Tint::muted;
    }
}

} // namespace SystemMonitorFormat
