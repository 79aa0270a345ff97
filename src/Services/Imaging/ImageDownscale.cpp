#include "Services/Imaging/ImageDownscale.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include <cmath>

namespace ImageDownscale {

namespace {
// Sides beyond this are refused before any allocation.
constexpr double kMaxSide = 1 << 15;
} // namespace

double longestSide(const QImage &image)
{
    return std::max(image.width(), image.height());
}

QImage maxPixel(const QImage &image, double limit)
{
    const double w = image.width();
    const double h = image.height();
    const double longest = w <= h ? h : w;
    if (!(limit > 0) || !(longest > limit) || !(longest > 0))
        return image;
    const double scale = limit / longest;
    const double targetW = std::max(1.0, std::floor(w * scale));
    const double targetH = std::max(1.0, std::floor(h * scale));
    if (auto resized = resize(image, {targetW, targetH}))
        return *resized;
    return image;
}

std::optional<QImage> resize(const QImage &image, QSizeF size)
{
    if (!(size.width() > 0) || !(size.height() > 0))
        return std::nullopt;
    const double roundedW = std::round(size.width());
    const double roundedH = std::round(size.height());
    if (!std::isfinite(roundedW) || !std::isfinite(roundedH) || roundedW > kMaxSide || roundedH > kMaxSide)
        return std::nullopt;
    const int pixelW = std::max(1, int(roundedW));
    const int pixelH = std::max(1, int(roundedH));
    if (!image.isNull()) {
        if (image.width() == pixelW && image.height() == pixelH)
            return image.copy();
        QImage scaled = image.scaled(pixelW, pixelH, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (!scaled.isNull())
            return scaled;
    }
    return drawIntoBitmap(image, pixelW, pixelH);
}

std::optional<QImage> drawIntoBitmap(const QImage &image, qint64 pixelsWide, qint64 pixelsHigh)
{
    if (pixelsWide <= 0 || pixelsHigh <= 0 || pixelsWide > kMaxSide || pixelsHigh > kMaxSide)
        return std::nullopt;
    QImage bitmap(int(pixelsWide), int(pixelsHigh), QImage::Format_ARGB32);
    if (bitmap.isNull())
        return std::nullopt;
    bitmap.fill(Qt::transparent);
    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (!image.isNull())
        painter.drawImage(QRectF(0, 0, double(pixelsWide), double(pixelsHigh)), image);
    painter.end();
    return bitmap;
}

std::optional<QImage> decodeMaxPixel(const QByteArray &bytes, int limit, int allocationLimitMB)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return decodeMaxPixel(buffer, limit, allocationLimitMB);
}

std::optional<QImage> decodeMaxPixel(QIODevice &device, int limit, int allocationLimitMB)
{
    QImageReader reader(&device);
    reader.setAllocationLimit(allocationLimitMB);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (full.isValid() && limit > 0 && std::max(full.width(), full.height()) > limit) {
        const double scale = double(limit) / std::max(full.width(), full.height());
        reader.setScaledSize(QSize(std::max(1, int(std::floor(full.width() * scale))),
                                   std::max(1, int(std::floor(full.height() * scale)))));
    }
    QImage image;
    if (!reader.read(&image))
        return std::nullopt;
    if (limit > 0)
        image = maxPixel(image, limit); // formats that ignore the scaled size
    return image;
}

} // namespace ImageDownscale
