#pragma once

#include "DynamicIsland/IslandPhotosModel.h"

#include <QImage>
#include <QPointer>
#include "Theme/ShownPaintedItem.h"
#include <QtQml/qqmlregistration.h>

// One preview of the photos card scaled to fill the item (cropped, centred),
// clipped to a rounded rectangle: the stage, the thumbnails and the backdrop.
// The picture is read from the card's model in C++, never passed through QML.
class IslandPhotoImage : public ShownPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(IslandPhotosModel *photos READ photos WRITE setPhotos NOTIFY imageChanged)
    Q_PROPERTY(int index READ index WRITE setIndex NOTIFY imageChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    // Drawn from a tiny copy, smoothly enlarged: a soft, blurred backdrop.
    Q_PROPERTY(bool blurred READ blurred WRITE setBlurred NOTIFY radiusChanged)

public:
    explicit IslandPhotoImage(QQuickItem *parent = nullptr);

    [[nodiscard]] IslandPhotosModel *photos() const { return m_photos; }
    void setPhotos(IslandPhotosModel *photos);
    [[nodiscard]] int index() const { return m_index; }
    void setIndex(int index);
    [[nodiscard]] qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    [[nodiscard]] bool blurred() const { return m_blurred; }
    void setBlurred(bool blurred);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void imageChanged();
    void radiusChanged();

private:
    void refresh();

    QPointer<IslandPhotosModel> m_photos;
    int m_index = 0;
    QImage m_image;
    QImage m_shown; // m_image, or its tiny copy when blurred
    qreal m_radius = 0;
    bool m_blurred = false;
};
