#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

// Where the desktop KTV lyric panel goes. Rectangles here are in the stored
// coordinate space: origin at the bottom-left, y growing upwards, as the saved
// panel origin is kept. `flipped` converts a rectangle between that space and the
// window system's top-left, y-down one; the window manager converts once, at its edge.
namespace LyricPanePlacement {

inline constexpr double sideMargin = 28;
inline constexpr double maxWidth = 560;
inline constexpr double widthShare = 0.46;
inline constexpr double height = 200;
inline constexpr double heightWithTranslation = 260;

struct Inputs {
    QString lyricsPaneSide = QStringLiteral("left");
    bool aiPaneEnabled = true;
    QString aiPaneSide = QStringLiteral("right");
    // Translations are wanted and the current line has one: the taller panel.
    bool tall = false;
    bool hasCustomOrigin = false;
    QPointF customOrigin;
};

// "left" or "right": the preferred side ("right" only when asked for exactly),
// moved to the other side when the AI pane is on and sits there.
[[nodiscard]] QString resolvedSide(const QString &lyricsPaneSide, bool aiPaneEnabled, const QString &aiPaneSide);

[[nodiscard]] QSizeF panelSize(const QRectF &visibleFrame, bool tall);

// The origin moved as far as needed to keep a panel of `size` inside `visibleFrame`.
[[nodiscard]] QPointF clampedOrigin(QPointF origin, QSizeF size, const QRectF &visibleFrame);

// The panel's frame on a screen with this visible frame: by the side rule, a tenth
// of the frame's height above its middle, or at the stored origin kept inside.
[[nodiscard]] QRectF panelFrame(const Inputs &inputs, const QRectF &visibleFrame, bool forceDefault = false);

// The origin a drag gives: the translation's height is in view coordinates (down),
// the origin's y grows upwards.
[[nodiscard]] QPointF draggedOrigin(QPointF start, QSizeF translation);

// `rect` mirrored about the horizontal line y = referenceBottom / 2: converts
// between y-down coordinates whose screen bottom is `referenceBottom` and y-up
// coordinates whose bottom is 0 (and back, the same call).
[[nodiscard]] QRectF flipped(const QRectF &rect, double referenceBottom);

} // namespace LyricPanePlacement
