#pragma once

class MemoryPressureSource;

// What the application does when memory runs short: it empties the in-memory
// image caches (application icons, artwork). Display names, the artwork disk
// cache and every store keep their data.
namespace ShellMemoryPressure {

// Empties the in-memory image caches (safe from any thread: both lock themselves).
void purgeImageCaches();

// Makes `source` purge the caches on each warning or critical rise (on its pool
// thread: both caches lock themselves) and starts it.
void install(MemoryPressureSource &source);

} // namespace ShellMemoryPressure
