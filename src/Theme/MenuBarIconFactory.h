#pragma once

#include <QIcon>
#include <QImage>
#include <QLinearGradient>

// The status-bar icon: a small horizontal pill. Trays on X11 (XEmbed) and most
// panels draw an icon as it is, on panels dark or light, so the tray's icon is
// the collapsed island in miniature: a dark capsule, which reads on a light panel,
// with a ring of the accent gradient inside its edge, which reads on a dark one.
namespace MenuBarIconFactory {

// A new icon of side × side points (1x and 2x pixmaps of drawTrayImage); nothing
// is cached.
[[nodiscard]] QIcon makeTemplateIcon(qreal side = 18);

// The capsule alone in black on transparency, at `scale` pixels per point: side − 2
// wide and 0.44 × side high, centred, with semicircular ends. A mask for other
// drawings (the window icon fills it with the accent gradient).
[[nodiscard]] QImage drawTemplateImage(qreal side, qreal scale);

// The tray's capsule: the same shape in the island's dark capsule colour, with a
// ring of the accent gradient just inside its edge.
[[nodiscard]] QImage drawTrayImage(qreal side, qreal scale);

// The collapsed island's capsule fill, from `top` to `bottom` (y down).
[[nodiscard]] QLinearGradient capsuleFill(qreal top, qreal bottom);

} // namespace MenuBarIconFactory
