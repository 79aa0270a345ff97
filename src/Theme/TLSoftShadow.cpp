/*
 * Renders a blurred rounded rectangle on the CPU and keeps the image for later paints. A changed
 * property clears the cache and schedules a repaint; paint calls render again when the cached size
 * no longer matches the item's size in device pixels. render draws the shape as a plain coverage
 * mask, blurs that with repeated box passes, and applies the colour last.
 */
#include "Theme/TLSoftShadow.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// One box blur of width 2 * half + 1 over the alpha plane, along rows
// (step 1) or columns (step = stride), with a running sum.
void boxBlur(std::vector<int> &plane, int width, int height, int half, bool alongRows)
{
    if (half <= 0)
        return;
    const int length = alongRows ? width : height;
    const int lines = alongRows ? height : width;
    const int step = alongRows ? 1 : width;
    const int lineStep = alongRows ? width : 1;
    const int window = 2 * half + 1;
    // The results overwrite the plane in place while the running sum still needs the original
    // values, so each line is read from this copy.
    std::vector<int> line(size_t(length), 0);
    for (int l = 0; l < lines; ++l) {
        int *base = plane.data() + size_t(l) * size_t(lineStep);
        for (int i = 0; i < length; ++i)
            line[size_t(i)] = base[size_t(i) * size_t(step)];
        // Pixels beyond either end count as zero, here and in the sliding step below, so the blur
        // fades out towards the image's border.
        int sum = 0;
        for (int i = -half; i <= half; ++i)
            sum += (i >= 0 && i < length) ? line[size_t(i)] : 0;
        for (int i = 0; i < length; ++i) {
            // Adding half the window rounds to nearest: with a window of 5, a sum of 513 gives 515
            // / 5 = 103. Then the window slides, dropping the pixel at i - half and taking in the
            // one at i + half + 1, so the cost does not grow with the blur.
            base[size_t(i) * size_t(step)] = (sum + window / 2) / window;
            const int out = i - half;
            const int in = i + half + 1;
            sum += (in < length ? line[size_t(in)] : 0) - (out >= 0 ? line[size_t(out)] : 0);
        }
    }
}

} // namespace

TLSoftShadow::TLSoftShadow(QQuickItem *parent) : ShownPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &TLSoftShadow::shadowChanged, this, [this] {
        // paint compares only the size, so without this a new colour, blur, radius or offset would
        // go on showing the old image.
        m_cache = {};
        update();
    });
}

template <typename T> void TLSoftShadow::assign(T &field, const T &value)
{
    if (field == value)
        return;
    field = value;
    Q_EMIT shadowChanged();
}

void TLSoftShadow::setColor(const QColor &color)
{
    assign(m_color, color);
}
void TLSoftShadow::setBlur(qreal blur)
{
    assign(m_blur, std::max<qreal>(0, blur));
}
void TLSoftShadow::setRadius(qreal radius)
{
    assign(m_radius, radius);
}
void TLSoftShadow::setOffset(QPointF offset)
{
    assign(m_offset, offset);
}

QImage TLSoftShadow::render(QSize size, const QRectF &shape, qreal cornerRadius, qreal blur, const QColor &color)
{
    if (size.isEmpty())
        return {};
    QImage mask(size, QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal maxRadius = std::min(shape.width(), shape.height()) / 2;
        const qreal r = cornerRadius < 0 ? maxRadius : std::min(cornerRadius, maxRadius);
        QPainterPath path;
        path.addRoundedRect(shape, r, r);
        p.fillPath(path, Qt::black);
    }
    const int w = size.width();
    const int h = size.height();
    std::vector<int> plane(size_t(w) * size_t(h));
    // Copied row by row because QImage may pad its scan lines beyond w bytes.
    for (int y = 0; y < h; ++y) {
        const uchar *row = mask.constScanLine(y);
        std::copy(row, row + w, plane.begin() + ptrdiff_t(y) * w);
    }
    // DropShadow's deviation for a radius, spread over three boxes of equal
    // variance: (window^2 - 1) / 12 each.
    const double deviation = (blur + 1) / 3.3333;
    // Three boxes of window 2 * half + 1 add up to a variance of (window^2 - 1) / 4; setting that
    // equal to deviation^2 and solving for half gives this line. A blur of 8 has a deviation of
    // about 2.7 and yields half = 2, a window of 5; a blur of 0 yields 0, and boxBlur returns at
    // once.
    const int half = int(std::lround((std::sqrt(4 * deviation * deviation + 1) - 1) / 2));
    for (int pass = 0; pass < 3; ++pass) {
        boxBlur(plane, w, h, half, true);
        boxBlur(plane, w, h, half, false);
    }
    QImage result(size, QImage::Format_ARGB32_Premultiplied);
    // Premultiplied first, so that scaling all four channels by the same coverage keeps each pixel
    // valid for the result's format. With alpha 80 and coverage 128 the pixel's alpha is (10240 +
    // 127) / 255 = 40.
    const QRgb premultiplied = qPremultiply(color.rgba());
    for (int y = 0; y < h; ++y) {
        auto *out = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int a = plane[size_t(y) * size_t(w) + size_t(x)];
            out[x] = qRgba((qRed(premultiplied) * a + 127) / 255, (qGreen(premultiplied) * a + 127) / 255,
                           (qBlue(premultiplied) * a + 127) / 255, (qAlpha(premultiplied) * a + 127) / 255);
        }
    }
    return result;
}

void TLSoftShadow::paint(QPainter *painter)
{
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSize pixels(int(std::ceil(width() * dpr)), int(std::ceil(height() * dpr)));
    if (m_cache.size() != pixels) {
        // Undoes the growth by blur: an item 116 wide with a blur of 8 holds a shape 100 wide. The
        // offset moves the shape but not the image, so what it pushes past the item's bounds is
        // cut off.
        const QRectF shape = QRectF(m_blur, m_blur, width() - 2 * m_blur, height() - 2 * m_blur).translated(m_offset);
        const QRectF scaled(shape.x() * dpr, shape.y() * dpr, shape.width() * dpr, shape.height() * dpr);
        m_cache = render(pixels, scaled, m_radius * dpr, m_blur * dpr, m_color);
        // Makes drawImage use logical units; at a ratio of 2 the image would otherwise be drawn
        // twice too large.
        m_cache.setDevicePixelRatio(dpr);
    }
    painter->drawImage(QPointF(0, 0), m_cache);
}
