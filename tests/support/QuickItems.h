#pragma once

#include "support/EventLoop.h"

#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>

// Finds items by objectName through the visual item tree, where repeaters and
// loaders put what they make, and clicks them where a user would.
inline QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = findItem(child, name))
            return found;
    return nullptr;
}

// Whether every loader above the item has finished making what it loads: a
// loader making its item between frames shows it in the scene before the item's
// own completion has run (before it watches what it was made with, and at the
// size it was made at).
inline bool madeWhole(const QQuickItem *item)
{
    for (const QQuickItem *above = item->parentItem(); above; above = above->parentItem())
        if (above->inherits("QQuickLoader") && above->property("status").toInt() != 1 /* Loader.Ready */)
            return false;
    return true;
}

// Every item of that name, in tree order.
inline QList<QQuickItem *> findItems(QQuickItem *item, const QString &name)
{
    QList<QQuickItem *> out;
    if (!item)
        return out;
    if (item->objectName() == name)
        out << item;
    for (QQuickItem *child : item->childItems())
        out << findItems(child, name);
    return out;
}

// The popup (a menu, a popover) shown in the window's overlay, if one is.
inline QQuickItem *shownPopup(const QQuickWindow &window)
{
    for (QQuickItem *layer : window.contentItem()->childItems())
        if (layer->inherits("QQuickOverlay"))
            for (QQuickItem *popup : layer->childItems())
                if (popup->isVisible())
                    return popup;
    return nullptr;
}

// A click in the middle of `item`, then the queued work it starts.
inline void clickItem(QQuickItem *item)
{
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(item->window(), Qt::LeftButton, {}, centre.toPoint());
    drainEvents();
}

// Light pixels (grey above 170) over `item` in a fresh grab of its window: how
// much of a light text is on screen.
inline int lightPixelsOver(QQuickItem *item)
{
    const QImage shot = item->window()->grabWindow();
    const QRect r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toAlignedRect();
    int n = 0;
    for (int y = std::max(r.top(), 0); y <= std::min(r.bottom(), shot.height() - 1); ++y)
        for (int x = std::max(r.left(), 0); x <= std::min(r.right(), shot.width() - 1); ++x)
            n += qGray(shot.pixel(x, y)) > 170 ? 1 : 0;
    return n;
}
