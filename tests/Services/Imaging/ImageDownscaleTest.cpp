/*
 * Checks the scaling of images to a longest side, to an exact size and into a square icon, and the
 * decoding of encoded bytes straight to a reduced size. Sizes arrive as doubles, so the tests
 * cover rounding, zero, negative and huge values; the functions that can refuse return an empty
 * optional.
 */
#include "Services/Imaging/ImageDownscale.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <limits>

namespace {

QImage filled(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return image;
}

TEST(ImageDownscale, MaxPixel)
{
    struct Case {
        int w, h;
        double limit;
        int expectW, expectH;
        bool same;
    };
    // The limit applies to the longer side, and the other follows: 3000 * 1024 / 4000 = 768. A
    // side never shrinks to nothing, so 3000x1 at 1000 keeps a height of 1. A limit of zero or
    // less means no limit.
    const Case cases[] = {
        {4000, 3000, 1024, 1024, 768, false}, {4000, 3000, 4000, 4000, 3000, true},
        {4000, 3000, 5000, 4000, 3000, true}, {3000, 1, 1000, 1000, 1, false},
        {300, 200, 0, 300, 200, true},        {300, 200, -5, 300, 200, true},
    };
    for (const Case &c : cases) {
        const QImage source = filled(c.w, c.h);
        const QImage result = ImageDownscale::maxPixel(source, c.limit);
        EXPECT_EQ(result.size(), QSize(c.expectW, c.expectH)) << c.w << "x" << c.h << " @" << c.limit;
        // An equal cache key means the source itself came back, without a new bitmap.
        EXPECT_EQ(result.cacheKey() == source.cacheKey(), c.same) << c.w << "x" << c.h << " @" << c.limit;
    }
    const QImage empty;
    EXPECT_TRUE(ImageDownscale::maxPixel(empty, 10).isNull());
}

TEST(ImageDownscale, ResizeAndDraw)
{
    const QImage source = filled(200, 40);
    EXPECT_FALSE(ImageDownscale::resize(source, {0, 10}));
    EXPECT_FALSE(ImageDownscale::resize(source, {10, -1}));
    EXPECT_FALSE(ImageDownscale::resize(source, {std::numeric_limits<double>::infinity(), 10}));
    EXPECT_FALSE(ImageDownscale::resize(source, {1e300, 10}));
    // Sizes are rounded to the nearest pixel, 99.5 to 100 and 10.4 to 10; a positive size below
    // half a pixel still gives 1.
    EXPECT_EQ(ImageDownscale::resize(source, {99.5, 10.4})->size(), QSize(100, 10));
    EXPECT_EQ(ImageDownscale::resize(source, {0.2, 0.4})->size(), QSize(1, 1));

    auto icon = ImageDownscale::drawIntoBitmap(source, 56);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->size(), QSize(56, 56));
    EXPECT_TRUE(icon->hasAlphaChannel());
    EXPECT_FALSE(ImageDownscale::drawIntoBitmap(source, 0));
    // Nothing to draw still gives a (transparent) bitmap of the asked size.
    EXPECT_EQ(ImageDownscale::resize(QImage(), {8, 8})->size(), QSize(8, 8));
}

TEST(ImageDownscale, DecodesOutsideBytesAtReducedSize)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    filled(1200, 600).save(&buffer, "PNG");
    auto image = ImageDownscale::decodeMaxPixel(png, 300);
    ASSERT_TRUE(image);
    // The shape is kept: 1200x600 with a longest side of 300 becomes 300x150.
    EXPECT_EQ(image->size(), QSize(300, 150));
    EXPECT_FALSE(ImageDownscale::decodeMaxPixel(QByteArray("not an image"), 300));
    // A tiny allocation limit refuses the decode instead of allocating.
    EXPECT_FALSE(ImageDownscale::decodeMaxPixel(png, 0, 1));
}

} // namespace
