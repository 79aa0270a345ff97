#include "Theme/TLContentBackground.h"

#include "Theme/TL.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace {
// The glow's reach from the corner, and the radius of its full-strength centre.
constexpr qreal glowRadius = 420;
constexpr qreal glowCoreRadius = 20;
} // namespace

TLContentBackground::TLContentBackground(QQuickItem *parent) : ShownPaintedItem(parent)
{
    setOpaquePainting(true);
}

void TLContentBackground::paint(QPainter *painter)
{
    const QRectF box(0, 0, width(), height());
    if (box.isEmpty())
        return;
    painter->fillRect(box, TL::bg());

    QLinearGradient tint(box.bottomLeft(), box.topRight());
    tint.setStops(TL::evenStops({TL::withOpacity(TL::lagoon(), 0.06), TL::withOpacity(TL::golden(), 0.04),
                                 TL::withOpacity(TL::tropical(), 0.05)}));
    painter->fillRect(box, tint);

    // The glow is clear beyond its reach: only the corner's square is filled.
    const QPointF corner = box.topRight();
    QRadialGradient glow(corner, glowRadius, corner, glowCoreRadius);
    glow.setColorAt(0, TL::withOpacity(TL::palm(), 0.05));
    glow.setColorAt(1, Qt::transparent);
    painter->fillRect(QRectF(corner.x() - glowRadius, 0, glowRadius, glowRadius).intersected(box), glow);
}
