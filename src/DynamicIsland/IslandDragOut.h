#pragma once

#include "Stores/AppState.h"

#include <QImage>
#include <QList>
#include <QUrl>

#include <functional>

class QDrag;
class QMimeData;
class QWindow;

// Drags something out of the island to another application. The island stays
// open for as long as the drag runs (the pointer leaving it is the point of a
// drag), and everything the drop needs is copied into the drag before it starts:
// the card it started from may be gone by the time the drop lands.
namespace IslandDragOut {

// What a drag carries: file URLs (text/uri-list) when there are files, and the
// image (application/x-qt-image, image/png) when there is one.
[[nodiscard]] QMimeData *mimeData(const QList<QUrl> &files, const QImage &image);

// Runs a started drag to its end and returns the action taken; by default
// QDrag::exec with the copy action.
using Runner = std::function<Qt::DropAction(QDrag &)>;

// Holds the island open at once, then runs the drag from the event loop (not
// from inside the pointer handler that asked for it) and lets go of the island
// when it ends, however it ends. Does nothing with nothing to carry.
//
// `from` is the window the drag started in. The drag grabs the pointer, and
// whether `from` then hears that the pointer left it is down to timing (on a
// busy machine it sometimes never does): it would go on believing the pointer
// inside, and the island would stay open after the drag. So when the drag ends
// away from `from`, `from` is told the pointer left.
void begin(AppState *state, QWindow *from, const QList<QUrl> &files, const QImage &image, const QImage &pixmap,
           Runner runner = {});

} // namespace IslandDragOut
