/*
 * Paints one photo of an IslandPhotosModel into the item, with rounded corners when a radius is
 * set. A new model, a new index and the model's itemsChanged all lead to refresh(), which keeps
 * the picked picture in m_image; paint() makes the drawn copy m_shown from it when it first needs
 * one. Whatever changes the picture or the blurring must empty m_shown, or the old copy stays on
 * screen.
 */
#include "DynamicIsland/IslandPhotoImage.h"

#include <QPainter>
#include <QPainterPath>

IslandPhotoImage::IslandPhotoImage(QQuickItem *parent) : ShownPaintedItem(parent)
{
    setAntialiasing(true);
}

void IslandPhotoImage::setPhotos(IslandPhotosModel *photos)
{
    if (photos == m_photos)
        return;
    // Otherwise the former model's itemsChanged would go on calling refresh().
    if (m_photos)
        disconnect(m_photos, nullptr, this, nullptr);
    m_photos = photos;
    if (m_photos)
        connect(m_photos, &IslandPhotosModel::itemsChanged, this, &IslandPhotoImage::refresh);
    refresh();
}

void IslandPhotoImage::setIndex(int index)
{
    if (index == m_index)
        return;
    m_index = index;
    refresh();
}

void IslandPhotoImage::refresh()
{
    const QImage image = m_photos ? m_photos->image(m_index) : QImage();
    // Equal cache keys mean the same image data, so a reload that brings nothing new costs no
    // repaint. Two null images have equal keys too.
    if (image.cacheKey() == m_image.cacheKey())
        return;
    m_image = image;
    m_shown = QImage();
    update();
    Q_EMIT imageChanged();
}

void IslandPhotoImage::setBlurred(bool blurred)
{
    if (blurred == m_blurred)
        return;
    m_blurred = blurred;
    m_shown = QImage();
    update();
    Q_EMIT radiusChanged();
}

void IslandPhotoImage::setRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    update();
    Q_EMIT radiusChanged();
}

void IslandPhotoImage::paint(QPainter *painter)
{
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    // Kept between paints: a change of radius repaints without scaling again. The small copy keeps
    // its proportions, so 400 by 300 becomes 12 by 9.
    if (m_shown.isNull())
        m_shown = m_blurred ? m_image.scaled(12, 12, Qt::KeepAspectRatio, Qt::SmoothTransformation) : m_image;
    const QImage &picture = m_shown;
    const QRectF target(0, 0, width(), height());
    // Aspect fill: the largest centred part of the picture with the item's shape.
    const double scale = std::max(target.width() / m_image.width(), target.height() / m_image.height());
    const QSizeF shown(target.width() / scale, target.height() / scale);
    const QRectF source((m_image.width() - shown.width()) / 2, (m_image.height() - shown.height()) / 2, shown.width(),
                        shown.height());
    painter->setRenderHint(QPainter::SmoothPixmapTransform, smooth());
    painter->setRenderHint(QPainter::Antialiasing);
    if (m_radius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(target, m_radius, m_radius);
        painter->setClipPath(clip);
    }
    painter->drawImage(target, picture, source);
}
