#pragma once

#include "Models/IslandExpand.h"
#include "Theme/Animation.h"
#include "Theme/TL.h"

#include <QColor>
#include <QFont>

// The island's motion, fonts and colours.
namespace IslandTheme {

[[nodiscard]] double expandDuration(IslandExpand::Speed speed);
[[nodiscard]] double collapseDuration(IslandExpand::Speed speed);
[[nodiscard]] double expandDamping(IslandExpand::Bounce bounce);
[[nodiscard]] Animation expandSpring(IslandExpand::Speed speed, IslandExpand::Bounce bounce);
[[nodiscard]] Animation contentBloom(IslandExpand::Speed speed);

// Time fraction -> progress of the frame morph. Expand: quintic ease-out with a
// small forward push when bouncy; collapse: quintic ease-in.
[[nodiscard]] double fusionExpandProgress(double t, IslandExpand::Bounce bounce);
[[nodiscard]] double fusionCollapseProgress(double t);

// The default spring of island content changes (not speed-dependent).
constexpr Animation expandSpring()
{
    return Animation::spring(0.32, 0.9);
}
inline constexpr Animation snapSpring = Animation::spring(0.28, 1.0);
inline constexpr Animation microSpring = Animation::spring(0.2, 1.0);
inline constexpr Animation fadeQuick = Animation::easeOut(0.15);
inline constexpr Animation fadeStandard = Animation::easeInOut(0.25);

[[nodiscard]] const QFont &moduleTitle();

[[nodiscard]] const QColor &textSecondary();
[[nodiscard]] const QColor &cardFill();
[[nodiscard]] const QColor &controlFill();
[[nodiscard]] const QColor &controlFillHover();
[[nodiscard]] const QColor &controlFillPressed();
[[nodiscard]] const QColor &selectedFill();
[[nodiscard]] const TL::LinearGradient &auroraGradient();

// Tooltips of island controls: a dark chip with a hairline edge that reads on the
// island's own surface and on whatever lies around it.
[[nodiscard]] const QColor &tooltipFill();
[[nodiscard]] const QColor &tooltipBorder();
[[nodiscard]] const QColor &tooltipText();

// Fill of an island control button: active, else pressed, else hovering, else idle.
[[nodiscard]] const QColor &controlButtonFill(bool active, bool pressed, bool hovering);

} // namespace IslandTheme

// The reduce-motion rule of island views: evaluated whenever an animation is built.
namespace ReduceMotion {
[[nodiscard]] bool isEnabled();
// fadeQuick in place of `animation` while reduce motion is on.
[[nodiscard]] Animation adaptive(const Animation &animation);
} // namespace ReduceMotion
