#pragma once

#include <QByteArrayView>

// Recognises encoded raster images by their first bytes, so that a file named by
// outside data is taken as artwork only when it is one.
namespace ImageSignature {

// PNG, JPEG, GIF, WebP, BMP or TIFF: the binary formats the artwork decoder
// reads. Text-based image formats (SVG, XPM, XBM) are left out on purpose: any
// text file could pass for them.
[[nodiscard]] bool isImage(QByteArrayView bytes);

} // namespace ImageSignature
