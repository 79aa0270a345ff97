#include "Foundation/Logging/TulnLog.h"

namespace TulnLog {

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
