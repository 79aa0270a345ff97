#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Shows the picture of a ShaderEffectSource (`source`, set to NoMirroring and
// itself hidden) at the item's size, cut into `strips` strips across, and keeps
// it current in every frame that draws it: before the frame is painted, the
// layer renders its source again if anything in it changed, and the strips are
// drawn straight from what it rendered.
//
// Qt 6.4's software renderer draws a ShaderEffectSource through a mirrored copy
// of the layer's pixmap. The copy is made only in the item's sync, and only when
// the render before flagged the layer as rendered anew; every render resets that
// flag to whether it rendered the layer itself. A change rendered into the layer
// in a frame whose sync did not come after it (the text changed later in the same
// sync, or in the frame's own render) is lost as soon as any frame renders without
// renewing the layer first: the screen keeps the old picture until the source
// changes again. Nothing here keeps a copy, so nothing can fall behind.
//
// The raster engine hands the copy of an image 96 rows tall or more to other
// threads in parts and waits for them: `strips` keeps each copy under that, so
// each frame copies the picture in place.
class LayerPicture : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(int strips READ strips WRITE setStrips NOTIFY stripsChanged)

public:
    explicit LayerPicture(QQuickItem *parent = nullptr);

    [[nodiscard]] QQuickItem *source() const { return m_layer; }
    void setSource(QQuickItem *source);
    [[nodiscard]] int strips() const { return m_strips; }
    void setStrips(int strips);

Q_SIGNALS:
    void sourceChanged();
    void stripsChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    QPointer<QQuickItem> m_layer;
    QMetaObject::Connection m_layerGone;
    int m_strips = 1;
};
