#include "App/ShellMemoryPressure.h"

#include "Platform/MemoryPressure/MemoryPressureSource.h"
#include "Services/Artwork/TulnArtworkPipeline.h"
#include "Services/Icons/AppIconLoader.h"

namespace ShellMemoryPressure {

void install(MemoryPressureSource &source)
{
    // Warning and critical are handled alike.
    source.setHandler([](MemoryPressureLevel) {
        AppIconLoader::purgeMemoryPressure();
        TulnArtworkPipeline::purgeMemoryPressure();
    });
    source.start();
}

} // namespace ShellMemoryPressure
