#pragma once

#include <QImage>

// A Gaussian-looking blur on the CPU: three box passes each way over a
// premultiplied copy. Pixels beyond the edges count as transparent, so content
// fades out at the borders rather than smearing its edge colours.
namespace ImageBlur {

[[nodiscard]] QImage blurred(const QImage &image, double sigma);

} // namespace ImageBlur
