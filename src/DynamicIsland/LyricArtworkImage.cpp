/*
 * Turns the store's current artwork into what a lyric window draws: the picture itself, or a small
 * blurred copy when a blur radius is set. A change signal from the store, or a new store, swaps
 * the source picture. The derived picture is only cleared at that point and made again in the next
 * paint, so changes arriving between two paints cost one blur at most. The size of the item's
 * texture is kept apart from this and follows the item's size and whether blur is on.
 */
#include "DynamicIsland/LyricArtworkImage.h"

#include "Services/Imaging/ImageBlur.h"
#include "Services/Music/MusicNowPlayingStore.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

LyricArtworkImage::LyricArtworkImage(QQuickItem *parent) : ShownPaintedItem(parent)
{
    setAntialiasing(true);
}

void LyricArtworkImage::setStore(MusicNowPlayingStore *store)
{
    if (store == m_store)
        return;
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    m_store = store;
    if (m_store)
        connect(m_store, &MusicNowPlayingStore::artworkImageChanged, this, &LyricArtworkImage::refresh);
    // Read before storeChanged goes out, so a listener already finds hasImage matching the new
    // store.
    refresh();
    Q_EMIT storeChanged();
}

void LyricArtworkImage::setBlurRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_blurRadius))
        return;
    m_blurRadius = radius;
    m_shown = QImage();
    // Crossing zero switches between the full-size and the quarter-size texture.
    fitTexture();
    update();
    Q_EMIT lookChanged();
}

void LyricArtworkImage::setRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    update();
    Q_EMIT lookChanged();
}

void LyricArtworkImage::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    ShownPaintedItem::geometryChange(newGeometry, oldGeometry);
    fitTexture();
}

void LyricArtworkImage::fitTexture()
{
    // A blurred picture holds no detail a quarter of the pixels could not: a
    // full-screen backdrop then keeps a texture of a sixteenth of the screen.
    if (m_blurRadius > 0)
        setTextureSize(QSize(std::max(1, int(std::ceil(width() / 4))), std::max(1, int(std::ceil(height() / 4)))));
    else
        setTextureSize(QSize(std::max(1, int(std::ceil(width()))), std::max(1, int(std::ceil(height())))));
}

void LyricArtworkImage::refresh()
{
    QImage image;
    if (m_store && m_store->artworkImage())
        image = *m_store->artworkImage();
    // Copies of one QImage share their key and null images have key 0, so a repeated signal ends
    // here; the same picture decoded again counts as new.
    if (image.cacheKey() == m_image.cacheKey())
        return;
    const bool had = hasImage();
    m_image = image;
    m_shown = QImage();
    update();
    if (had != hasImage() || hasImage())
        Q_EMIT imageChanged();
}

QImage LyricArtworkImage::blurred(const QImage &image, qreal blurRadius, qreal drawnSize)
{
    if (image.isNull())
        return {};
    QImage small = image.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The radius in pixels of the small copy that matches `blurRadius` points at the drawn size.
    const double scale = double(std::max(small.width(), small.height())) / std::max(drawnSize, 1.0);
    // Example: a square cover drawn 1920 wide with a radius of 30 gives a scale of 64 / 1920, so 1
    // pixel, halved to 0.5, the lower limit.
    return ImageBlur::blurred(small, std::clamp(blurRadius * scale / 2, 0.5, 16.0));
}

void LyricArtworkImage::paint(QPainter *painter)
{
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    if (m_shown.isNull())
        m_shown = m_blurRadius > 0 ? blurred(m_image, m_blurRadius, std::max(width(), height())) : m_image;
    const QRectF target(0, 0, width(), height());
    // Aspect fill: the largest centred part of the picture with the item's shape.
    const double scale = std::max(target.width() / m_shown.width(), target.height() / m_shown.height());
    // Measured in pixels of m_shown, which may be the small copy. Example: a 600x600 picture in a
    // 200x100 item has scale 1/3, so 600x300 of it shows, starting at y 150.
    const QSizeF shown(target.width() / scale, target.height() / scale);
    const QRectF source((m_shown.width() - shown.width()) / 2, (m_shown.height() - shown.height()) / 2, shown.width(),
                        shown.height());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setRenderHint(QPainter::Antialiasing);
    if (m_radius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(target, m_radius, m_radius);
        painter->setClipPath(clip);
    }
    painter->drawImage(target, m_shown, source);
}
