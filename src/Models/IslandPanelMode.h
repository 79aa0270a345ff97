#pragma once

#include "Models/EnumTable.h"

#include <QSizeF>

#include <array>

// What the expanded island shows.
enum class IslandPanelMode { home, launchpad, files, ai };

struct IslandPanelModeRow {
    IslandPanelMode value;
    const char *raw;
    double width;
    double height;
};

inline constexpr std::array<IslandPanelModeRow, 4> kIslandPanelModeRows{{
    {IslandPanelMode::home, "home", 1100, 256},
    {IslandPanelMode::launchpad, "launchpad", 980, 520},
    {IslandPanelMode::files, "files", 920, 480},
    {IslandPanelMode::ai, "ai", 960, 500},
}};

template <> struct EnumTraits<IslandPanelMode> {
    static constexpr const auto &rows = kIslandPanelModeRows;
};

// The expanded panel's size in points.
inline QSizeF expandedSize(IslandPanelMode mode)
{
    const auto &row = enumRow(mode);
    return {row.width, row.height};
}
