#pragma once

#include <QColor>
#include <QGradientStops>
#include <QPointF>

// Design tokens of the main window: one fixed palette, the same in light and dark
// appearance. Colours and gradients are built once on first read (function-local
// statics, so the first read is thread-safe).
namespace TL {

// A linear gradient in unit coordinates of the filled box (y down): stops are
// spread evenly from `start` to `end`.
struct LinearGradient {
    QGradientStops stops;
    QPointF start{0, 1}; // bottom-leading
    QPointF end{1, 0};   // top-trailing
};

// Builds evenly spaced stops from a list of colours.
[[nodiscard]] QGradientStops evenStops(std::initializer_list<QColor> colors);

[[nodiscard]] const QColor &lagoon();
[[nodiscard]] const QColor &palm();
[[nodiscard]] const QColor &sunset();
[[nodiscard]] const QColor &tropical();
[[nodiscard]] const QColor &golden();
[[nodiscard]] const QColor &accent();
[[nodiscard]] const QColor &accentSoft();
[[nodiscard]] const QColor &bg();
[[nodiscard]] const QColor &bgMesh();
[[nodiscard]] const QColor &card();
[[nodiscard]] const QColor &sidebar();
[[nodiscard]] const QColor &sidebarDeep();
[[nodiscard]] const QColor &sidebarElevated();
[[nodiscard]] const QColor &textPrimary();
[[nodiscard]] const QColor &textSecondary();
[[nodiscard]] const QColor &textOnDark();
[[nodiscard]] const QColor &textOnDarkMuted();
[[nodiscard]] const QColor &freeGreen();
[[nodiscard]] const QColor &freeGreenBg();
[[nodiscard]] const QColor &freeGreenBorder();
[[nodiscard]] const QColor &dangerBg();
[[nodiscard]] const QColor &dangerText();
[[nodiscard]] const QColor &pillGray();
[[nodiscard]] const QColor &divider();
[[nodiscard]] const QColor &dividerOnDark();

[[nodiscard]] const LinearGradient &accentGradient();
[[nodiscard]] const LinearGradient &spectrumGradient();

inline constexpr double cardRadius = 22;
inline constexpr double pillRadius = 14;
inline constexpr double sidebarWidth = 78;
inline constexpr double windowMinWidth = 1000;
inline constexpr double windowMinHeight = 700;
inline constexpr double windowDefaultWidth = 1100;
inline constexpr double windowDefaultHeight = 760;

// `color` with its opacity multiplied by `opacity`.
[[nodiscard]] QColor withOpacity(const QColor &color, double opacity);

} // namespace TL
