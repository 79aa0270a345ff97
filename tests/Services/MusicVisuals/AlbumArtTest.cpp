/*
 * Checks the path from artwork bytes to the blurred, darkened backdrop. The decoder turns encoded
 * bytes into an image within a size bound, the backdrop renders it with a scrim and an optional
 * tint wash, and the blur is tested directly on small images. Inputs are drawn in memory, so pixel
 * checks do not rely on files.
 */
#include "Services/Imaging/ImageBlur.h"
#include "Services/MusicVisuals/AlbumArtBackdrop.h"
#include "Services/MusicVisuals/AlbumArtworkDecoder.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace {

QByteArray png(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 90));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(AlbumArtworkDecoder, DecodesAtMostTheBound)
{
    struct Case {
        int w, h;
        double bound;
        QSize expected;
    };
    // The bound applies to the longer side and never enlarges. Zero, negative and NaN mean no
    // bound. The short side is rounded down: 10 × 480 / 1000 is 4.8 and gives 4.
    const Case cases[] = {
        {1000, 500, AlbumArtworkDecoder::defaultMaxPixel, {480, 240}},
        {300, 300, AlbumArtworkDecoder::defaultMaxPixel, {300, 300}},
        {1000, 500, 0, {1000, 500}},
        {1000, 500, -3, {1000, 500}},
        {1000, 500, std::numeric_limits<double>::quiet_NaN(), {1000, 500}},
        {1000, 10, 480, {480, 4}},
    };
    for (const Case &c : cases) {
        const auto image = AlbumArtworkDecoder::decode(png(c.w, c.h), c.bound);
        ASSERT_TRUE(image) << c.w << "x" << c.h << " @" << c.bound;
        EXPECT_EQ(image->size(), c.expected) << c.w << "x" << c.h << " @" << c.bound;
    }
}

TEST(AlbumArtworkDecoder, NothingFromNoBytesOrNonImages)
{
    EXPECT_FALSE(AlbumArtworkDecoder::decode(std::nullopt));
    EXPECT_FALSE(AlbumArtworkDecoder::decode(QByteArray()));
    EXPECT_FALSE(AlbumArtworkDecoder::decode(QByteArray("not an image at all")));
    // Twenty bytes keep the PNG signature but end inside the header, so recognising the format is
    // not enough to succeed.
    QByteArray cut = png(64, 64);
    cut.truncate(20);
    EXPECT_FALSE(AlbumArtworkDecoder::decode(cut));
}

TEST(AlbumArtBackdrop, ScrimStopsAndPlainBlackWithoutArtwork)
{
    const auto stops = AlbumArtBackdrop::scrimStops(0.55);
    EXPECT_DOUBLE_EQ(stops[0], 0.73);
    EXPECT_DOUBLE_EQ(stops[1], 0.3025);
    EXPECT_DOUBLE_EQ(stops[2], 0.67);
    // Without artwork the result is a null image, even though a tint is given.
    EXPECT_TRUE(AlbumArtBackdrop::render(QImage(), QColor(Qt::red), {100, 40}, 1, {}).isNull());
}

TEST(AlbumArtBackdrop, WashOnlyWithATintAndTheWashOn)
{
    // Grey has equal channels, so extra red in the result can only come from the wash.
    QImage grey(40, 40, QImage::Format_RGB32);
    grey.fill(QColor(128, 128, 128));
    AlbumArtBackdrop::Look look;
    const QImage plain = AlbumArtBackdrop::render(grey, std::nullopt, {60, 30}, 1, look);
    const QImage washed = AlbumArtBackdrop::render(grey, QColor(Qt::red), {60, 30}, 1, look);
    look.showTintWash = false;
    const QImage washOff = AlbumArtBackdrop::render(grey, QColor(Qt::red), {60, 30}, 1, look);
    ASSERT_EQ(plain.size(), QSize(60, 30));
    // Switching the wash off must give exactly the picture drawn without a tint.
    EXPECT_EQ(washOff, plain);
    EXPECT_GT(qRed(washed.pixel(30, 15)), qRed(plain.pixel(30, 15)) + 10);
    // The scrim darkens the top more than the middle.
    EXPECT_LT(qGray(plain.pixel(30, 0)), qGray(plain.pixel(30, 15)));
}

TEST(ImageBlur, SpreadsContentAndFadesAtTheEdges)
{
    QImage dot(41, 41, QImage::Format_ARGB32_Premultiplied);
    dot.fill(Qt::transparent);
    dot.setPixel(20, 20, qRgba(255, 255, 255, 255));
    const QImage spread = ImageBlur::blurred(dot, 3);
    // This pixel lies three to the right of the dot, so paint there proves the spread.
    EXPECT_GT(qAlpha(spread.pixel(23, 20)), 0);
    EXPECT_LT(qAlpha(spread.pixel(20, 20)), 255);
    EXPECT_EQ(qAlpha(spread.pixel(0, 0)), 0);

    QImage solid(30, 30, QImage::Format_ARGB32_Premultiplied);
    solid.fill(Qt::white);
    const QImage soft = ImageBlur::blurred(solid, 4);
    // Far from the edges the blur must keep full opacity; weights that summed to less than one
    // would show here.
    EXPECT_EQ(qAlpha(soft.pixel(15, 15)), 255);
    EXPECT_LT(qAlpha(soft.pixel(0, 15)), 200); // beyond the edge counts as transparent
}

} // namespace
