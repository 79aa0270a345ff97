#include "Services/Imaging/ImageBlur.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace ImageBlur {

namespace {

// Box widths whose three passes approximate a Gaussian of the given sigma.
std::array<int, 3> boxRadii(double sigma)
{
    const double ideal = std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double m = std::round((12 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9) / (-4.0 * lower - 4));
    std::array<int, 3> radii{};
    for (int i = 0; i < 3; ++i)
        radii[std::size_t(i)] = std::max(0, ((i < m ? lower : upper) - 1) / 2);
    return radii;
}

// One box pass along a line of `count` pixels `stride` words apart, channel-wise.
void boxLine(const quint32 *in, quint32 *out, int count, int stride, int radius)
{
    const int window = 2 * radius + 1;
    std::array<int, 4> sum{};
    const auto add = [&](quint32 px, int sign) {
        for (int c = 0; c < 4; ++c)
            sum[std::size_t(c)] += sign * int((px >> (8 * c)) & 0xff);
    };
    for (int i = -radius; i <= radius; ++i)
        if (i >= 0 && i < count)
            add(in[i * stride], 1);
    for (int i = 0; i < count; ++i) {
        quint32 px = 0;
        for (int c = 0; c < 4; ++c)
            px |= quint32(sum[std::size_t(c)] / window) << (8 * c);
        out[i * stride] = px;
        const int leaving = i - radius;
        const int entering = i + radius + 1;
        if (leaving >= 0)
            add(in[leaving * stride], -1);
        if (entering < count)
            add(in[entering * stride], 1);
    }
}

} // namespace

QImage blurred(const QImage &image, double sigma)
{
    QImage src = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (src.isNull() || !(sigma > 0))
        return src;
    const int w = src.width();
    const int h = src.height();
    std::vector<quint32> a(std::size_t(w) * std::size_t(h));
    std::vector<quint32> b(a.size());
    for (int y = 0; y < h; ++y)
        std::copy_n(reinterpret_cast<const quint32 *>(src.constScanLine(y)), w, a.begin() + std::ptrdiff_t(y) * w);
    for (const int radius : boxRadii(sigma)) {
        if (radius == 0)
            continue;
        for (int y = 0; y < h; ++y)
            boxLine(a.data() + std::ptrdiff_t(y) * w, b.data() + std::ptrdiff_t(y) * w, w, 1, radius);
        for (int x = 0; x < w; ++x)
            boxLine(b.data() + x, a.data() + x, h, w, radius);
    }
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y)
        std::copy_n(a.begin() + std::ptrdiff_t(y) * w, w, reinterpret_cast<quint32 *>(out.scanLine(y)));
    return out;
}

} // namespace ImageBlur
