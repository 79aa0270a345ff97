/*
 * Computes a panel's rectangle within a visible frame by plain arithmetic, with no state kept
 * between calls. panelFrame joins the pieces: it takes the size first, because both the default
 * position and the clamping of a stored origin depend on it. The drag and flip helpers stand apart
 * and handle the change of sign between y-down input and the y-up space used here.
 */
#include "Services/Island/LyricPanePlacement.h"

#include <algorithm>

namespace LyricPanePlacement {

QString resolvedSide(const QString &lyricsPaneSide, bool aiPaneEnabled, const QString &aiPaneSide)
{
    const QString left = QStringLiteral("left");
    const QString right = QStringLiteral("right");
    // Anything but an exact "right" becomes left, so the comparison with the AI pane below always
    // has a valid side to work with.
    const QString base = lyricsPaneSide == right ? right : left;
    if (aiPaneEnabled && aiPaneSide == base)
        return base == right ? left : right;
    return base;
}

QSizeF panelSize(const QRectF &visibleFrame, bool tall)
{
    // A frame 1000 wide gives a panel of 460; from about 1218 on, the cap of 560 holds.
    return {std::min(widthShare * visibleFrame.width(), maxWidth), tall ? heightWithTranslation : height};
}

QPointF clampedOrigin(QPointF origin, QSizeF size, const QRectF &visibleFrame)
{
    // The upper bound wins when the panel is wider or taller than the frame.
    const double x = std::min(std::max(origin.x(), visibleFrame.left()), visibleFrame.right() - size.width());
    // With a frame from y 0 to 900 and a panel 200 high, y stays between 0 and 700.
    const double y = std::min(std::max(origin.y(), visibleFrame.top()), visibleFrame.bottom() - size.height());
    return {x, y};
}

QRectF panelFrame(const Inputs &inputs, const QRectF &visibleFrame, bool forceDefault)
{
    const QSizeF size = panelSize(visibleFrame, inputs.tall);
    if (forceDefault || !inputs.hasCustomOrigin) {
        // y-up: top() of a QRectF is its smallest y, the bottom edge of the frame.
        const bool right =
            resolvedSide(inputs.lyricsPaneSide, inputs.aiPaneEnabled, inputs.aiPaneSide) == QLatin1String("right");
        const double x = right ? visibleFrame.right() - size.width() - sideMargin : visibleFrame.left() + sideMargin;
        // For a frame from y 0 to 1000 and a height of 200 this is 500 + 100 - 100 = 500, which
        // puts the panel's centre at 600.
        const double y = visibleFrame.center().y() + 0.1 * visibleFrame.height() - size.height() / 2;
        return {QPointF(x, y), size};
    }
    return {clampedOrigin(inputs.customOrigin, size, visibleFrame), size};
}

QPointF draggedOrigin(QPointF start, QSizeF translation)
{
    return {start.x() + translation.width(), start.y() - translation.height()};
}

QRectF flipped(const QRectF &rect, double referenceBottom)
{
    // The height is subtracted because the edge that y names changes from top to bottom. With a
    // reference of 1000, y 100 and height 200 give 700, and a second call gives 100 again.
    return {rect.x(), referenceBottom - rect.y() - rect.height(), rect.width(), rect.height()};
}

} // namespace LyricPanePlacement
