#include "Services/Lyrics/LyricsRequest.h"

namespace LyricsService {

bool isQQMusicBundle(const std::optional<QString> &bundleID)
{
    return bundleID &&
           (*bundleID == QLatin1String("com.tencent.QQMusicMac") || *bundleID == QLatin1String("com.tencent.QQMusic"));
}

bool isNetEaseBundle(const std::optional<QString> &bundleID)
{
    return bundleID && *bundleID == QLatin1String("com.netease.163music");
}

} // namespace LyricsService

bool LyricsRequest::isQQMusicSource() const
{
    return LyricsService::isQQMusicBundle(sourceBundleID);
}

bool LyricsRequest::isNetEaseSource() const
{
    return LyricsService::isNetEaseBundle(sourceBundleID);
}
