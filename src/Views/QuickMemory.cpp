#include "Views/QuickMemory.h"

#include "Platform/MemoryPressure/MappedFontPages.h"
#include "Services/Artwork/TulnArtworkPipeline.h"
#include "Services/Icons/AppIconLoader.h"

#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <malloc.h>

namespace QuickMemory {

void purgeImageCaches()
{
    AppIconLoader::purgeMemoryPressure();
    TulnArtworkPipeline::purgeMemoryPressure();
}

void giveBack(QQmlEngine &engine, QQuickWindow &window)
{
    // The scene graph lets go of the nodes of deleted items (among them the image
    // each painted item drew into) when the window next syncs, which a window off
    // the screen never does by itself. On the software renderer a grab syncs it
    // now; the image it returns is dropped at once.
    const bool offScreen =
        !window.isVisible() || !window.isExposed() || window.windowStates().testFlag(Qt::WindowMinimized);
    if (offScreen && window.rendererInterface()->graphicsApi() == QSGRendererInterface::Software)
        (void)window.grabWindow();
    window.releaseResources();
    giveBack(engine);
}

void giveBack(QQmlEngine &engine)
{
    engine.collectGarbage();
    engine.trimComponentCache();
    purgeImageCaches();
    trimHeap();
    MappedFontPages::drop();
}

void trimHeap()
{
    malloc_trim(0);
}

} // namespace QuickMemory
