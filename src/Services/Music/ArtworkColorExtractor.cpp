#include "Services/Music/ArtworkColorExtractor.h"

#include "Services/Imaging/ImageDownscale.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace ArtworkColorExtractor {

std::optional<QColor> dominantColor(const QByteArray &data, int sample)
{
    // Artwork is outside data: decode it already reduced, never at full size.
    const auto image = ImageDownscale::decodeMaxPixel(data, 256);
    if (!image || image->isNull())
        return std::nullopt;
    const int side = sample >= 5 ? sample : 4;
    QImage buffer(side, side, QImage::Format_RGBA8888_Premultiplied);
    if (buffer.isNull())
        return std::nullopt;
    buffer.fill(Qt::transparent);
    {
        QPainter painter(&buffer);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(0, 0, side, side), *image);
    }
    double total = 0, red = 0, green = 0, blue = 0;
    for (int y = 0; y < side; ++y) {
        const uchar *row = buffer.constScanLine(y);
        for (int x = 0; x < side; ++x) {
            const double r = row[x * 4] / 255.0;
            const double g = row[x * 4 + 1] / 255.0;
            const double b = row[x * 4 + 2] / 255.0;
            const double maxValue = std::max({r, g, b});
            const double minValue = std::min({r, g, b});
            if (!(maxValue > 0.15 && maxValue < 0.95))
                continue;
            const double saturation = (maxValue - minValue) / maxValue;
            if (!(saturation > 0.18))
                continue;
            const double weight = saturation * saturation;
            total += weight;
            red += r * weight;
            green += g * weight;
            blue += b * weight;
        }
    }
    if (!(total > 0))
        return std::nullopt;
    return QColor::fromRgbF(float(red / total), float(green / total), float(blue / total), 1.0f);
}

} // namespace ArtworkColorExtractor
