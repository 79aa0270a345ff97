#pragma once

#include "Models/EnumTable.h"

#include <array>

// The small indicators the collapsed pill can show on its left and right.
enum class CompactIconKind {
    network,
    lunar,
    calendarWeek,
    calendarDay,
    weekday,
    clock,
    dayProgress,
    weekProgress,
    monthProgress,
    quarterProgress,
    yearProgress,
    battery,
    cpu,
    memory,
    disk,
    weather,
    tempRange,
    humidity,
    windSpeed,
    windDirection
};

struct CompactIconKindRow {
    CompactIconKind value;
    const char *raw;
    const char *title;
};

inline constexpr std::array<CompactIconKindRow, 20> kCompactIconKindRows{{
    {CompactIconKind::network, "network", "网速"},
    {CompactIconKind::lunar, "lunar", "农历"},
    {CompactIconKind::calendarWeek, "calendarWeek", "日历"},
    {CompactIconKind::calendarDay, "calendarDay", "日历"},
    {CompactIconKind::weekday, "weekday", "星期"},
    {CompactIconKind::clock, "clock", "时钟"},
    {CompactIconKind::dayProgress, "dayProgress", "日进度"},
    {CompactIconKind::weekProgress, "weekProgress", "周进度"},
    {CompactIconKind::monthProgress, "monthProgress", "月进度"},
    {CompactIconKind::quarterProgress, "quarterProgress", "季进度"},
    {CompactIconKind::yearProgress, "yearProgress", "年进度"},
    {CompactIconKind::battery, "battery", "电池"},
    {CompactIconKind::cpu, "cpu", "处理器"},
    {CompactIconKind::memory, "memory", "内存"},
    {CompactIconKind::disk, "disk", "磁盘"},
    {CompactIconKind::weather, "weather", "天气情况"},
    {CompactIconKind::tempRange, "tempRange", "温度范围"},
    {CompactIconKind::humidity, "humidity", "湿度"},
    {CompactIconKind::windSpeed, "windSpeed", "风速风向"},
    {CompactIconKind::windDirection, "windDirection", "风向"},
}};

template <> struct EnumTraits<CompactIconKind> {
    static constexpr const auto &rows = kCompactIconKindRows;
};

// The kinds whose text comes from the weather forecast.
inline constexpr bool isWeatherKind(CompactIconKind kind)
{
    return kind >= CompactIconKind::weather && kind <= CompactIconKind::windDirection;
}

inline QString title(CompactIconKind kind)
{
    return QString::fromUtf8(enumRow(kind).title);
}
