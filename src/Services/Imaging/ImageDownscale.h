#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QImage>
#include <QSizeF>

#include <optional>

// Smaller copies of images at a given pixel size. One point is one pixel here.
namespace ImageDownscale {

// Downscales so the longer side is at most maxPixel. Returns the image itself
// (sharing its data) when it is already small enough, the limit is not positive,
// or scaling fails.
QImage maxPixel(const QImage &image, double maxPixel);

// A copy of the given size; nothing for sizes that are not positive or not finite.
std::optional<QImage> resize(const QImage &image, QSizeF size);

// Draws the whole image into a new ARGB bitmap of that size.
std::optional<QImage> drawIntoBitmap(const QImage &image, qint64 pixelsWide, qint64 pixelsHigh);
inline std::optional<QImage> drawIntoBitmap(const QImage &image, qint64 pixelSize)
{
    return drawIntoBitmap(image, pixelSize, pixelSize);
}

double longestSide(const QImage &image);

// Decodes outside image bytes straight at a reduced size (never a full decode
// first), refusing images whose decode would allocate more than allocationLimitMB.
std::optional<QImage> decodeMaxPixel(const QByteArray &bytes, int maxPixel, int allocationLimitMB = 64);
// The same, read from an open device.
std::optional<QImage> decodeMaxPixel(QIODevice &device, int maxPixel, int allocationLimitMB = 64);

} // namespace ImageDownscale
