#include "DynamicIsland/IslandChromeItem.h"

#include "DynamicIsland/IslandTopFusedShape.h"
#include "Theme/IslandTheme.h"
#include "Theme/RasterPool.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace {
QLinearGradient linear(const TL::LinearGradient &g, const QRectF &box, double opacity)
{
    QLinearGradient out(box.left() + g.start.x() * box.width(), box.top() + g.start.y() * box.height(),
                        box.left() + g.end.x() * box.width(), box.top() + g.end.y() * box.height());
    for (const auto &stop : g.stops)
        out.setColorAt(stop.first, TL::withOpacity(stop.second, opacity));
    return out;
}
} // namespace

IslandChromeItem::IslandChromeItem(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void IslandChromeItem::setStyle(const QString &style)
{
    if (style == m_style)
        return;
    m_style = style;
    Q_EMIT styleChanged();
    update();
}

void IslandChromeItem::setBlurActive(bool on)
{
    if (on == m_blurActive)
        return;
    m_blurActive = on;
    Q_EMIT blurActiveChanged();
    update();
}

void IslandChromeItem::setBottomCornerRadius(double r)
{
    if (qFuzzyCompare(r, m_radius))
        return;
    m_radius = r;
    Q_EMIT bottomCornerRadiusChanged();
    update();
}

QSGNode *IslandChromeItem::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    return RasterPool::frameNode(*this, old, [this](QPainter &painter, QSizeF area, qreal) { paint(painter, area); });
}

void IslandChromeItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

void IslandChromeItem::paint(QPainter &painter, QSizeF area) const
{
    const QRectF box(QPointF(0, 0), area);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(IslandTopFusedShape{m_radius}.path(box));
    if (m_style == u"blur") {
        painter.fillRect(box, TL::withOpacity(TL::sidebarDeep(), m_blurActive ? 0.55 : 0.7));
        painter.fillRect(box, linear(IslandTheme::auroraGradient(), box, 0.94));
        painter.fillRect(box, TL::withOpacity(Qt::black, 0.42));
        return;
    }
    painter.fillRect(box, TL::sidebarDeep());
    painter.fillRect(box, linear(IslandTheme::auroraGradient(), box, 0.62));
    QRadialGradient glow(box.bottomLeft(), 420, box.bottomLeft(), 10);
    glow.setColorAt(0, TL::withOpacity(TL::lagoon(), 0.12));
    glow.setColorAt(1, Qt::transparent);
    painter.fillRect(box, glow);
}
