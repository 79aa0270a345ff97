#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QRegion>
#include <QSize>

// The outline of the expanded island: a flat top edge flush with the screen's top
// and two rounded bottom corners (quadratic curves controlled by the corner).
struct IslandTopFusedShape {
    double bottomCornerRadius = 28;

    [[nodiscard]] QPainterPath path(const QRectF &rect) const;
};

// Which part of the panel takes pointer input; the rest lets clicks through to
// the windows below.
namespace IslandHitRegion {
// Expanded: everything but the two bottom corners outside a circle of radius
// min(w/2, h/2, 30). Collapsed: the top strip of `compactHeight` (the whole panel
// once it has its compact size).
[[nodiscard]] QRegion inputRegion(bool expanded, QSize panelSize, double compactHeight);
[[nodiscard]] bool accepts(bool expanded, QSize panelSize, double compactHeight, QPointF point);
} // namespace IslandHitRegion
