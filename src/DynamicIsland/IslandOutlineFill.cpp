/*
 * Fills one antialiased path with one colour; a changed colour or radius requests a repaint, and
 * paint() builds the path anew from the current size.
 */
#include "DynamicIsland/IslandOutlineFill.h"

#include "DynamicIsland/IslandTopFusedShape.h"

#include <QPainter>

IslandOutlineFill::IslandOutlineFill(QQuickItem *parent) : ShownPaintedItem(parent)
{
    // Pixels outside the path stay transparent, so the item must not claim to be opaque.
    setOpaquePainting(false);
    setAntialiasing(true);
}

void IslandOutlineFill::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    Q_EMIT lookChanged();
    update();
}

void IslandOutlineFill::setBottomCornerRadius(double r)
{
    if (r == m_radius)
        return;
    m_radius = r;
    Q_EMIT lookChanged();
    update();
}

void IslandOutlineFill::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(IslandTopFusedShape{m_radius}.path(QRectF(QPointF(0, 0), size())), m_color);
}
