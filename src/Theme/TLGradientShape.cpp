/*
 * Paints a rounded rectangle with an optional gradient fill and an optional gradient stroke.
 * Setters store through assign, which signals only when the value differs, and the constructor
 * ties that signal to update(), so a changed property leads to a repaint. paint builds its brushes
 * and paths afresh from the fields on each call.
 */
#include "Theme/TLGradientShape.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {
// Needs at least one colour; paint tests for an empty list before both calls.
QBrush gradientBrush(const QVariantList &colors, QPointF start, QPointF end, const QRectF &box)
{
    // One colour has no spacing to compute: size() - 1 would be a zero divisor below. Three
    // colours land at 0, 0.5 and 1.
    if (colors.size() == 1)
        return QBrush(colors.front().value<QColor>());
    QLinearGradient g(box.topLeft() + QPointF(start.x() * box.width(), start.y() * box.height()),
                      box.topLeft() + QPointF(end.x() * box.width(), end.y() * box.height()));
    QGradientStops stops;
    for (qsizetype i = 0; i < colors.size(); ++i)
        stops.append({double(i) / double(colors.size() - 1), colors.at(i).value<QColor>()});
    g.setStops(stops);
    return QBrush(g);
}

QPainterPath roundedPath(const QRectF &r, qreal radius)
{
    // In a 100 by 40 box the limit is 20: a radius of 30 is cut to 20, and a negative one becomes
    // 20, the capsule.
    const qreal maxRadius = std::min(r.width(), r.height()) / 2;
    const qreal rr = radius < 0 ? maxRadius : std::min(radius, maxRadius);
    QPainterPath path;
    path.addRoundedRect(r, rr, rr);
    return path;
}
} // namespace

TLGradientShape::TLGradientShape(QQuickItem *parent) : ShownPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &TLGradientShape::shapeChanged, this, [this] { update(); });
}

template <typename T> void TLGradientShape::assign(T &field, const T &value)
{
    if (field == value)
        return;
    field = value;
    Q_EMIT shapeChanged();
}

void TLGradientShape::setRadius(qreal r)
{
    assign(m_radius, r);
}
void TLGradientShape::setFillColors(const QVariantList &colors)
{
    assign(m_fillColors, colors);
}
void TLGradientShape::setFillStart(QPointF p)
{
    assign(m_fillStart, p);
}
void TLGradientShape::setFillEnd(QPointF p)
{
    assign(m_fillEnd, p);
}
void TLGradientShape::setStrokeColors(const QVariantList &colors)
{
    assign(m_strokeColors, colors);
}
void TLGradientShape::setStrokeStart(QPointF p)
{
    assign(m_strokeStart, p);
}
void TLGradientShape::setStrokeEnd(QPointF p)
{
    assign(m_strokeEnd, p);
}
void TLGradientShape::setStrokeWidth(qreal w)
{
    assign(m_strokeWidth, w);
}
void TLGradientShape::setStrokeInside(bool on)
{
    assign(m_strokeInside, on);
}

void TLGradientShape::paint(QPainter *painter)
{
    const QRectF box(0, 0, width(), height());
    if (box.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    if (!m_fillColors.isEmpty())
        painter->fillPath(roundedPath(box, m_radius), gradientBrush(m_fillColors, m_fillStart, m_fillEnd, box));
    if (m_strokeColors.isEmpty() || m_strokeWidth <= 0)
        return;
    // Kept inside the item either way: a centred stroke would be half clipped.
    const qreal inset = m_strokeWidth / 2;
    const QRectF edge = box.adjusted(inset, inset, -inset, -inset);
    // A negative radius is passed on so that roundedPath makes a capsule of the smaller box. For
    // an inside stroke, radius 10 and width 4 give a path radius of 8, whose outer edge curves at
    // 10 again.
    const qreal radius = m_radius < 0 ? m_radius : std::max<qreal>(0, m_radius - (m_strokeInside ? inset : 0));
    // The brush spans box, not edge, so fill and stroke share the same unit coordinates.
    QPen pen(gradientBrush(m_strokeColors, m_strokeStart, m_strokeEnd, box), m_strokeWidth, Qt::SolidLine, Qt::FlatCap,
             Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter->strokePath(roundedPath(edge, radius), pen);
}
