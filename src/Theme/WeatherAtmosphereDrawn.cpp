#include "Theme/WeatherAtmosphereDrawn.h"

#include "Theme/WeatherAtmosphereScene.h"

#include <QPainter>
#include <QPainterPath>

WeatherAtmosphereDrawn::WeatherAtmosphereDrawn(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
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
    WeatherAtmosphereScene::paint(*painter, size(), m_kind, m_compact, m_phase);
    if (m_cornerRadius > 0) {
        // Keep only the rounded shape, with smooth edges (a clip path would be jagged).
        QPainterPath shape;
        shape.addRoundedRect(QRectF(QPointF(0, 0), size()), m_cornerRadius, m_cornerRadius);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setCompositionMode(QPainter::CompositionMode_Clear);
        QPainterPath outside;
        outside.addRect(QRectF(QPointF(0, 0), size()));
        painter->fillPath(outside.subtracted(shape), Qt::transparent);
        painter->restore();
    }
    ++m_framesDrawn;
}
