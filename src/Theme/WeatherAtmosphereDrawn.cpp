#include "Theme/WeatherAtmosphereDrawn.h"

#include "Theme/RasterPool.h"
#include "Theme/WeatherAtmosphereScene.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>

WeatherAtmosphereDrawn::WeatherAtmosphereDrawn(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    // The backdrop takes no clicks: they go to the card or button around it.
    setAcceptedMouseButtons(Qt::NoButton);
}

void WeatherAtmosphereDrawn::setKind(WeatherAtmosphereKind kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    update();
    Q_EMIT kindChanged();
}

void WeatherAtmosphereDrawn::setKindValue(int kind)
{
    for (WeatherAtmosphereKind known : allCases<WeatherAtmosphereKind>())
        if (int(known) == kind) {
            setKind(known);
            return;
        }
}

void WeatherAtmosphereDrawn::setCompact(bool compact)
{
    if (compact == m_compact)
        return;
    m_compact = compact;
    update();
    Q_EMIT compactChanged();
}

void WeatherAtmosphereDrawn::setPhase(double phase)
{
    if (phase == m_phase)
        return;
    m_phase = phase;
    update();
    Q_EMIT phaseChanged();
}

void WeatherAtmosphereDrawn::setCornerRadius(double radius)
{
    if (radius == m_cornerRadius)
        return;
    m_cornerRadius = radius;
    update();
    Q_EMIT cornerRadiusChanged();
}

void WeatherAtmosphereDrawn::paint(QPainter *painter)
{
    paintFrame(painter, size(), window() ? window()->effectiveDevicePixelRatio() : 1.0);
}

void WeatherAtmosphereDrawn::paintFrame(QPainter *painter, QSizeF area, qreal dpr)
{
    const QSize pixels = (area * dpr).toSize();
    const auto stillFits = [&] {
        return m_still.size() == pixels && m_still.devicePixelRatio() == dpr && m_stillKind == m_kind;
    };
    if (!stillFits() && m_lastPixels == pixels && m_lastKind == m_kind) {
        // The size held since the last frame: work the still picture out once.
        m_still = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_still.setDevicePixelRatio(dpr);
        m_still.fill(Qt::transparent);
        QPainter still(&m_still);
        WeatherAtmosphereScene::paintStill(still, area, m_kind);
        m_stillKind = m_kind;
    }
    if (stillFits()) {
        // The sky is opaque: copied over the cleared frame, it is what painting it gives.
        painter->drawImage(QRectF(QPointF(0, 0), area), m_still);
    } else {
        // While the card grows or shrinks every frame has a size of its own:
        // painting the still picture straight in spares a picture per size.
        WeatherAtmosphereScene::paintStill(*painter, area, m_kind);
    }
    m_lastPixels = pixels;
    m_lastKind = m_kind;
    WeatherAtmosphereScene::paintMoving(*painter, area, m_kind, m_compact, m_phase);
    if (m_cornerRadius > 0) {
        // Keep only the rounded shape, with smooth edges (a clip path would be jagged).
        if (m_outsideCornersSize != area || m_outsideCornersRadius != m_cornerRadius) {
            QPainterPath shape;
            shape.addRoundedRect(QRectF(QPointF(0, 0), area), m_cornerRadius, m_cornerRadius);
            QPainterPath outside;
            outside.addRect(QRectF(QPointF(0, 0), area));
            m_outsideCorners = outside.subtracted(shape);
            m_outsideCornersSize = area;
            m_outsideCornersRadius = m_cornerRadius;
        }
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setCompositionMode(QPainter::CompositionMode_Clear);
        painter->fillPath(m_outsideCorners, Qt::transparent);
        painter->restore();
    }
    ++m_framesDrawn;
}

QSGNode *WeatherAtmosphereDrawn::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    return RasterPool::frameNode(*this, old,
                                 [this](QPainter &painter, QSizeF area, qreal dpr) { paintFrame(&painter, area, dpr); });
}

void WeatherAtmosphereDrawn::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}
