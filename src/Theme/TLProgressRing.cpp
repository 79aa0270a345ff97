/*
 * Paints a circular track with a progress arc over it. Setters bring their input into range and
 * store it through assign, whose signal, sent only on a real change, schedules the repaint. paint
 * can therefore rely on a progress within 0..1 and a line width that is not negative.
 */
#include "Theme/TLProgressRing.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

TLProgressRing::TLProgressRing(QQuickItem *parent) : ShownPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &TLProgressRing::ringChanged, this, [this] { update(); });
}

template <typename T> void TLProgressRing::assign(T &field, const T &value)
{
    if (field == value)
        return;
    field = value;
    Q_EMIT ringChanged();
}

// std::clamp would let NaN through, and as NaN never equals itself, assign would then signal on
// every write.
void TLProgressRing::setProgress(qreal progress)
{
    // NaN reads as nothing done.
    assign(m_progress, std::isnan(progress) ? 0.0 : std::clamp(progress, 0.0, 1.0));
}

void TLProgressRing::setLineWidth(qreal width)
{
    assign(m_lineWidth, std::max<qreal>(0, width));
}

void TLProgressRing::setTrackColor(const QColor &color)
{
    assign(m_trackColor, color);
}

void TLProgressRing::setColor(const QColor &color)
{
    assign(m_color, color);
}

void TLProgressRing::paint(QPainter *painter)
{
    const qreal side = std::min(width(), height());
    // Otherwise the circle's diameter, side - m_lineWidth, would be zero or negative.
    if (side <= m_lineWidth || m_lineWidth <= 0)
        return;
    const qreal inset = m_lineWidth / 2;
    // A 40 by 30 item with width 4 gets a circle of diameter 26 at (7, 2); its stroke then spans
    // 5..35 across and 0..30 down.
    const QRectF circle((width() - side) / 2 + inset, (height() - side) / 2 + inset, side - m_lineWidth,
                        side - m_lineWidth);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    if (m_trackColor.alpha() > 0) {
        painter->setPen(QPen(m_trackColor, m_lineWidth));
        painter->drawEllipse(circle);
    }
    if (m_progress <= 0 || m_color.alpha() == 0)
        return;
    painter->setPen(QPen(m_color, m_lineWidth, Qt::SolidLine, Qt::RoundCap));
    // A full turn is a closed ellipse without caps. Below that the negative span runs clockwise:
    // 0.25 gives -1440, a quarter turn from twelve to three o'clock.
    if (m_progress >= 1)
        painter->drawEllipse(circle);
    else // Qt's angles: sixteenths of a degree, counter-clockwise from three o'clock.
        painter->drawArc(circle, 90 * 16, -qRound(m_progress * 360 * 16));
}
