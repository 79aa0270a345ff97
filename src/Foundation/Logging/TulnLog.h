#pragma once

#include "Foundation/Logging/LogFacade.h"

// The application's logging set-up and its four loggers.
namespace TulnLog {

Logger &island(); // "com.tulnarix.island"
Logger &music();  // "com.tulnarix.music"
Logger &lyrics(); // "com.tulnarix.lyrics"
Logger &ai();     // "com.tulnarix.ai"

} // namespace TulnLog
