#include "Views/QuickMemory.h"

#include "Platform/MemoryPressure/MappedFontPages.h"
#include "Services/Artwork/TulnArtworkPipeline.h"
#include "Services/Icons/AppIconLoader.h"

#include <QQmlEngine>
#include <QQuickWindow>

#include <malloc.h>

namespace QuickMemory {

void purgeImageCaches()
{
    AppIconLoader::purgeMemoryPressure();
    TulnArtworkPipeline::purgeMemoryPressure();
}

void giveBack(QQmlEngine &engine, QQuickWindow &window)
{
    engine.collectGarbage();
    engine.trimComponentCache();
    window.releaseResources();
    purgeImageCaches();
    malloc_trim(0);
    MappedFontPages::drop();
}

} // namespace QuickMemory
