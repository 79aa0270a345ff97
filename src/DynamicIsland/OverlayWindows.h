#pragma once

class StartupRendererProbe;

// Process-wide Qt Quick set-up that the island and the lyric windows rely on.
namespace OverlayWindows {

// Qt Quick reads these settings once, when it makes its first window, so this
// runs before any Quick window exists (it logs an error otherwise). A value the
// environment already gives is kept.
//
// Grayscale text antialiasing (QSG_DISTANCEFIELD_ANTIALIASING=gray): subpixel
// antialiasing tints glyph edges for an opaque background it assumes, which shows
// as coloured fringes on windows drawn over whatever lies beneath them.
//
// Render on the GUI thread (QSG_RENDER_LOOP=basic): Qt 6.4's threaded loop
// rasterises colour glyphs (emoji) on its render thread with FreeType faces of
// the GUI thread, which meanwhile loads further fallback faces for new text; the
// process crashed in FreeType when the island opened over a pill showing an emoji.
//
// One thread in Qt's global pool, which only the raster engine's split fills
// use: the hand-off to more threads costs more than the island's fills.
//
// Qt Quick's software renderer where OpenGL is only a software rasteriser and
// the user set neither QT_QUICK_BACKEND nor QSG_RHI_BACKEND: `probe` (begun at
// the top of main) tells which renderer OpenGL has, from its cache or its child.
void prepareRendering(StartupRendererProbe *probe = nullptr);

} // namespace OverlayWindows
