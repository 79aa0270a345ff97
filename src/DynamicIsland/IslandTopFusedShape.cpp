/*
 * Draws a panel outline with a square top and curved bottom corners, and works out which of a
 * panel's pixels take the pointer. The point test holds the corner geometry; the expanded region
 * scans its corner rows with that test, so both agree at pixel centres. The collapsed region is a
 * plain strip.
 */
#include "DynamicIsland/IslandTopFusedShape.h"

#include <algorithm>
#include <cmath>

QPainterPath IslandTopFusedShape::path(const QRectF &rect) const
{
    // Half of each side caps the radius, so the two curves never overlap on a small rect.
    const double r = std::min(rect.width() / 2, std::min(rect.height() / 2, bottomCornerRadius));
    const double maxX = rect.right();
    const double maxY = rect.bottom();
    QPainterPath p;
    p.moveTo(0, 0);
    p.lineTo(maxX, 0);
    p.lineTo(maxX, std::max(maxY - r, 0.0));
    p.quadTo(maxX, maxY, std::max(maxX - r, 0.0), maxY);
    p.lineTo(std::min(r, maxX), maxY);
    p.quadTo(0, maxY, 0, std::max(maxY - r, 0.0));
    p.closeSubpath();
    return p;
}

namespace IslandHitRegion {

namespace {
double cornerRadius(QSize size)
{
    return std::min({size.width() / 2.0, size.height() / 2.0, 30.0});
}
} // namespace

bool accepts(bool expanded, QSize size, double compactHeight, QPointF pt)
{
    const double w = size.width(), h = size.height();
    if (pt.x() < 0 || pt.y() < 0 || pt.x() >= w || pt.y() >= h)
        return false;
    if (!expanded)
        return pt.y() < std::min(compactHeight, h);
    const double r = cornerRadius(size);
    const double fromBottom = h - pt.y();
    if (fromBottom >= r)
        return true;
    // For 200x100 the radius is 30: (10, 90) lies 28.3 from the centre (30, 70) and passes, (5,
    // 95) lies 35.4 away and fails.
    if (pt.x() < r)
        return std::hypot(pt.x() - r, fromBottom - r) <= r;
    if (pt.x() > w - r)
        return std::hypot(pt.x() - (w - r), fromBottom - r) <= r;
    return true;
}

QRegion inputRegion(bool expanded, QSize size, double compactHeight)
{
    if (size.isEmpty())
        return {};
    if (!expanded)
        return QRegion(0, 0, size.width(), int(std::ceil(std::min(compactHeight, double(size.height())))));
    // Rounded up, so that the plain rectangle above stops before the first curved row.
    const int r = int(std::ceil(cornerRadius(size)));
    QRegion region(0, 0, size.width(), size.height() - r);
    // One span per pixel row of the rounded part, tested at the pixel centre.
    for (int y = size.height() - r; y < size.height(); ++y) {
        int left = 0;
        while (left < size.width() && !accepts(true, size, compactHeight, QPointF(left + 0.5, y + 0.5)))
            ++left;
        int right = size.width();
        while (right > left && !accepts(true, size, compactHeight, QPointF(right - 0.5, y + 0.5)))
            --right;
        if (right > left)
            region += QRect(left, y, right - left, 1);
    }
    return region;
}

} // namespace IslandHitRegion
