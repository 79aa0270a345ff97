#pragma once

#include "Services/MusicVisuals/IslandVisualizerStyle.h"
#include "Services/MusicVisuals/MusicVisualizerBands.h"

#include <QColor>
#include <QSizeF>

class QPainter;

// Draws one visualizer frame: every shape in the one tint at varying opacity,
// in band order, later shapes over earlier ones. Pure drawing: no state, no clock.
namespace MusicVisualizerPainter {

void paint(QPainter &painter, QSizeF size, IslandVisualizerStyle style, const QColor &tint,
           const MusicVisualizerBands &bands, bool compact);

// The glow under the full-size visualizer: a radial fade of the tint from the
// middle (radial style) or the bottom centre (the others).
void paintGlow(QPainter &painter, QSizeF size, IslandVisualizerStyle style, const QColor &tint,
               const MusicVisualizerBands &bands);
// The same glow split for drawing it often: the fade depends only on the size,
// the style and the tint, and a frame's bands only scale its opacity. So the
// fade at full strength is drawn once, and each frame draws it at glowOpacity.
void paintGlowAtFullStrength(QPainter &painter, QSizeF size, IslandVisualizerStyle style, const QColor &tint);
[[nodiscard]] double glowOpacity(const MusicVisualizerBands &bands);

} // namespace MusicVisualizerPainter
