#include "Services/MusicVisuals/MusicVisualizerPainter.h"
#include "Services/MusicVisuals/MusicVisualizerEngine.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

namespace {

QImage draw(IslandVisualizerStyle style, const MusicVisualizerBands &bands, bool compact, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    MusicVisualizerPainter::paint(p, QSizeF(size), style, Qt::white, bands, compact);
    return image;
}

// The box around every pixel that is at least faintly painted; empty when nothing is.
QRect paintedBox(const QImage &image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 8)
                box |= QRect(x, y, 1, 1);
    return box;
}

MusicVisualizerBands resting(int count)
{
    return MusicVisualizerEngine::bands(0, 0, false, QString(), count);
}

TEST(MusicVisualizerPainter, EmptyBandsDrawOnlyWhatEachStyleAllows)
{
    MusicVisualizerBands none = resting(1);
    none.levels.clear();
    for (auto style : {IslandVisualizerStyle::spectrum, IslandVisualizerStyle::mirror, IslandVisualizerStyle::wave,
                       IslandVisualizerStyle::particles})
        EXPECT_TRUE(paintedBox(draw(style, none, false, {80, 40})).isEmpty()) << rawValue(style).toStdString();
    // The wave needs two points; one level draws nothing.
    EXPECT_TRUE(paintedBox(draw(IslandVisualizerStyle::wave, resting(1), false, {80, 40})).isEmpty());
    // The radial core is drawn without levels, centred at 0.48 of the height.
    const QRect core = paintedBox(draw(IslandVisualizerStyle::radial, none, false, {100, 100}));
    ASSERT_FALSE(core.isEmpty());
    EXPECT_NEAR(core.center().x(), 50, 1.5);
    EXPECT_NEAR(core.center().y(), 48, 1.5);
}

TEST(MusicVisualizerPainter, BarsKeepTheirMinimumSizeInATinyCanvas)
{
    // 40 bands over 20 points: slots of half a point, bars still 1.4 wide and 2 high.
    const QImage spectrum = draw(IslandVisualizerStyle::spectrum, resting(40), true, {20, 10});
    const QRect box = paintedBox(spectrum);
    ASSERT_FALSE(box.isEmpty());
    EXPECT_EQ(box.bottom(), 9); // standing on the bottom edge
    EXPECT_GE(box.height(), 2); // 0.42 × 10 × 0.06 would be 0.25
    EXPECT_LE(box.height(), 3);
}

TEST(MusicVisualizerPainter, SpectrumBarHeightFollowsTheLevel)
{
    MusicVisualizerBands full = resting(1);
    full.levels = {1.0};
    // Full variant: 0.55 of the height; compact: 0.42.
    EXPECT_NEAR(paintedBox(draw(IslandVisualizerStyle::spectrum, full, false, {20, 100})).height(), 55, 1);
    EXPECT_NEAR(paintedBox(draw(IslandVisualizerStyle::spectrum, full, true, {20, 100})).height(), 42, 1);
    // Mirror at level 0.5 in 120 points: up from 66 by 33, its reflection down by 0.85 × 33.
    MusicVisualizerBands half = full;
    half.levels = {0.5};
    const QRect mirror = paintedBox(draw(IslandVisualizerStyle::mirror, half, false, {20, 120}));
    EXPECT_NEAR(mirror.top(), 33, 1);
    EXPECT_NEAR(mirror.bottom(), 66 + 28, 1.5);
}

TEST(MusicVisualizerPainter, EveryStyleDrawsALiveFrameInsideItsCanvas)
{
    const auto bands = MusicVisualizerEngine::bands(1.3, 200, true, QStringLiteral("k"), 32);
    for (auto style : allCases<IslandVisualizerStyle>()) {
        for (bool compact : {false, true}) {
            const QImage image = draw(style, bands, compact, {160, 60});
            EXPECT_FALSE(paintedBox(image).isEmpty()) << rawValue(style).toStdString() << compact;
        }
    }
}

} // namespace

// Compact bars are blitted from shapes drawn once: each must still cover the area
// of its rounded outline at its opacity, wherever it falls between pixels, and a
// shape drawn for one tint must never show up in another.
TEST(MusicVisualizerPainter, CompactBarsCoverTheirOutlineInTheirTint)
{
    struct Row {
        QSize size;
        double level;
        qreal dpr;
    };
    for (const Row &row :
         {Row{{20, 100}, 0.5, 1}, Row{{21, 101}, 0.5, 1}, Row{{21, 101}, 0.8, 2}, Row{{13, 37}, 0.3, 1.5}}) {
        MusicVisualizerBands one = resting(1);
        one.levels = {row.level};
        one.beatPulse = 0;
        const double w = std::max(0.5 * row.size.width(), 1.4);
        const double h = std::max(0.42 * row.size.height() * row.level, 2.0);
        // A bar lower than it is wide gets elliptic ends, as rounded rectangles do.
        const double rx = w / 2;
        const double ry = std::min(w / 2, h / 2);
        const double area = (w * h - (4 - M_PI) * rx * ry) * row.dpr * row.dpr;
        const double opacity = 0.28 + 0.45 * row.level;
        for (const QColor tint : {QColor(Qt::white), QColor(Qt::red), QColor(Qt::white)}) {
            QImage image(row.size * row.dpr, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(row.dpr);
            image.fill(Qt::transparent);
            QPainter p(&image);
            MusicVisualizerPainter::paint(p, QSizeF(row.size), IslandVisualizerStyle::spectrum, tint, one, true);
            p.end();
            double alpha = 0;
            int foreign = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QRgb px = image.pixel(x, y);
                    alpha += qAlpha(px);
                    foreign += tint == Qt::red && (qGreen(px) > 0 || qBlue(px) > 0);
                }
            EXPECT_NEAR(alpha / 255, area * opacity, 0.05 * area * opacity)
                << row.size.width() << "x" << row.size.height() << " at " << row.dpr;
            EXPECT_EQ(foreign, 0) << "a white bar drawn in the red frame";
        }
    }
}
