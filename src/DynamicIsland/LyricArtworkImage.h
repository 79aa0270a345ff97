#pragma once

#include <QImage>
#include <QPointer>
#include "Theme/ShownPaintedItem.h"
#include <QtQml/qqmlregistration.h>

class MusicNowPlayingStore;

// The playing track's artwork as the lyric windows show it: filling the item
// (cropped, centred) with rounded corners, or blurred as a backdrop. The image is
// read from the store in C++, and the blur is computed once per artwork.
class LyricArtworkImage : public ShownPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MusicNowPlayingStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(qreal blurRadius READ blurRadius WRITE setBlurRadius NOTIFY lookChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY lookChanged)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY imageChanged)

public:
    explicit LyricArtworkImage(QQuickItem *parent = nullptr);

    [[nodiscard]] MusicNowPlayingStore *store() const { return m_store; }
    void setStore(MusicNowPlayingStore *store);
    [[nodiscard]] qreal blurRadius() const { return m_blurRadius; }
    void setBlurRadius(qreal radius);
    [[nodiscard]] qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    [[nodiscard]] bool hasImage() const { return !m_image.isNull(); }

    void paint(QPainter *painter) override;

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

    // A soft copy of `image`: shrunk to at most 64 pixels a side, then blurred by
    // the radius that `blurRadius` points give at the drawn size; drawn enlarged it stays smooth.
    [[nodiscard]] static QImage blurred(const QImage &image, qreal blurRadius, qreal drawnSize);

Q_SIGNALS:
    void storeChanged();
    void lookChanged();
    void imageChanged();

private:
    void refresh();
    void fitTexture();

    QPointer<MusicNowPlayingStore> m_store;
    QImage m_image;
    QImage m_shown; // m_image, or its blurred copy
    qreal m_blurRadius = 0;
    qreal m_radius = 0;
};
