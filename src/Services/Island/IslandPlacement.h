#pragma once

#include "Models/IslandPanelMode.h"
#include "Platform/WindowSystem/WindowSystem.h"

#include <QRectF>
#include <QSizeF>

#include <optional>

// Sizes of the collapsed island derived from the screen's top strip (the panel or
// menu bar above the work area).
namespace IslandCompactMetrics {
inline constexpr double maxPillHeight = 32;
// Thickness of the strip above the work area, at least 22.
[[nodiscard]] double menuBarHeight(const ScreenInfo &screen);
// 22...32.
[[nodiscard]] double pillHeight(const ScreenInfo &screen);
// Height of the collapsed panel and of its hit strip: the pill plus the hover slop.
[[nodiscard]] double compactPanelHitHeight(const ScreenInfo &screen);
} // namespace IslandCompactMetrics

// What the collapsed width depends on, gathered by the caller from the stores.
struct IslandCompactWidthInputs {
    bool customIconsEnabled = false;
    bool hasLeftIcon = false;
    bool hasRightIcon = false;
    bool pomodoroRunning = false;
    // The highest pending notice's title (any priority), measured in the font the
    // pill draws it with.
    std::optional<double> pendingNoticeTitleWidth;
    // Music card enabled, a player live, and its title or lyrics shown: the island
    // keeps its music width whatever the pill shows at the moment.
    bool musicLive = false;

    friend bool operator==(const IslandCompactWidthInputs &, const IslandCompactWidthInputs &) = default;
};

// Frames of the island panel in global coordinates (y down). The panel hangs from
// the top edge of its screen, centred; a positive height offset moves it up.
namespace IslandPlacement {
// The settings' sliders move the island at most this far either way.
inline constexpr double maxOffset = 40;
// An offset as read from the preferences file, made safe to place by: anything
// not finite counts as 0, the rest is held to the sliders' range.
[[nodiscard]] double usableOffset(double offset);
// Both apply usableOffset() to the offset they are given.
[[nodiscard]] double panelOriginX(double midX, double width, double xOffset);
[[nodiscard]] double panelOriginY(const QRectF &screenFrame, double yOffset);

[[nodiscard]] double compactWidth(const IslandCompactWidthInputs &inputs);
// Expanded size for a panel mode; `homeSize` is the module strip's size for the
// home mode (already capped to the screen width less 24).
[[nodiscard]] QSizeF expandedSize(IslandPanelMode mode, const ScreenInfo &screen, QSizeF homeSize);
// Widest expanded island the screen allows.
[[nodiscard]] double maxExpandedWidth(const ScreenInfo &screen);
[[nodiscard]] QRectF targetFrame(QSizeF size, const ScreenInfo &screen, double widthOffset, double heightOffset);

// The frame `progress` of the way from `from` to `to`: size and horizontal centre
// move, the top edge stays at `anchorTop` (to.top() when absent).
[[nodiscard]] QRectF interpolatedFrame(double progress, const QRectF &from, const QRectF &to,
                                       std::optional<double> anchorTop);

// Number of 60 Hz steps of a morph that lasts `duration` seconds (at least 1).
[[nodiscard]] int morphSteps(double duration);
} // namespace IslandPlacement
