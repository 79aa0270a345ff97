#include "DynamicIsland/AlbumArtBlurLayer.h"

#include <QPainter>
#include <QQuickWindow>

#include <QPainterPath>

#include <cmath>

namespace {
// Clears everything outside a rounded rectangle of the image's size.
void clipToRoundedRect(QImage &image, double radius)
{
    QPainterPath outside;
    outside.addRect(QRectF(image.rect()));
    QPainterPath inside;
    inside.addRoundedRect(QRectF(image.rect()), radius, radius);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.fillPath(outside.subtracted(inside), Qt::transparent);
}
} // namespace

AlbumArtBlurLayer::AlbumArtBlurLayer(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setOpaquePainting(false);
}

void AlbumArtBlurLayer::setImage(const QImage &image)
{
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

void AlbumArtBlurLayer::paint(QPainter *painter)
{
    if (m_shownArt.isNull())
        return;
    const double ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSize pixels(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
    if (pixels.isEmpty())
        return;
    if (m_rendered.isNull() || m_renderedKey != m_shownArt.cacheKey() || m_renderedSize != pixels ||
        !(m_renderedLook == m_look) || m_renderedTint != m_tint || m_renderedRadius != m_radius) {
        const std::optional<QColor> tint = m_tint.isValid() ? std::optional<QColor>(m_tint) : std::nullopt;
        m_rendered = AlbumArtBackdrop::render(m_shownArt, tint, pixels, ratio, m_look);
        if (m_radius > 0)
            clipToRoundedRect(m_rendered, m_radius * ratio);
        m_renderedKey = m_shownArt.cacheKey();
        m_renderedSize = pixels;
        m_renderedLook = m_look;
        m_renderedTint = m_tint;
        m_renderedRadius = m_radius;
        ++m_renderCount;
    }
    painter->drawImage(QRectF(0, 0, width(), height()), m_rendered);
}
