/*
 * Turns property changes into repaint requests, and each request into one finished frame. A setter
 * stores its value and calls update(); the scene graph later calls updatePaintNode, which has
 * paintFrame draw under colour, scene, veil and shade in that order and then cut the corners. The
 * scene itself comes from paintScene, which lays the moving parts over a still picture kept
 * between frames. What is kept is compared with the current size, kind or radius while painting,
 * so the setters need not drop it.
 */
#include "Theme/WeatherAtmosphereDrawn.h"

#include "Theme/RasterPool.h"
#include "Theme/WeatherAtmosphereScene.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>

#include <algorithm>

WeatherAtmosphereDrawn::WeatherAtmosphereDrawn(QQuickItem *parent) : QQuickItem(parent)
{
    // Without this flag Qt does not call updatePaintNode, and nothing would show.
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

// A number that matches no known kind is ignored: the old kind stays and kindChanged is not sent.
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

// One body for the six surface setters, which share one signal. T is worked out from both
// arguments, so the field and the value must have the same type.
template <typename T> void WeatherAtmosphereDrawn::setSurface(T &field, const T &value)
{
    if (field == value)
        return;
    field = value;
    update();
    Q_EMIT surfacesChanged();
}

void WeatherAtmosphereDrawn::setUnderColor(const QColor &color)
{
    setSurface(m_underColor, color);
}
void WeatherAtmosphereDrawn::setSceneOpacity(double opacity)
{
    // Clamped before the comparison, so 1.5 counts as 1 and asks for no frame when the opacity is
    // already 1.
    setSurface(m_sceneOpacity, std::clamp(opacity, 0.0, 1.0));
}
void WeatherAtmosphereDrawn::setVeilColor(const QColor &color)
{
    setSurface(m_veilColor, color);
}
void WeatherAtmosphereDrawn::setShadeRect(const QRectF &rect)
{
    setSurface(m_shadeRect, rect);
}
void WeatherAtmosphereDrawn::setShadeRadius(double radius)
{
    setSurface(m_shadeRadius, radius);
}
void WeatherAtmosphereDrawn::setShadeColor(const QColor &color)
{
    setSurface(m_shadeColor, color);
}

bool WeatherAtmosphereDrawn::hasSurfaces() const
{
    // A shade needs both a visible colour and an area to count. When nothing here applies,
    // paintFrame skips the extra picture and draws the scene directly.
    return m_underColor.alpha() > 0 || m_sceneOpacity < 1 || m_veilColor.alpha() > 0 ||
           (m_shadeColor.alpha() > 0 && !m_shadeRect.isEmpty());
}

void WeatherAtmosphereDrawn::paint(QPainter *painter)
{
    paintFrame(painter, size(), window() ? window()->effectiveDevicePixelRatio() : 1.0);
}

void WeatherAtmosphereDrawn::paintFrame(QPainter *painter, QSizeF area, qreal dpr)
{
    if (!hasSurfaces()) {
        paintScene(painter, area, dpr);
    } else {
        // The scene goes at its opacity as one picture, as an item's opacity
        // takes it: drops that cross stay as they are drawn over each other.
        const QSize pixels = (area * dpr).toSize();
        if (m_scene.size() != pixels || m_scene.devicePixelRatio() != dpr) {
            m_scene = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            m_scene.setDevicePixelRatio(dpr);
        }
        m_scene.fill(Qt::transparent);
        {
            // The block ends this painter before the picture it draws on is read below.
            QPainter scene(&m_scene);
            paintScene(&scene, area, dpr);
        }
        const QRectF whole(QPointF(0, 0), area);
        painter->fillRect(whole, m_underColor);
        painter->setOpacity(m_sceneOpacity);
        painter->drawImage(whole, m_scene);
        // Back to 1 before the veil, or the veil and the shade would fade with the scene.
        painter->setOpacity(1);
        painter->fillRect(whole, m_veilColor);
        if (m_shadeColor.alpha() > 0 && !m_shadeRect.isEmpty()) {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing, true);
            painter->setPen(Qt::NoPen);
            painter->setBrush(m_shadeColor);
            painter->drawRoundedRect(m_shadeRect, m_shadeRadius, m_shadeRadius);
            painter->restore();
        }
    }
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
        // Clear mode removes what is there in proportion to coverage, so a half-covered edge pixel
        // keeps half. The restore below brings the normal mode back.
        painter->setCompositionMode(QPainter::CompositionMode_Clear);
        painter->fillPath(m_outsideCorners, Qt::transparent);
        painter->restore();
    }
    ++m_framesDrawn;
}

void WeatherAtmosphereDrawn::paintScene(QPainter *painter, QSizeF area, qreal dpr)
{
    const QSize pixels = (area * dpr).toSize();
    const auto stillFits = [&] {
        return m_still.size() == pixels && m_still.devicePixelRatio() == dpr && m_stillKind == m_kind;
    };
    // With a steady size, the first frame paints straight in, the second builds the picture and
    // copies it, and later ones only copy. A change of kind starts that count again.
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
}

QSGNode *WeatherAtmosphereDrawn::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    // The lambda reads the properties without a lock, which relies on the GUI thread being held
    // while it runs.
    return RasterPool::frameNode(
        *this, old, [this](QPainter &painter, QSizeF area, qreal dpr) { paintFrame(&painter, area, dpr); });
}

void WeatherAtmosphereDrawn::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A move alone needs no new frame, since the picture is drawn from the item's own origin.
    if (newGeometry.size() != oldGeometry.size())
        update();
}
