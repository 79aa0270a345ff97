#pragma once

class MemoryPressureSource;

// What the application does when memory runs short: it empties the in-memory
// image caches (application icons, artwork). Display names, the artwork disk
// cache and every store keep their data.
namespace ShellMemoryPressure {

// Makes `source` purge the caches (QuickMemory::purgeImageCaches) on each
// warning or critical rise, on its pool thread, and starts it.
void install(MemoryPressureSource &source);

} // namespace ShellMemoryPressure
