#pragma once

#include "Theme/Animation.h"

#include <QPointF>

// Springs and the ambient cycle of the main window.
namespace CorvaneMotion {
inline constexpr Animation revealSpring = Animation::spring(0.48, 0.82);
inline constexpr Animation hoverSpring = Animation::spring(0.28, 0.86);
inline constexpr Animation pressSpring = Animation::spring(0.22, 0.78);
inline constexpr double ambientCycle = 6; // seconds

// Delay before item `index` of a staggered list starts revealing.
[[nodiscard]] constexpr double staggerDelay(int index, double baseDelay = 0.04)
{
    return index * 0.045 + baseDelay;
}
} // namespace CorvaneMotion

// Geometry of the aurora backdrop for one frame. Everything is a pure function of
// the wall clock (seconds since 2001-01-01 UTC), so every aurora runs in phase.
struct AuroraFrame {
    double phase = 0;             // 0...1
    QPointF gradientStart;        // unit coordinates, y down
    QPointF gradientEnd;          //
    double goldenGlowOpacity = 0; // before the intensity factor
    double topGlowX = 0;          // left edge of the cool glow, unit coordinates

    [[nodiscard]] static AuroraFrame at(double secondsSinceReferenceDate);
    [[nodiscard]] static AuroraFrame forPhase(double phase);
};
