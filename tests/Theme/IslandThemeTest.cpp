/*
 * Pins the theme's colours, gradients, timings, easing curves and effect choices to fixed numbers,
 * so a changed constant or formula shows up as a failed expectation. The functions under test are
 * called directly, with no window or event loop. The state the tests change is the
 * CORVANE_REDUCE_MOTION environment variable, which one test switches on and off; the effect
 * presets take the reduced-motion choice as an argument instead.
 */
#include "Theme/IslandTheme.h"
#include "Theme/CorvaneMotion.h"
#include "Theme/TL.h"
#include "Theme/TulnEffects.h"

#include <gtest/gtest.h>

#include <QtGlobal>

namespace {

// One whole step of tolerance covers the rounding: 0.73 * 65535 = 47840.55 is stored as 47841,
// less than half a step away.
constexpr double kChannel = 1.0 / 65535.0; // QColor keeps 16 bits per channel

// Alpha defaults to 1, so a call with three channels also checks that the colour is opaque.
void expectRgb(const QColor &c, double r, double g, double b, double a = 1)
{
    EXPECT_NEAR(c.redF(), r, kChannel);
    EXPECT_NEAR(c.greenF(), g, kChannel);
    EXPECT_NEAR(c.blueF(), b, kChannel);
    EXPECT_NEAR(c.alphaF(), a, kChannel);
}

TEST(TLTokens, AliasesAndDerivedTokensFollowTheirSource)
{
    // Read the derived token first: it must build its source, not a stale copy.
    expectRgb(TL::accentSoft(), 0, 0.73, 1, 0.14);
    EXPECT_EQ(TL::accent(), TL::lagoon());
    expectRgb(TL::lagoon(), 0, 0.73, 1);
    expectRgb(TL::sidebarDeep(), 0.02, 0.03, 0.05);
    expectRgb(TL::divider(), 0, 0, 0, 0.06);
}

TEST(TLTokens, GradientsHaveEvenStopsAndOnlyThePalmStopIsTranslucent)
{
    const auto &spectrum = TL::spectrumGradient().stops;
    // Stops the test before the indexing below could run past the end of the list.
    ASSERT_EQ(spectrum.size(), 4);
    // Even spacing puts stop i at i / (n - 1): 1/3 for the second of four stops, 1/2 for the
    // second of three.
    EXPECT_DOUBLE_EQ(spectrum[1].first, 1.0 / 3);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(spectrum[i].second.alphaF(), i == 1 ? 0.9 : 1.0, kChannel) << i;
    const auto &accent = TL::accentGradient();
    ASSERT_EQ(accent.stops.size(), 3);
    EXPECT_DOUBLE_EQ(accent.stops[1].first, 0.5);
    // With y pointing down, (0, 1) to (1, 0) runs from the bottom left to the top right.
    EXPECT_EQ(accent.start, QPointF(0, 1));
    EXPECT_EQ(accent.end, QPointF(1, 0));
}

TEST(IslandThemeMotion, DurationsAndSpringsFollowSpeedAndBounceExactly)
{
    using Speed = IslandExpand::Speed;
    using Bounce = IslandExpand::Bounce;
    // (A stored speed text that names no speed reads as medium: the settings store's part.)
    struct Row {
        Speed speed;
        double expand, collapse, bloom;
    };
    // Collapse is 0.82 of expand, as in 0.34 * 0.82 = 0.2788. Bloom is 0.55 of it for medium
    // (0.187) and slow (0.264); for fast that would be 0.121, but 0.18 is expected, so the ratio
    // does not hold there.
    for (const Row &r : {Row{Speed::fast, 0.22, 0.1804, 0.18}, Row{Speed::slow, 0.48, 0.3936, 0.264},
                         Row{Speed::medium, 0.34, 0.2788, 0.187}}) {
        SCOPED_TRACE(rawValue(r.speed).toStdString());
        EXPECT_DOUBLE_EQ(IslandTheme::expandDuration(r.speed), r.expand);
        EXPECT_NEAR(IslandTheme::collapseDuration(r.speed), r.collapse, 1e-12);
        EXPECT_NEAR(IslandTheme::contentBloom(r.speed).response, r.bloom, 1e-12);
    }
    // The speed supplies the response (0.48) and the bounce supplies the damping (0.72); neither
    // affects the other.
    EXPECT_EQ(IslandTheme::expandSpring(Speed::slow, Bounce::bouncy), Animation::spring(0.48, 0.72));
    EXPECT_DOUBLE_EQ(IslandTheme::expandDamping(Bounce::normal), 0.88);
    EXPECT_DOUBLE_EQ(IslandTheme::expandDamping(Bounce::light), 1.0);
}

TEST(IslandThemeMotion, FusionCurvesHitTheirFixedPointsAndBounceOnlyLeads)
{
    // Progress before the start is held at 0, and past the end at 1, for both bounces.
    EXPECT_DOUBLE_EQ(IslandTheme::fusionExpandProgress(-0.5, IslandExpand::Bounce::bouncy), 0);
    EXPECT_DOUBLE_EQ(IslandTheme::fusionExpandProgress(-0.5, IslandExpand::Bounce::normal), 0);
    // 1 - 0.5^5 = 0.96875; the collapse curve below gives the counterpart, 0.5^5 = 0.03125.
    EXPECT_DOUBLE_EQ(IslandTheme::fusionExpandProgress(0.5, IslandExpand::Bounce::normal), 0.96875);
    EXPECT_EQ(IslandTheme::fusionExpandProgress(1, IslandExpand::Bounce::bouncy), 1.0);
    EXPECT_EQ(IslandTheme::fusionExpandProgress(2, IslandExpand::Bounce::normal), 1.0);
    // Bouncy may run ahead of normal but must stay under 1 until the end, so the shape never
    // overshoots its target.
    for (double t = 0; t < 1; t += 0.01) {
        const double plain = IslandTheme::fusionExpandProgress(t, IslandExpand::Bounce::normal);
        const double bouncy = IslandTheme::fusionExpandProgress(t, IslandExpand::Bounce::bouncy);
        EXPECT_GE(bouncy, plain) << t;
        EXPECT_LT(bouncy, 1.0) << t;
    }
    EXPECT_DOUBLE_EQ(IslandTheme::fusionCollapseProgress(0.5), 0.03125);
    EXPECT_EQ(IslandTheme::fusionCollapseProgress(-1), 0.0);
    EXPECT_EQ(IslandTheme::fusionCollapseProgress(3), 1.0);
}

TEST(IslandThemeMotion, ControlButtonFillPrefersActiveOverPressAndHover)
{
    // Each line clears the highest-ranking flag still set, so the next one in rank decides the
    // fill.
    EXPECT_EQ(IslandTheme::controlButtonFill(true, true, true), IslandTheme::selectedFill());
    EXPECT_EQ(IslandTheme::controlButtonFill(false, true, true), IslandTheme::controlFillPressed());
    EXPECT_EQ(IslandTheme::controlButtonFill(false, false, true), IslandTheme::controlFillHover());
    EXPECT_EQ(IslandTheme::controlButtonFill(false, false, false), IslandTheme::controlFill());
}

TEST(ReduceMotionRule, EnvironmentOverrideSwapsSpringsForTheQuickFade)
{
    // The variable is changed within one process, so isEnabled has to read it afresh and not keep
    // its first answer.
    qputenv("CORVANE_REDUCE_MOTION", "1");
    EXPECT_TRUE(ReduceMotion::isEnabled());
    EXPECT_EQ(ReduceMotion::adaptive(IslandTheme::snapSpring), IslandTheme::fadeQuick);
    EXPECT_EQ(TulnEffects::effectTransition(TulnEffects::toastTransition, ReduceMotion::isEnabled()).kind,
              TulnEffects::Effect::Kind::opacityTransition);
    qputenv("CORVANE_REDUCE_MOTION", "0");
    EXPECT_FALSE(ReduceMotion::isEnabled());
    EXPECT_EQ(ReduceMotion::adaptive(IslandTheme::snapSpring), IslandTheme::snapSpring);
    // Leaves reduced motion on for whatever runs later in this process.
    qputenv("CORVANE_REDUCE_MOTION", "1");
}

TEST(TulnEffectsPresets, ChangeEffectsPlayOnlyOnRealChangesWithMotionOn)
{
    // The first flag says whether the value changed, the second whether motion is reduced; only
    // true with false plays the effect.
    EXPECT_EQ(TulnEffects::valueChangeEffect(TulnEffects::todoComplete, true, false).duration, 0.28);
    EXPECT_EQ(TulnEffects::valueChangeEffect(TulnEffects::todoComplete, false, false).kind,
              TulnEffects::Effect::Kind::none);
    EXPECT_EQ(TulnEffects::valueChangeEffect(TulnEffects::todoComplete, true, true).kind,
              TulnEffects::Effect::Kind::none);
}

TEST(CorvaneMotionPresets, AuroraSwaysBetweenItsExtremesAndStaggerDelays)
{
    // Phase 0 and 1 are the two ends of the sway: the start moves from x 0.1 to 0.24 while the end
    // moves from 0.9 to 0.78, and the glow doubles.
    const AuroraFrame low = AuroraFrame::forPhase(0);
    EXPECT_EQ(low.gradientStart, QPointF(0.1, 1));
    EXPECT_EQ(low.gradientEnd, QPointF(0.9, 0));
    EXPECT_DOUBLE_EQ(low.goldenGlowOpacity, 0.05);
    const AuroraFrame high = AuroraFrame::forPhase(1);
    EXPECT_NEAR(high.gradientStart.x(), 0.24, 1e-12);
    EXPECT_NEAR(high.gradientEnd.x(), 0.78, 1e-12);
    EXPECT_DOUBLE_EQ(high.goldenGlowOpacity, 0.1);
    // A quarter cycle after the reference date the sine peaks.
    EXPECT_NEAR(AuroraFrame::at(1.5).phase, 1.0, 1e-12);
    // Both values fit 0.04 + 0.045 * index: 0.04 + 0.09 = 0.13 and 0.04 + 0.225 = 0.265.
    EXPECT_NEAR(CorvaneMotion::staggerDelay(2), 0.13, 1e-12);
    EXPECT_NEAR(CorvaneMotion::staggerDelay(5), 0.265, 1e-12);
}

} // namespace
