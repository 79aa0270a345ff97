#pragma once

#include "Models/IslandModuleID.h"

#include <QList>
#include <QSet>
#include <QSizeF>
#include <QStringList>

#include <optional>

// Card metrics shared by the expanded strip and the window that hosts it.
namespace IslandModuleLayout {
inline constexpr double cardHeight = 148;      // least height; cards stretch to the strip
inline constexpr double cardCornerRadius = 18; // continuous corners
inline constexpr double stripSpacing = 16;     // between neighbouring cards
inline constexpr double panelHPadding = 20;    // each side of the strip
inline constexpr double topBarMinWidth = 340;  // the top bar needs this much
inline constexpr double homeMinWidth = 420;
inline constexpr double homeMaxWidth = 1100;
inline constexpr double homeHeight = 256;

// The width the home island reserves for a module's card (some cards draw narrower).
[[nodiscard]] double cardWidth(IslandModuleID id);

// The expanded home island: the enabled cards side by side in module order with
// their gaps and padding, at least 420 and at most 1100 wide, then never wider
// than maxWidth (which may bring it below 420); always 256 high.
[[nodiscard]] QSizeF homeExpandedSize(const QSet<IslandModuleID> &enabledModules, double maxWidth);
} // namespace IslandModuleLayout

// The launcher card's pinned applications in pages of 4 x 3 icons.
namespace IslandLauncherGrid {
inline constexpr int columns = 4;
inline constexpr int rows = 3;
inline constexpr int itemsPerPage = columns * rows;
inline constexpr int maxSlots = 64; // the settings store keeps no more pinned apps either
inline constexpr double iconSize = 28;
inline constexpr double spacing = 8;
inline constexpr double gridWidth = 152;

// Pages that `count` pinned applications fill (at most maxSlots of them count).
[[nodiscard]] int pageCount(qsizetype count);
// The paths on zero-based page `page` of the first maxSlots paths; empty past the end.
[[nodiscard]] QStringList paths(int page, const QStringList &all);
} // namespace IslandLauncherGrid

// The element at `index`, or nothing when the index lies outside the list.
template <typename T> [[nodiscard]] std::optional<T> safeAt(const QList<T> &list, qsizetype index)
{
    if (index < 0 || index >= list.size())
        return std::nullopt;
    return list.at(index);
}
