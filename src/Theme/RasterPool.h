#pragma once

#include <QSizeF>

#include <functional>

class QPainter;
class QQuickItem;
class QSGNode;

// Qt's raster engine hands every fill of 96 or more spans to
// QThreadPool::globalInstance() and waits for it, unless it already runs on a
// thread of that pool. Antialiased shapes give many spans: a card-sized frame
// painted on the GUI (or render) thread hands off dozens of times, and the
// futex round trips cost more than the fills. Painted in one job on the pool,
// it hands off once.
namespace RasterPool {

// Runs `paint` on a thread of the global pool and returns when it is done; on
// such a thread already, runs it in place. `paint` must not wait for the
// calling thread.
void paintAndWait(const std::function<void()> &paint);

// For an item's updatePaintNode: one frame painted by `paint` over a
// transparent picture of the item's size (in points, at the window's pixel
// ratio) on the pool, shown as the item's texture. `old` is the node the item
// had; none without a window or area.
QSGNode *frameNode(QQuickItem &item, QSGNode *old,
                   const std::function<void(QPainter &painter, QSizeF area, qreal dpr)> &paint);

} // namespace RasterPool
