#include "App/ShellMemoryPressure.h"

#include "Platform/MemoryPressure/MemoryPressureSource.h"
#include "Services/Artwork/TulnArtworkPipeline.h"
#include "Services/Icons/AppIconLoader.h"

namespace ShellMemoryPressure {

void purgeImageCaches()
{
    AppIconLoader::purgeMemoryPressure();
    TulnArtworkPipeline::purgeMemoryPressure();
}

void install(MemoryPressureSource &source)
{
    // Warning and critical are handled alike.
    source.setHandler([](MemoryPressureLevel) { purgeImageCaches(); });
    source.start();
}

} // namespace ShellMemoryPressure
