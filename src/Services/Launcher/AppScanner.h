#pragma once

#include "Models/LaunchableApp.h"

#include <QList>

#include <functional>

// The applications the user can launch: every installed desktop entry that menus
// show, as LaunchableApp records sorted by name. One scan runs at a time on the
// thread pool; its result is kept for the life of the process.
namespace AppScanner {

using Completion = std::function<void(const QList<LaunchableApp> &)>;

// Asks for the list. The completion is called later on the GUI thread, exactly
// once, never from inside this call (an empty one is allowed). Unforced requests
// are answered from the cache when there is one; otherwise, and for forced
// requests, the caller waits for the running scan or starts one. Any thread.
void scanAsync(bool force, Completion completion);

// The synchronous scan, sorted by name (case ignored, in the user's locale;
// equal names keep the order of their paths). Blocks on file reads.
[[nodiscard]] QList<LaunchableApp> scan();

// Drops the cached list so that the next unforced request scans again.
void clearCache();

} // namespace AppScanner
