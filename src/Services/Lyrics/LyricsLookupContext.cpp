#include "Services/Lyrics/LyricsLookupContext.h"

#include "Platform/Network/ServerOverride.h"

LyricsEndpoints LyricsEndpoints::standard()
{
    LyricsEndpoints endpoints;
    if (const std::optional<QUrl> server = serverOverride("CORVANE_LRCLIB_URL"))
        endpoints.lrclib = *server;
    if (const std::optional<QUrl> server = serverOverride("CORVANE_NETEASE_URL"))
        endpoints.netEaseApi = endpoints.netEaseWeb = *server;
    if (const std::optional<QUrl> server = serverOverride("CORVANE_QQMUSIC_URL"))
        endpoints.qqMusicApi = endpoints.qqMusicWeb = *server;
    return endpoints;
}
