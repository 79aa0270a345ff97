#include "DynamicIsland/MusicVisualizerCanvas.h"

#include "DynamicIsland/IslandTopFusedShape.h"
#include "Services/MusicVisuals/MusicVisualizerPainter.h"

#include <QPainter>
#include <QQuickWindow>

#include <utility>

MusicVisualizerCanvas::MusicVisualizerCanvas(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setOpaquePainting(false);
    setAntialiasing(true);
}

void MusicVisualizerCanvas::setStyleRaw(const QString &raw)
{
    const IslandVisualizerStyle style = IslandVisualizerStyles::resolved(raw);
    if (style == m_style)
        return;
    m_style = style;
    m_glowSpriteStale = true;
    styleWasChanged();
    Q_EMIT styleChanged();
    update();
}

void MusicVisualizerCanvas::setTint(const QColor &tint)
{
    if (tint == m_tint)
        return;
    m_tint = tint;
    m_glowSpriteStale = true;
    Q_EMIT tintChanged();
    update();
}

void MusicVisualizerCanvas::setCompact(bool compact)
{
    if (compact == m_compact)
        return;
    m_compact = compact;
    Q_EMIT compactChanged();
    update();
}

void MusicVisualizerCanvas::setGlow(bool glow)
{
    if (glow == m_glow)
        return;
    m_glow = glow;
    Q_EMIT glowChanged();
    update();
}

void MusicVisualizerCanvas::setFusedCornerRadius(double r)
{
    if (r == m_fusedCornerRadius)
        return;
    m_fusedCornerRadius = r;
    m_glowSpriteStale = true;
    Q_EMIT glowChanged();
    update();
}

void MusicVisualizerCanvas::setBands(MusicVisualizerBands bands)
{
    // An update schedules a frame of the whole window even while this item is
    // hidden: an unchanged frame (the resting pose) must not ask for one.
    if (bands == m_bands)
        return;
    m_bands = std::move(bands);
    update();
}

void MusicVisualizerCanvas::refreshGlowSprite(QSizeF area)
{
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSize pixels = (area * dpr).toSize();
    if (!m_glowSpriteStale && m_glowSprite.size() == pixels && m_glowSprite.devicePixelRatio() == dpr)
        return;
    m_glowSpriteStale = false;
    m_glowSprite = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_glowSprite.setDevicePixelRatio(dpr);
    m_glowSprite.fill(Qt::transparent);
    QPainter p(&m_glowSprite);
    if (m_fusedCornerRadius > 0) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setClipPath(IslandTopFusedShape{m_fusedCornerRadius}.path(QRectF(QPointF(0, 0), area)));
    }
    MusicVisualizerPainter::paintGlowAtFullStrength(p, area, m_style, m_tint);
}

void MusicVisualizerCanvas::paint(QPainter *painter)
{
    // Qt Quick paints a hidden item too when its size changes: the backdrop,
    // faded out while nothing plays, would draw its glow at every step of the
    // island's morph. It draws when it shows again instead.
    if (!isVisible()) {
        m_paintWhenShown = true;
        return;
    }
    const QSizeF area = size();
    if (area.isEmpty())
        return;
    // The glow's fade is the same every frame but for its strength: drawn once
    // (already clipped), then blended at this frame's opacity.
    if (m_glow) {
        refreshGlowSprite(area);
        painter->save();
        painter->setOpacity(MusicVisualizerPainter::glowOpacity(m_bands));
        painter->drawImage(QRectF(QPointF(0, 0), area), m_glowSprite);
        painter->restore();
    }
    if (m_fusedCornerRadius > 0) {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setClipPath(IslandTopFusedShape{m_fusedCornerRadius}.path(QRectF(QPointF(0, 0), area)));
    }
    MusicVisualizerPainter::paint(*painter, area, m_style, m_tint, m_bands, m_compact);
}

void MusicVisualizerCanvas::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemVisibleHasChanged && value.boolValue && std::exchange(m_paintWhenShown, false))
        update();
}
