#include "Services/Lyrics/LyricsProviders.h"

#include "Foundation/Text/UnicodeText.h"
#include "Services/Lyrics/LRCLIBClient.h"
#include "Services/Lyrics/LyricsWebRequests.h"
#include "Services/Lyrics/NetEaseLyricsClient.h"
#include "Services/Lyrics/QQMusicLyricsClient.h"

namespace LyricsService {

std::optional<QString> fetchMusicAppLyrics(const LyricsRequest &request)
{
    if (!request.playerLyrics)
        return std::nullopt;
    const QString text = UnicodeText::trimmed(*request.playerLyrics);
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

} // namespace LyricsService

bool MusicAppLyricsProvider::canHandle(const LyricsRequest &request) const
{
    return request.isMusicAppSource() || LyricsService::fetchMusicAppLyrics(request).has_value();
}

std::optional<LyricsTrack> MusicAppLyricsProvider::fetch(const LyricsRequest &request,
                                                         const LyricsLookupContext &) const
{
    const std::optional<QString> text = LyricsService::fetchMusicAppLyrics(request);
    if (!text)
        return std::nullopt;
    return LyricsService::trackFromRaw(*text, id());
}

std::optional<LyricsTrack> QQMusicLyricsProvider::fetch(const LyricsRequest &request,
                                                        const LyricsLookupContext &context) const
{
    return LyricsService::fetchQQMusic(context, request.title, request.artist, request.album, request.duration);
}

std::optional<LyricsTrack> NetEaseLyricsProvider::fetch(const LyricsRequest &request,
                                                        const LyricsLookupContext &context) const
{
    return LyricsService::fetchNetEase(context, request.title, request.artist, request.album, request.duration);
}

std::optional<LyricsTrack> LRCLIBLyricsProvider::fetch(const LyricsRequest &request,
                                                       const LyricsLookupContext &context) const
{
    return LyricsService::fetchLRCLIB(context, request.title, request.artist, request.album, request.duration);
}
