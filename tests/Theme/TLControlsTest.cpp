/*
 * Checks the values the theme's controls are drawn from, by calling the C++ functions directly
 * with no QML scene. The tests cover chip colours, icon geometry and shadow, the fallback icon's
 * pixels and the title font. They share no state, so their order does not matter.
 */
#include "Theme/TLControls.h"
#include "Theme/TL.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(TLControls, ToolbarChipColoursFollowActiveThenHover)
{
    const QColor custom(Qt::magenta);
    struct Case {
        bool active, hovering;
        QColor accent;
        TLControls::ChipColors expected;
    };
    const Case cases[] = {
        // Active keeps its own accent look while hovered.
        {true, true, custom, {custom, TL::withOpacity(custom, 0.14), TL::withOpacity(custom, 0.32)}},
        {true,
         false,
         TL::accent(),
         {TL::accent(), TL::withOpacity(TL::accent(), 0.14), TL::withOpacity(TL::accent(), 0.32)}},
        // A hovered inactive chip takes TL.accent whatever its own accent.
        {false, true, custom, {TL::accent(), TL::pillGray(), TL::divider()}},
        {false, false, custom, {TL::textSecondary(), Qt::transparent, Qt::transparent}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TLControls::toolbarChipColors(c.active, c.hovering, c.accent), c.expected) << c.active << c.hovering;
}

TEST(TLControls, AppIconMarkAsksForASharpSourceAndScalesItsCorner)
{
    // Both sizes fit the larger of 128 and twice the side: 2 * 40 = 80 gives way to 128, while 2 *
    // 100 = 200 stands.
    EXPECT_EQ(TLControls::appIconMark(40, true).sourceSide, 128);
    EXPECT_EQ(TLControls::appIconMark(100, true).sourceSide, 200);
    // 48 * 0.2237 = 10.7376; the tolerance absorbs floating-point rounding.
    EXPECT_NEAR(TLControls::appIconMark(48, true).cornerRadius, 10.7376, 1e-9);
    const auto glow = TLControls::appIconMark(50, true);
    const auto plain = TLControls::appIconMark(50, false);
    EXPECT_DOUBLE_EQ(glow.shadowOpacity, 0.28);
    EXPECT_DOUBLE_EQ(glow.shadowRadius, 5);
    EXPECT_DOUBLE_EQ(plain.shadowOpacity, 0.16);
    EXPECT_DOUBLE_EQ(plain.shadowRadius, 3);
    EXPECT_DOUBLE_EQ(plain.shadowOffsetY, 2);
}

TEST(TLControls, BrandIconIsAtLeast16AndFallsBackToABlackRoundedSquare)
{
    // The test program has no installed icon: the placeholder is drawn.
    const QImage small = BrandAppIcon::image(8);
    ASSERT_EQ(small.size(), QSize(16, 16));
    const QImage big = BrandAppIcon::image(100);
    // Stops here on a wrong size, since the pixel reads below need (50, 50) to lie inside the
    // image.
    ASSERT_EQ(big.size(), QSize(100, 100));
    EXPECT_EQ(big.pixelColor(50, 50), QColor(Qt::black));
    EXPECT_EQ(big.pixelColor(0, 0).alpha(), 0); // rounded corner
    // Sizes that are not numbers or absurdly large never drive an allocation.
    EXPECT_EQ(BrandAppIcon::image(std::numeric_limits<double>::quiet_NaN()).size(), QSize(16, 16));
    // 1e12 is beyond the range of int, so the 1024 limit has to apply before any conversion to
    // int.
    EXPECT_EQ(BrandAppIcon::image(1e12).size(), QSize(1024, 1024));
}

TEST(TLControls, SectionTitleUsesTheSystemFaceWhenAsked)
{
    const QFont system = TLControls::sectionTitleFont(true);
    EXPECT_EQ(system.pixelSize(), 24);
    EXPECT_EQ(system.weight(), QFont::Bold);
    EXPECT_EQ(TLControls::sectionTitleFont(false).pixelSize(), 24);
}

} // namespace
