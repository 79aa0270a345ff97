#pragma once

#include "Theme/Animation.h"
#include "Theme/TL.h"

#include <QColor>
#include <QFont>
#include <QStringView>

// The island's motion, fonts and colours. Speed and bounce are the raw setting
// texts; anything but the named values takes the middle row.
namespace IslandTheme {

[[nodiscard]] double expandDuration(QStringView speed);
[[nodiscard]] double collapseDuration(QStringView speed);
[[nodiscard]] double expandDamping(QStringView bounce);
[[nodiscard]] Animation expandSpring(QStringView speed, QStringView bounce);
[[nodiscard]] Animation contentBloom(QStringView speed);

// Time fraction -> progress of the frame morph. Expand: quintic ease-out with a
// small forward push for "bouncy"; collapse: quintic ease-in.
[[nodiscard]] double fusionExpandProgress(double t, QStringView bounce);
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
