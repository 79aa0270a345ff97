#pragma once

#include "Models/IslandModuleID.h"

#include <QSet>
#include <QSizeF>

// Card metrics shared by the expanded strip and the window that hosts it.
namespace IslandModuleLayout {
inline constexpr double stripSpacing = 16;
inline constexpr double panelHPadding = 20;
inline constexpr double cardHeight = 148;
inline constexpr double cardCornerRadius = 18;

[[nodiscard]] double cardWidth(IslandModuleID id);

// The expanded home island: the enabled cards side by side, 420...1100 wide (never
// wider than maxWidth), 256 high.
[[nodiscard]] QSizeF homeExpandedSize(const QSet<IslandModuleID> &enabledModules, double maxWidth);
} // namespace IslandModuleLayout
