#pragma once

#include <QIcon>
#include <QImage>

// The status-bar icon: a small horizontal pill in black on transparency, marked as
// a mask so a tray that tints symbolic icons can colour it.
namespace MenuBarIconFactory {

// A new icon of side × side points (1x and 2x pixmaps); nothing is cached.
[[nodiscard]] QIcon makeTemplateIcon(qreal side = 18);

// The drawing itself at `scale` pixels per point: a capsule side − 2 wide and
// 0.44 × side high, centred, with semicircular ends.
[[nodiscard]] QImage drawTemplateImage(qreal side, qreal scale);

} // namespace MenuBarIconFactory
