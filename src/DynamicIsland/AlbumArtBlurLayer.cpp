/*
 * Draws artwork with its blur, scrim and wash, cut to a rounded or fused outline. Setters store a
 * changed value, emit a signal and ask for a repaint; those for single look values go through
 * setLookField() and setLook(). paint() compares the current inputs with those of the last
 * rendering and calls the static render() when one differs, then draws the stored image.
 */
#include "DynamicIsland/AlbumArtBlurLayer.h"

#include "DynamicIsland/IslandTopFusedShape.h"

#include <QPainter>
#include <QQuickWindow>

#include <QPainterPath>

#include <cmath>

namespace {
// Clears everything of the image outside `inside` (in pixels).
void clipTo(QImage &image, const QPainterPath &inside)
{
    // Clearing the area around the shape, instead of drawing through a clip, gives antialiased
    // edges: pixels the outline crosses keep part of their alpha.
    QPainterPath outside;
    outside.addRect(QRectF(image.rect()));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.fillPath(outside.subtracted(inside), Qt::transparent);
}
} // namespace

AlbumArtBlurLayer::AlbumArtBlurLayer(QQuickItem *parent) : ShownPaintedItem(parent)
{
    setOpaquePainting(false);
}

void AlbumArtBlurLayer::setImage(const QImage &image)
{
    // Compares the identity of the image data, not its pixels, so it is cheap; an equal picture
    // loaded separately counts as new.
    if (image.cacheKey() == m_image.cacheKey())
        return;
    m_image = image;
    if (!image.isNull())
        m_shownArt = image;
    Q_EMIT imageChanged();
    update();
}

void AlbumArtBlurLayer::setTint(const QColor &tint)
{
    if (tint == m_tint)
        return;
    m_tint = tint;
    Q_EMIT lookChanged();
    update();
}

void AlbumArtBlurLayer::setLook(const AlbumArtBackdrop::Look &look)
{
    if (look == m_look)
        return;
    m_look = look;
    Q_EMIT lookChanged();
    update();
}

void AlbumArtBlurLayer::setBlurRadius(double v)
{
    // The helper changes one field in a copy of the look, so setLook() can compare the whole and
    // stay silent when the value is the same.
    setLookField(&AlbumArtBackdrop::Look::blurRadius, v);
}

void AlbumArtBlurLayer::setArtOpacity(double v)
{
    setLookField(&AlbumArtBackdrop::Look::artOpacity, v);
}

void AlbumArtBlurLayer::setScrimOpacity(double v)
{
    setLookField(&AlbumArtBackdrop::Look::scrimOpacity, v);
}

void AlbumArtBlurLayer::setShowTintWash(bool v)
{
    setLookField(&AlbumArtBackdrop::Look::showTintWash, v);
}

void AlbumArtBlurLayer::setArtScale(double v)
{
    setLookField(&AlbumArtBackdrop::Look::scale, v);
}

void AlbumArtBlurLayer::setRadius(double r)
{
    if (r == m_radius)
        return;
    m_radius = r;
    Q_EMIT lookChanged();
    update();
}

void AlbumArtBlurLayer::setFusedCornerRadius(double r)
{
    if (r == m_fusedRadius)
        return;
    m_fusedRadius = r;
    Q_EMIT lookChanged();
    update();
}

QImage AlbumArtBlurLayer::render(const QImage &art, const QColor &tint, QSize pixels, double ratio,
                                 const AlbumArtBackdrop::Look &look, double radius, double fusedRadius)
{
    QImage rendered =
        AlbumArtBackdrop::render(art, tint.isValid() ? std::optional<QColor>(tint) : std::nullopt, pixels, ratio, look);
    // Returned before clipping, as there is nothing to paint on.
    if (rendered.isNull())
        return rendered;
    const QRectF pixelRect(rendered.rect());
    if (fusedRadius > 0) {
        // The outline is built in device pixels, so radii are scaled: 12 at a ratio of 2 becomes
        // 24.
        clipTo(rendered, IslandTopFusedShape{fusedRadius * ratio}.path(pixelRect));
    } else if (radius > 0) {
        QPainterPath inside;
        inside.addRoundedRect(pixelRect, radius * ratio, radius * ratio);
        clipTo(rendered, inside);
    }
    return rendered;
}

void AlbumArtBlurLayer::paint(QPainter *painter)
{
    if (m_shownArt.isNull())
        return;
    const double ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // Rounded up so the image has no fewer pixels than the area: a width of 200.5 at a ratio of
    // 1.5 gives 301.
    const QSize pixels(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
    if (pixels.isEmpty())
        return;
    // The artwork is compared by cache key, so no pixels are read. A null rendering is tried again
    // on the next paint.
    if (m_rendered.isNull() || m_renderedKey != m_shownArt.cacheKey() || m_renderedSize != pixels ||
        !(m_renderedLook == m_look) || m_renderedTint != m_tint || m_renderedRadius != m_radius ||
        m_renderedFusedRadius != m_fusedRadius) {
        m_rendered = render(m_shownArt, m_tint, pixels, ratio, m_look, m_radius, m_fusedRadius);
        m_renderedKey = m_shownArt.cacheKey();
        m_renderedSize = pixels;
        m_renderedLook = m_look;
        m_renderedTint = m_tint;
        m_renderedRadius = m_radius;
        m_renderedFusedRadius = m_fusedRadius;
        ++m_renderCount;
    }
    // The target is in item units, so the device-pixel image is scaled back to the item's exact
    // size.
    painter->drawImage(QRectF(0, 0, width(), height()), m_rendered);
}
