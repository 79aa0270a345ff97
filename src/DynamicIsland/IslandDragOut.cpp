#include "DynamicIsland/IslandDragOut.h"

#include "Foundation/Logging/TulnLog.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDrag>
#include <QMimeData>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWindow>

namespace IslandDragOut {

QMimeData *mimeData(const QList<QUrl> &files, const QImage &image)
{
    auto *data = new QMimeData;
    if (!files.isEmpty())
        data->setUrls(files);
    if (!image.isNull())
        data->setImageData(image);
    return data;
}

void begin(AppState *state, QWindow *from, const QList<QUrl> &files, const QImage &image, const QImage &pixmap,
           Runner runner)
{
    if (files.isEmpty() && image.isNull())
        return;
    if (state)
        state->setIslandDraggingOut(true);
    // A drag run by the window system belongs to it once it ran: it keeps serving
    // the data to a target that asks after the drop, and deletes the drag then.
    const bool ownedByWindowSystem = !runner;
    if (!runner)
        runner = [](QDrag &drag) { return drag.exec(Qt::CopyAction, Qt::CopyAction); };
    const QPointer<QWindow> window(from);
    // The application owns the drag, never the card: the drag's nested event
    // loop must not run inside a handler of an item that may be destroyed.
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [guard = QPointer<AppState>(state), window, files, image, pixmap, runner = std::move(runner),
                        ownedByWindowSystem] {
                           auto *drag = new QDrag(QCoreApplication::instance());
                           drag->setMimeData(mimeData(files, image));
                           if (!pixmap.isNull()) {
                               drag->setPixmap(QPixmap::fromImage(pixmap));
                               drag->setHotSpot(QPoint(pixmap.width() / 2, pixmap.height() / 2));
                           }
                           const Qt::DropAction action = runner(*drag);
                           if (!ownedByWindowSystem)
                               drag->deleteLater();
                           TulnLog::island().info(action == Qt::IgnoreAction ? QStringLiteral("Drag out cancelled")
                                                                             : QStringLiteral("Dragged out"));
                           if (guard)
                               guard->setIslandDraggingOut(false);
                           if (window && !window->geometry().contains(QCursor::pos(window->screen()))) {
                               QEvent leave(QEvent::Leave);
                               QCoreApplication::sendEvent(window, &leave);
                           }
                       });
}

} // namespace IslandDragOut
