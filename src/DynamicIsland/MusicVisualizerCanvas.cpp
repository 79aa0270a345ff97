#include "DynamicIsland/MusicVisualizerCanvas.h"

#include "DynamicIsland/IslandTopFusedShape.h"
#include "Services/MusicVisuals/MusicVisualizerPainter.h"

#include <QPainter>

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
    styleWasChanged();
    Q_EMIT styleChanged();
    update();
}

void MusicVisualizerCanvas::setTint(const QColor &tint)
{
    if (tint == m_tint)
        return;
    m_tint = tint;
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
    Q_EMIT glowChanged();
    update();
}

void MusicVisualizerCanvas::setBands(MusicVisualizerBands bands)
{
    m_bands = std::move(bands);
    update();
}

void MusicVisualizerCanvas::paint(QPainter *painter)
{
    const QSizeF area = size();
    if (m_fusedCornerRadius > 0) {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setClipPath(IslandTopFusedShape{m_fusedCornerRadius}.path(QRectF(QPointF(0, 0), area)));
    }
    if (m_glow)
        MusicVisualizerPainter::paintGlow(*painter, area, m_style, m_tint, m_bands);
    MusicVisualizerPainter::paint(*painter, area, m_style, m_tint, m_bands, m_compact);
}
