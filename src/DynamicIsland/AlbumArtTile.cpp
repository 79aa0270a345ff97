/*
 * Paints a square artwork tile with shadow and outline. The setters ignore an unchanged value,
 * store a new one, and signal; image and path changes also go through refreshContent, which
 * decides whether the surrounding QML should place an icon. paint reads that stored result, so it
 * does no file lookup of its own. The order in paint is shadow, clipped content, outline.
 */
#include "DynamicIsland/AlbumArtTile.h"

#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

AlbumArtTile::AlbumArtTile(QQuickItem *parent) : ShownPaintedItem(parent)
{
    setOpaquePainting(false);
    setAntialiasing(true);
}

void AlbumArtTile::setImage(const QImage &image)
{
    // Compares identity, not pixels: two null images match, while an equal picture loaded
    // separately counts as new.
    if (image.cacheKey() == m_image.cacheKey())
        return;
    m_image = image;
    refreshContent();
    Q_EMIT imageChanged();
    update();
}

void AlbumArtTile::setFallbackAppPath(const QString &path)
{
    if (path == m_fallbackAppPath)
        return;
    m_fallbackAppPath = path;
    refreshContent();
    // Also the notify signal of fallbackAppPath, so it goes out even when the icon choice stays
    // the same.
    Q_EMIT contentChanged();
}

void AlbumArtTile::refreshContent()
{
    // The disk is asked only when there is no image and a path is set.
    const bool icon = m_image.isNull() && !m_fallbackAppPath.isEmpty() && QFileInfo::exists(m_fallbackAppPath);
    if (icon == m_showsAppIcon)
        return;
    m_showsAppIcon = icon;
    Q_EMIT contentChanged();
    update();
}

void AlbumArtTile::setCornerRadius(double r)
{
    if (r == m_cornerRadius)
        return;
    m_cornerRadius = r;
    Q_EMIT shapeChanged();
    update();
}

void AlbumArtTile::setCircular(bool circular)
{
    if (circular == m_circular)
        return;
    m_circular = circular;
    Q_EMIT shapeChanged();
    update();
}

void AlbumArtTile::paint(QPainter *painter)
{
    const double side = std::min(width(), height()) - 2 * shadowMargin;
    if (side <= 0)
        return;
    // Centred: an item of 64 by 48 gives side 48 - 16 = 32 at (16, 8).
    const QRectF tile((width() - side) / 2, (height() - side) / 2, side, side);
    QPainterPath shape;
    if (m_circular)
        shape.addEllipse(tile);
    else
        shape.addRoundedRect(tile, m_cornerRadius, m_cornerRadius);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);

    // Shadow: black, 2 points down, softened by a few widening translucent rings.
    const bool image = !m_image.isNull();
    const double shadowOpacity = image ? 0.35 : 0.15;
    const double blur = m_circular ? 3 : 6;
    constexpr int rings = 4;
    for (int i = rings; i >= 1; --i) {
        // With blur 6 the rings grow by 6, 4.5, 3 and 1.5, half on each side. Drawn over one
        // another they are darkest near the tile; the largest reaches 3 + 2 = 5 below it, within
        // shadowMargin.
        const double grow = blur * i / rings;
        const QRectF r = tile.translated(0, 2).adjusted(-grow / 2, -grow / 2, grow / 2, grow / 2);
        QPainterPath ring;
        if (m_circular)
            ring.addEllipse(r);
        else
            ring.addRoundedRect(r, m_cornerRadius + grow / 2, m_cornerRadius + grow / 2);
        painter->fillPath(ring, QColor::fromRgbF(0, 0, 0, float(shadowOpacity / (rings + 1))));
    }

    painter->save();
    painter->setClipPath(shape);
    if (image) {
        // Covers the tile: a 200 by 100 image on side 40 becomes 80 by 40, and the clip cuts 20
        // from each end.
        const QSizeF fit = QSizeF(m_image.size()).scaled(tile.size(), Qt::KeepAspectRatioByExpanding);
        painter->drawImage(QRectF(tile.center().x() - fit.width() / 2, tile.center().y() - fit.height() / 2,
                                  fit.width(), fit.height()),
                           m_image);
    } else if (!m_showsAppIcon) {
        QLinearGradient g(tile.topLeft(), tile.bottomRight());
        g.setColorAt(0, QColor::fromRgbF(0.22f, 0.48f, 0.95f, 0.75f));
        g.setColorAt(1, QColor::fromRgbF(0.95f, 0.42f, 0.28f, 0.55f));
        painter->fillRect(tile, g);
    }
    painter->restore();

    // Drawn after restore, since the clip would cut off the outer half of the stroke.
    painter->setPen(QPen(QColor::fromRgbF(1, 1, 1, image ? 0.14f : 0.08f), 0.8));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(shape);
}
