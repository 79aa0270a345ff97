#pragma once

#include <QString>

// The texts of the island's system-status card. Every number is written in the
// C locale, whatever the user's locale, and every figure that cannot be a
// measurement (negative, not a number) reads as 0.

// A network rate in KB/s: "512 KB/s" up to 1023.49, then "1.0 MB/s".
namespace ThroughputFormatter {
[[nodiscard]] QString format(double kilobytesPerSecond);
} // namespace ThroughputFormatter

// An uptime: "59分", "1时2分", "1天1时" (minutes never stand beside days).
namespace UptimeFormatter {
[[nodiscard]] QString format(double seconds);
} // namespace UptimeFormatter

// An amount in GB of 2^30 bytes: "512M" below 1 GB, "250G" from 100 GB, else
// with `digits` decimal places ("15.9G").
namespace CapacityFormatter {
[[nodiscard]] QString formatGB(double gigabytes, int digits);
} // namespace CapacityFormatter

// The rings, the chips and the battery badge of the card.
namespace SystemMonitorFormat {

// A ring's filled share in per cent: 0 to 100; negative and NaN give 0.
[[nodiscard]] double ringPercent(double percent);
// The ring's centre figure: the clamped per cent rounded half away from zero, "13%".
[[nodiscard]] QString ringText(double percent);
// The load ring's centre: the one-minute load with one decimal, "1.5".
[[nodiscard]] QString loadText(double loadAverage);
// "15.9G/16G".
[[nodiscard]] QString memoryText(double usedGB, double totalGB);
// "剩250G".
[[nodiscard]] QString diskFreeText(double freeGB);
// "8核 · 312进程".
[[nodiscard]] QString countsText(int processors, qint64 processes);
// "76%".
[[nodiscard]] QString batteryText(int percent);

// The named colours of the card's badges.
enum class Tint { green, yellow, orange, red, muted };
// Yellow while charging, else green above 50 %, orange above 20 %, red at 20 % or less.
[[nodiscard]] Tint batteryTint(int percent, bool charging);
// "bolt.fill" while charging, else "battery.75".
[[nodiscard]] QString batterySymbol(bool charging);
// nominal green, fair yellow, serious orange, critical red, anything else muted.
[[nodiscard]] Tint thermalTint(int thermalState);

} // namespace SystemMonitorFormat
