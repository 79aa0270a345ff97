#pragma once

#include "Services/IslandModules/SystemMonitorFormat.h"
#include "Theme/SystemColors.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The system-status card's texts and badge colours in QML
// (`SystemMonitorText.throughput(metrics.networkUpKBps)`).
class SystemMonitorText : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    Q_INVOKABLE QString throughput(double kilobytesPerSecond) const
    {
        return ThroughputFormatter::format(kilobytesPerSecond);
    }
    Q_INVOKABLE QString uptime(double seconds) const { return UptimeFormatter::format(seconds); }
    Q_INVOKABLE double ringPercent(double percent) const { return SystemMonitorFormat::ringPercent(percent); }
    Q_INVOKABLE QString ringText(double percent) const { return SystemMonitorFormat::ringText(percent); }
    Q_INVOKABLE QString loadText(double loadAverage) const { return SystemMonitorFormat::loadText(loadAverage); }
    Q_INVOKABLE QString memoryText(double usedGB, double totalGB) const
    {
        return SystemMonitorFormat::memoryText(usedGB, totalGB);
    }
    Q_INVOKABLE QString diskFreeText(double freeGB) const { return SystemMonitorFormat::diskFreeText(freeGB); }
    Q_INVOKABLE QString countsText(int processors, qint64 processes) const
    {
        return SystemMonitorFormat::countsText(processors, processes);
    }
    Q_INVOKABLE QString batteryText(int percent) const { return SystemMonitorFormat::batteryText(percent); }
    Q_INVOKABLE QString batterySymbol(bool charging) const { return SystemMonitorFormat::batterySymbol(charging); }
    Q_INVOKABLE QColor batteryTint(int percent, bool charging) const
    {
        return color(SystemMonitorFormat::batteryTint(percent, charging));
    }
    Q_INVOKABLE QColor thermalTint(int thermalState) const
    {
        return color(SystemMonitorFormat::thermalTint(thermalState));
    }

    [[nodiscard]] static QColor color(SystemMonitorFormat::Tint tint)
    {
        switch (tint) {
        case SystemMonitorFormat::Tint::green:
            return SystemColors::green();
        case SystemMonitorFormat::Tint::yellow:
            return SystemColors::yellow();
        case SystemMonitorFormat::Tint::orange:
            return SystemColors::orange();
        case SystemMonitorFormat::Tint::red:
            return SystemColors::red();
        case SystemMonitorFormat::Tint::muted:
            break;
        }
        return QColor::fromRgbF(1, 1, 1, 0.5);
    }
};
