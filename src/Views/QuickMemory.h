#pragma once

class QQmlEngine;
class QQuickWindow;

// What a Qt Quick window gives back once the content the user no longer sees
// has been dropped (a closed main window, the collapsed island's cards): the
// memory that content left behind goes back to the system, and the next build
// reads the compiled QML and the images again.
namespace QuickMemory {

// Empties the in-memory image caches: application icons and artwork. Display
// names, the artwork disk cache and every store keep their data. Safe from any
// thread: both caches lock themselves.
void purgeImageCaches();

// Collects the engine's script garbage, drops the compiled components nothing
// uses any more, releases the window's scene-graph caches (and, for a window
// off the screen, the nodes of the items deleted since it last drew), empties
// the image caches, hands the freed heap back to the system and lets go of the
// font files' pages (MappedFontPages).
void giveBack(QQmlEngine &engine, QQuickWindow &window);
// The same where no window stays: a deleted window took its scene graph along.
void giveBack(QQmlEngine &engine);

// Hands the heap's free pages back to the system, as giveBack does last: for
// what was freed after it (by Qt's own caches, on their own timers). The trim
// walks every free block of the heap and can take a second after a large view
// was dropped, so it runs on a thread of its own and this returns at once. One
// trim runs at a time: asked while one runs, another follows it (for what was
// freed meanwhile). Nothing waits for it, quitting included.
void trimHeap();

// Tests: what a trim runs in place of malloc_trim(0); null restores it.
void setHeapTrimForTesting(void (*trim)());

} // namespace QuickMemory
