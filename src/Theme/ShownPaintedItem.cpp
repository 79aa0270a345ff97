#include "Theme/ShownPaintedItem.h"

#include <QSGNode>

ShownPaintedItem::ShownPaintedItem(QQuickItem *parent) : QQuickPaintedItem(parent) {}

QSGNode *ShownPaintedItem::updatePaintNode(QSGNode *old, UpdatePaintNodeData *data)
{
    // As Qt's painted item does with an item of no size: no node, nothing painted.
    if (!isVisible()) {
        delete old;
        return nullptr;
    }
    return QQuickPaintedItem::updatePaintNode(old, data);
}

void ShownPaintedItem::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickPaintedItem::itemChange(change, data);
    // Hidden: the next sync lets the node go. Shown: it paints a new one.
    if (change == ItemVisibleHasChanged)
        update();
}
