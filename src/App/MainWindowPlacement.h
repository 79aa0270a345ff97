#pragma once

#include <QList>
#include <QMargins>
#include <QRect>
#include <QSize>

#include <optional>

// Where the main window opens and how large it may be. Rectangles are the
// window's own area (without the window manager's frame) in global coordinates;
// `frame` is the frame around it.
namespace MainWindowPlacement {

struct Placement {
    QRect geometry;
    QSize minimum; // the window's minimum, lowered where a screen is smaller
};

// Where the user last left it (`last`) while it still fits a work area whole, frame
// and all; else `preferred` centred on the work area under `pointer` (the first one
// when the pointer is on none). Never larger than that work area: the minimum gives
// way on a screen smaller than it.
[[nodiscard]] Placement place(std::optional<QRect> last, const QList<QRect> &workAreas, QPoint pointer, QSize preferred,
                              QSize minimum, QMargins frame);

} // namespace MainWindowPlacement
