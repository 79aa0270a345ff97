#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// A painted item that holds no picture while it does not show. Qt Quick syncs a
// hidden item all the same: a QQuickPaintedItem is painted again at every
// change of its size, seen or not, and on the software renderer each of those
// paints makes a pixmap of the item's size, clears it, and copies it whole
// once more when the painter begins (the scene graph's texture keeps the first
// pixmap, so beginning to paint detaches it): a hidden backdrop the size of the
// open island cost some 30 ms of page faults at each size the window took. This
// item drops its node, and with it both pixmaps, while it is hidden, and paints
// again when it shows.
class ShownPaintedItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit ShownPaintedItem(QQuickItem *parent = nullptr);

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) override;
    void itemChange(ItemChange change, const ItemChangeData &data) override;
};
