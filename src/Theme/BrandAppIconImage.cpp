/*
 * Draws the application icon as a centred square and keeps the fetched bitmap between paints until
 * the source side changes.
 */
#include "Theme/BrandAppIconImage.h"

#include "Theme/TLControls.h"

#include <QPainter>
#include <QPainterPath>

BrandAppIconImage::BrandAppIconImage(QQuickItem *parent) : ShownPaintedItem(parent)
{
    setAntialiasing(true);
}

void BrandAppIconImage::setSourceSide(qreal side)
{
    if (side == m_sourceSide)
        return;
    m_sourceSide = side;
    // Dropping the bitmap makes the next paint fetch one at the new side; the corner radius only
    // shapes the clip, so changing it keeps the bitmap.
    m_image = {};
    Q_EMIT sourceSideChanged();
    update();
}

void BrandAppIconImage::setCornerRadius(qreal radius)
{
    if (radius == m_cornerRadius)
        return;
    m_cornerRadius = radius;
    Q_EMIT cornerRadiusChanged();
    update();
}

void BrandAppIconImage::paint(QPainter *painter)
{
    if (m_image.isNull())
        m_image = BrandAppIcon::image(m_sourceSide);
    // The shorter side sets the square: a 100 by 60 item draws the icon from x 20 to 80.
    const qreal side = std::min(width(), height());
    const QRectF target((width() - side) / 2, (height() - side) / 2, side, side);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, width(), height()), m_cornerRadius, m_cornerRadius);
    painter->setClipPath(clip);
    painter->drawImage(target, m_image);
}
