#include "Theme/RasterPool.h"

#include "Theme/ImageFrameNode.h"

#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

namespace RasterPool {

void paintAndWait(const std::function<void()> &paint)
{
    QThreadPool *pool = QThreadPool::globalInstance();
    if (pool->contains(QThread::currentThread())) {
        paint();
        return;
    }
    QSemaphore done;
    pool->start([&paint, &done] {
        paint();
        done.release();
    });
    done.acquire();
}

QSGNode *frameNode(QQuickItem &item, QSGNode *old,
                   const std::function<void(QPainter &painter, QSizeF area, qreal dpr)> &paint)
{
    auto *node = static_cast<ImageFrameNode *>(old);
    QQuickWindow *window = item.window();
    const QSizeF area = item.size();
    const qreal dpr = window ? window->effectiveDevicePixelRatio() : 1.0;
    const QSize pixels = (area * dpr).toSize();
    if (!window || pixels.isEmpty()) {
        delete node;
        return nullptr;
    }
    QImage frame(pixels, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(dpr);
    paintAndWait([&] {
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        paint(painter, area, dpr);
    });
    if (!node)
        node = new ImageFrameNode(window->createImageNode());
    node->show(window->createTextureFromImage(frame, QQuickWindow::TextureHasAlphaChannel), QRectF(QPointF(0, 0), area));
    return node;
}

} // namespace RasterPool
