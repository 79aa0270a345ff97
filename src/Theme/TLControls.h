#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QImage>

// The state rules of the shared page controls, kept out of QML so they can be
// checked without a window.
namespace TLControls {

struct ChipColors {
    QColor text;
    QColor fill;
    QColor border;
    friend bool operator==(const ChipColors &, const ChipColors &) = default;
};

// Toolbar chip: active wins over hovering; a hovered inactive chip always takes
// TL.accent for its text, whatever its own accent.
[[nodiscard]] ChipColors toolbarChipColors(bool isActive, bool hovering, const QColor &accent);

struct AppIconMarkMetrics {
    double sourceSide = 0; // side of the source image asked for (sharp at 2x)
    double cornerRadius = 0;
    double shadowOpacity = 0;
    double shadowRadius = 0;
    double shadowOffsetY = 0;
};
[[nodiscard]] AppIconMarkMetrics appIconMark(double size, bool showGlow);

// The 24 pt section title: the system face when asked for or when no brand face
// is registered, else the bold brand face, else the thin one.
[[nodiscard]] QFont sectionTitleFont(bool useSystemFont);

} // namespace TLControls

// The application icon, square, of `side` pixels (at least 16): the installed
// icon when there is one, else a black rounded square. Built anew on each call.
namespace BrandAppIcon {
[[nodiscard]] QImage image(double side);

// The sizes window managers, task bars and switchers ask for.
inline constexpr int windowIconSizes[] = {16, 32, 48, 64, 128, 256};

// The brand mark for windows: the status-bar pill in the accent colours on a dark
// rounded square (the pill alone is black on nothing and would vanish on dark
// title bars). One pixmap per size above, each drawn at that size, the first
// time it is asked for; every window shares that one icon. GUI thread only.
[[nodiscard]] QIcon windowIcon();
} // namespace BrandAppIcon
