#pragma once

#include "Services/Logging/LogFacade.h"

// The application's logging set-up and its four loggers.
namespace TulnLog {

// Installs TulnSystemLogSink (level info) as the handler of every logger. Runs
// once per process; later calls do nothing.
void bootstrapIfNeeded();
[[nodiscard]] bool didBootstrap();

Logger &island(); // "com.tulnarix.island"
Logger &music();  // "com.tulnarix.music"
Logger &lyrics(); // "com.tulnarix.lyrics"
Logger &ai();     // "com.tulnarix.ai"

} // namespace TulnLog
