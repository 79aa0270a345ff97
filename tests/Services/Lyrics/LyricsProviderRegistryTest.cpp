/*
 * Runs the whole lyrics lookup against a local server that plays all web services at once. A
 * request describes the track and the player, the registry derives a provider order from it, and
 * fetch goes through that order until one provider returns lines. The tests read the server's
 * request log to see who was asked, so the log has to be cleared between two lookups on one
 * server. Time budgets and the cancel flag travel in the context.
 */
#include "Services/Lyrics/LyricsProviderRegistry.h"

#include "support/LoopbackHttpServer.h"
#include "support/QtPrinters.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

using Response = LoopbackHttpServer::Response;

namespace {
// The bundle identifier sets the provider order. The last field, the player's own lyrics, starts
// out absent so that tests opt in to it.
LyricsRequest request(const std::optional<QString> &bundle, const QString &target = "mediaremote")
{
    return LyricsRequest{"Song Name", "The Band", "", 200, target, bundle, std::nullopt};
}
QStringList orderedIds(const LyricsRequest &r)
{
    QStringList ids;
    for (const auto &provider : LyricsProviderRegistry::ordered(r))
        ids.append(provider->id());
    return ids;
}
// All endpoints share one address, so only the request path tells the services apart.
LyricsLookupContext allServicesContext(const LoopbackHttpServer &server)
{
    LyricsLookupContext context;
    context.endpoints = {server.baseUrl(), server.baseUrl(), server.baseUrl(), server.baseUrl(), server.baseUrl()};
    context.requestWaitMs = 3000;
    return context;
}
// Which service a request went to, in order of first contact.
QStringList servicesAsked(const LoopbackHttpServer &server)
{
    QStringList services;
    for (const QString &path : server.requestedPaths()) {
        // The order of these tests matters: the NetEase paths also begin with /api/ and would be
        // counted as lrclib if the general prefix came first.
        const QString service = path.startsWith("/api/cloudsearch") || path.startsWith("/api/song") ? "netease"
                                : path.startsWith("/api/")                                          ? "lrclib"
                                                                                                    : "qqmusic";
        // Consecutive requests to one service collapse into one entry, but a return to an earlier
        // service would add it again and so show up as a wrong order.
        if (services.isEmpty() || services.last() != service)
            services.append(service);
    }
    return services;
}
} // namespace

TEST(LyricsProviderRegistry, OrderDependsOnThePlayingService)
{
    EXPECT_EQ(orderedIds(request("com.tencent.QQMusicMac")),
              (QStringList{"qqmusic", "music.app", "netease", "lrclib"}));
    EXPECT_EQ(orderedIds(request("com.tencent.QQMusic")), (QStringList{"qqmusic", "music.app", "netease", "lrclib"}));
    EXPECT_EQ(orderedIds(request("com.netease.163music")), (QStringList{"netease", "music.app", "qqmusic", "lrclib"}));
    EXPECT_EQ(orderedIds(request(std::nullopt)), (QStringList{"music.app", "lrclib", "qqmusic", "netease"}));
    // Identifiers are matched with case: the all-lower-case form is unknown and gets the default
    // order.
    EXPECT_EQ(orderedIds(request("com.tencent.qqmusicmac")),
              (QStringList{"music.app", "lrclib", "qqmusic", "netease"}));
}

TEST(LyricsProviderRegistry, BlankTitleAsksNobody)
{
    // The player lyrics alone would produce a track, so an empty result shows that the title is
    // checked before any provider runs. The ideographic space U+3000 counts as blank too.
    LoopbackHttpServer server;
    LyricsRequest blank = request(std::nullopt);
    blank.title = " \n\u3000";
    blank.playerLyrics = "[00:01.00]x";
    EXPECT_EQ(LyricsProviderRegistry::fetch(blank, allServicesContext(server)), LyricsTrack::empty());
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST(LyricsProviderRegistry, ServicesAreAskedInOrderUntilOneHasLines)
{
    LoopbackHttpServer server;
    server.route("/api/search", Response{200, "[]"});
    server.route("/soso/fcgi-bin/client_search_cp", LoopbackHttpServer::json("lyrics/qqmusic/search_empty.json"));
    server.route("/api/cloudsearch/pc", LoopbackHttpServer::json("lyrics/netease/search.json"));
    server.route("/api/song/lyric/v1", LoopbackHttpServer::json("lyrics/netease/lyric_yrc.json"));

    const LyricsTrack fromNetEase = LyricsProviderRegistry::fetch(request(std::nullopt), allServicesContext(server));
    EXPECT_EQ(fromNetEase.source, "netease.yrc");
    EXPECT_EQ(servicesAsked(server), (QStringList{"lrclib", "qqmusic", "netease"}));

    // The log accumulates, so without clearing it the second check would also see the first
    // lookup's services.
    server.clearRequests();
    const LyricsTrack forQQ = LyricsProviderRegistry::fetch(request("com.tencent.QQMusic"), allServicesContext(server));
    EXPECT_EQ(forQQ.source, "netease.yrc");
    // For this player NetEase comes before lrclib, and since it has lines lrclib is never
    // contacted.
    EXPECT_EQ(servicesAsked(server), (QStringList{"qqmusic", "netease"}));

    // Nothing anywhere: the empty track.
    server.route("/api/cloudsearch/pc", LoopbackHttpServer::json("lyrics/netease/search_empty.json"));
    EXPECT_EQ(LyricsProviderRegistry::fetch(request("com.netease.163music"), allServicesContext(server)), LyricsTrack::empty());
}

TEST(LyricsProviderRegistry, PlayerLyricsNeedNoNetwork)
{
    LoopbackHttpServer server;
    LyricsRequest withText = request(std::nullopt);
    // The leading and trailing line breaks must not add lines or keep the text from being
    // recognised as synced.
    withText.playerLyrics = "\n[00:01.00]one\n[00:02.00]two\n";
    const LyricsTrack track = LyricsProviderRegistry::fetch(withText, allServicesContext(server));
    EXPECT_EQ(track.source, "music.app");
    EXPECT_TRUE(track.isSynced);
    EXPECT_EQ(track.lines.size(), 2);
    EXPECT_TRUE(server.requests().isEmpty());

    // Blank player lyrics: the provider steps aside and the services are asked.
    withText.playerLyrics = "  \n ";
    // The first provider is the one for the player's own lyrics. It accepts a request that carries
    // usable text, and also one whose target is "music" even when no text came with it.
    EXPECT_FALSE(LyricsProviderRegistry::providers().first()->canHandle(withText));
    EXPECT_TRUE(LyricsProviderRegistry::providers().first()->canHandle(request(std::nullopt, "music")));
}

TEST(LyricsProviderRegistry, SlowServicesCannotStarveTheOnesAfterThem)
{
    // The open database and QQ Music never answer; NetEase, asked last, does.
    LoopbackHttpServer server;
    // The final true makes the server accept the request and never answer, so only the client's
    // own limits can end the wait.
    for (const char *path : {"/api/get", "/api/search", "/soso/fcgi-bin/client_search_cp"})
        server.route(path, Response{200, "", "text/plain", true});
    server.route("/api/cloudsearch/pc", LoopbackHttpServer::json("lyrics/netease/search.json"));
    server.route("/api/song/lyric/v1", LoopbackHttpServer::json("lyrics/netease/lyric_yrc.json"));
    LyricsLookupContext context = allServicesContext(server);
    // The budget covers a provider's whole turn, however many requests it makes. Two hanging
    // providers at 600 ms each cost about 1.2 s, well inside the 5 s bound, whereas a single
    // request alone may wait 3 s.
    context.providerBudgetMs = 600;
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(LyricsProviderRegistry::fetch(request(std::nullopt), context).source, "netease.yrc");
    // Without the budgets the hanging services would hold the lookup for many 3 s waits.
    EXPECT_LT(elapsed.elapsed(), 5000);

    // A cancelled lookup asks nobody.
    server.clearRequests();
    // The flag stays set in this context, so this step has to come last.
    context.cancelled->store(true);
    EXPECT_EQ(LyricsProviderRegistry::fetch(request(std::nullopt), context), LyricsTrack::empty());
    EXPECT_TRUE(server.requests().isEmpty());
}
