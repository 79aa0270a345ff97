/*
 * Turns clock time into backdrop geometry: a sine gives a phase, and the other values follow from
 * it linearly.
 */
#include "Theme/CorvaneMotion.h"

#include <cmath>
#include <numbers>

AuroraFrame AuroraFrame::at(double secondsSinceReferenceDate)
{
    // With a cycle of 6, second 1.5 gives phase 1 and second 4.5 gives 0.
    return forPhase(0.5 +
                    0.5 * std::sin(2 * std::numbers::pi * secondsSinceReferenceDate / CorvaneMotion::ambientCycle));
}

AuroraFrame AuroraFrame::forPhase(double phase)
{
    AuroraFrame f;
    f.phase = phase;
    f.gradientStart = {0.1 + 0.14 * phase, 1.0};
    f.gradientEnd = {0.9 - 0.12 * phase, 0.0};
    f.goldenGlowOpacity = (0.5 + 0.5 * phase) * 0.1;
    f.topGlowX = 0.05 + 0.08 * phase;
    return f;
}
