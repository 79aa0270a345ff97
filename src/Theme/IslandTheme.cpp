/*
 * Supplies the island's timings, easing curves, font and colours. Expand, collapse and bloom
 * timings derive from one base duration per speed, so changing a base moves all three. The font,
 * the gradient and the colours made here are function statics, built on first use and returned by
 * reference. The functions at the end swap in a short fade while the system asks for reduced
 * motion.
 */
#include "Theme/IslandTheme.h"

#include "Platform/Motion/SystemReduceMotion.h"

#include <QFontDatabase>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace IslandTheme {

double expandDuration(IslandExpand::Speed speed)
{
    switch (speed) {
    case IslandExpand::Speed::fast:
        return 0.22;
    case IslandExpand::Speed::slow:
        return 0.48;
    case IslandExpand::Speed::medium:
        break;
    }
    // Medium leaves the switch and lands here, as would a value outside the enum.
    return 0.34;
}

double collapseDuration(IslandExpand::Speed speed)
{
    // Collapsing is a little quicker than expanding: 0.2788 against 0.34 at medium.
    return expandDuration(speed) * 0.82;
}

double expandDamping(IslandExpand::Bounce bounce)
{
    switch (bounce) {
    case IslandExpand::Bounce::light:
        return 1.0;
    case IslandExpand::Bounce::bouncy:
        return 0.72;
    case IslandExpand::Bounce::normal:
        break;
    }
    return 0.88;
}

Animation expandSpring(IslandExpand::Speed speed, IslandExpand::Bounce bounce)
{
    return Animation::spring(expandDuration(speed), expandDamping(bounce));
}

Animation contentBloom(IslandExpand::Speed speed)
{
    // The floor takes effect at fast, where 0.22 * 0.55 = 0.121 becomes 0.18; medium gives 0.187
    // and slow 0.264.
    return Animation::spring(std::max(0.18, expandDuration(speed) * 0.55), 0.86);
}

double fusionExpandProgress(double t, IslandExpand::Bounce bounce)
{
    // The time left, held to 0...1, so a t before the start yields progress 0 and one past the end
    // yields 1.
    const double c = t < 0 ? 1.0 : (t < 1 ? 1.0 - t : 0.0);
    const double e = 1.0 - std::pow(c, 5);
    // The push is a share of the remaining distance, at most 3.5%, so progress never passes 1. The
    // sine is 0 at e = 0, so it also starts without a jump. At t = 0.1, e is about 0.410 and the
    // result about 0.429.
    if (bounce == IslandExpand::Bounce::bouncy && t < 1)
        return e + (1.0 - e) * 0.035 * std::sin(std::numbers::pi * e);
    return e;
}

double fusionCollapseProgress(double t)
{
    // Half the time covers only 0.5^5 = 0.03125 of the way; the movement comes late.
    return std::pow(std::clamp(t, 0.0, 1.0), 5);
}

const QFont &moduleTitle()
{
    static const QFont font = [] {
        // The system font is read once, so a later change of the desktop font does not reach this
        // copy.
        QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        f.setPointSizeF(11);
        f.setWeight(QFont::DemiBold);
        return f;
    }();
    return font;
}

// Defines a getter for white at the given opacity; each name must match a declaration in the
// header.
#define CORVANE_WHITE(name, opacity)                                                                                   \
    const QColor &name()                                                                                               \
    {                                                                                                                  \
        static const QColor value = TL::withOpacity(Qt::white, opacity);                                               \
        return value;                                                                                                  \
    }
CORVANE_WHITE(textSecondary, 0.75)
CORVANE_WHITE(cardFill, 0.07)
CORVANE_WHITE(controlFill, 0.08)
CORVANE_WHITE(controlFillHover, 0.15)
CORVANE_WHITE(controlFillPressed, 0.2)
CORVANE_WHITE(selectedFill, 0.9)
CORVANE_WHITE(tooltipBorder, 0.16)
#undef CORVANE_WHITE

const QColor &tooltipFill()
{
    static const QColor value = TL::withOpacity(TL::sidebar(), 0.96);
    return value;
}

const QColor &tooltipText()
{
    return TL::textOnDark();
}

const TL::LinearGradient &auroraGradient()
{
    static const TL::LinearGradient value{TL::evenStops({
        TL::withOpacity(TL::lagoon(), 0.34),
        TL::withOpacity(TL::palm(), 0.18),
        TL::withOpacity(TL::sunset(), 0.24),
        TL::withOpacity(TL::tropical(), 0.2),
        TL::withOpacity(Qt::black, 0.88),
    })};
    return value;
}

const QColor &controlButtonFill(bool active, bool pressed, bool hovering)
{
    if (active)
        return selectedFill();
    if (pressed)
        return controlFillPressed();
    if (hovering)
        return controlFillHover();
    return controlFill();
}

} // namespace IslandTheme

namespace ReduceMotion {

bool isEnabled()
{
    return SystemReduceMotion::instance().isEnabled();
}

Animation adaptive(const Animation &animation)
{
    // Returned by value: an animation taken earlier keeps its form when the setting changes.
    return isEnabled() ? IslandTheme::fadeQuick : animation;
}

} // namespace ReduceMotion
