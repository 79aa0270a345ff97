#include "Models/NowPlayingInfo.h"

#include <cmath>
#include <limits>

QString NowPlayingInfo::sourceID() const
{
    if (sourceBundleID && !sourceBundleID->isEmpty())
        return *sourceBundleID;
    return transportTarget;
}

double NowPlayingInfo::sanitizedSeconds(double seconds)
{
    return std::isfinite(seconds) && std::abs(seconds) <= maxPlausibleSeconds ? seconds : 0;
}

double NowPlayingInfo::progress() const
{
    const double length = sanitizedSeconds(duration);
    if (!(length > 0))
        return 0;
    const double value = sanitizedSeconds(elapsed) / length;
    if (!(value >= 0))
        return 0;
    return value > 1 ? 1 : value;
}

QString NowPlayingInfo::formatTime(double seconds)
{
    // Non-finite or absurd values show as 0:00 rather than overflowing.
    double rounded = std::round(sanitizedSeconds(seconds));
    if (rounded < 0)
        rounded = 0;
    const int total = int(rounded);
    return QString::asprintf("%d:%02d", total / 60, total % 60);
}

const NowPlayingInfo &NowPlayingInfo::demo()
{
    static const NowPlayingInfo info{
        QStringLiteral("纸船与海"),
        QStringLiteral("苏见野"),
        QStringLiteral("晴雨间"),
        QStringLiteral("微笑前行，万物可爱，与光同行，不负时光。"),
        250,
        6,
        true,
        QStringLiteral("音乐"),
        QStringLiteral("/System/Applications/Music.app"),
        QStringLiteral("com.apple.Music"),
        QStringLiteral("music"),
        std::nullopt,
        std::nullopt,
    };
    return info;
}
