#include "Theme/TLSoftShadow.h"

#include <gtest/gtest.h>

namespace {

int alphaAt(const QImage &image, int x, int y)
{
    return qAlpha(image.pixel(x, y));
}

// The glow the collapsed island's capsule gets on every renderer: the shape's
// colour inside, fading out over about the blur radius, nothing beyond it.
TEST(TLSoftShadow, FadesOutOverTheBlurRadiusAroundTheShape)
{
    const QColor color(40, 180, 200, 120);
    const QImage image = TLSoftShadow::render(QSize(220, 60), QRectF(20, 20, 180, 20), -1, 10, color);
    ASSERT_EQ(image.size(), QSize(220, 60));
    const int centre = alphaAt(image, 110, 30);
    EXPECT_NEAR(centre, 120, 2);
    // Across the top edge: decreasing, soft (neither hard-edged nor gone).
    const int onEdge = alphaAt(image, 110, 20);
    const int outside = alphaAt(image, 110, 14);
    EXPECT_LT(onEdge, centre);
    EXPECT_GT(onEdge, 30);
    EXPECT_GT(outside, 0);
    EXPECT_LT(outside, onEdge);
    EXPECT_EQ(alphaAt(image, 110, 1), 0);
    // The capsule's ends are round: the corner fades earlier than the edge's middle.
    EXPECT_LT(alphaAt(image, 22, 22), alphaAt(image, 110, 22));
    // Left and right alike.
    EXPECT_NEAR(alphaAt(image, 15, 30), alphaAt(image, 204, 30), 2);
    // The colour is kept (premultiplied by the fade).
    const QColor c = QColor::fromRgba(qUnpremultiply(image.pixel(110, 30)));
    EXPECT_NEAR(c.red(), 40, 3);
    EXPECT_NEAR(c.green(), 180, 3);
    EXPECT_NEAR(c.blue(), 200, 3);
}

} // namespace
