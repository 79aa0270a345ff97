#include "Services/Lyrics/LyricsRequest.h"

#include "Models/NowPlayingInfo.h"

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

LyricsRequest LyricsRequest::fromRecord(const NowPlayingInfo &record)
{
    return LyricsRequest{record.title,           record.artist,         record.album,       record.duration,
                         record.transportTarget, record.sourceBundleID, record.playerLyrics};
}
