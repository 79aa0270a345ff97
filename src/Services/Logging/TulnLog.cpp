/*
 * Installs one sink factory for the whole process and hands out four labelled loggers, each built
 * on the first call of its accessor.
 */
#include "Services/Logging/TulnLog.h"

#include "Services/Logging/TulnSystemLogSink.h"

#include <atomic>

namespace TulnLog {
namespace {
std::atomic_bool bootstrapped{false};
}

void bootstrapIfNeeded()
{
    // exchange sets the flag and returns its old value in one step, so of several threads arriving
    // together only one installs the factory.
    if (bootstrapped.exchange(true))
        return;
    LoggingSystem::bootstrap([](const QString &label) {
        auto sink = std::make_unique<TulnSystemLogSink>(label);
        sink->level = LogLevel::info;
        return sink;
    });
}

bool didBootstrap()
{
    return bootstrapped.load();
}

Logger &island()
{
    static Logger logger(QStringLiteral("com.tulnarix.island"));
    return logger;
}

Logger &music()
{
    static Logger logger(QStringLiteral("com.tulnarix.music"));
    return logger;
}

Logger &lyrics()
{
    static Logger logger(QStringLiteral("com.tulnarix.lyrics"));
    return logger;
}

Logger &ai()
{
    static Logger logger(QStringLiteral("com.tulnarix.ai"));
    return logger;
}

} // namespace TulnLog
