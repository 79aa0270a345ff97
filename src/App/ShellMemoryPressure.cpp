#include "App/ShellMemoryPressure.h"

#include "Platform/MemoryPressure/MemoryPressureSource.h"
#include "Views/QuickMemory.h"

namespace ShellMemoryPressure {

void install(MemoryPressureSource &source)
{
    // Warning and critical are handled alike.
    source.setHandler([](MemoryPressureLevel) { QuickMemory::purgeImageCaches(); });
    source.start();
}

} // namespace ShellMemoryPressure
