/*
 * Tests the lyrics client against a loopback HTTP server, then its selection and timing helpers
 * directly. A lookup tries an exact fetch, with and without the album, and then searches; the
 * recorded requests show the order and the exact encoding. Search results go through pickBest,
 * which filters by length and ranks the rest, and unsynced lyrics have their lines spread over the
 * track. The helpers need no server, so their tests pass plain values.
 */
#include "Services/Lyrics/LRCLIBClient.h"
#include "Services/Lyrics/LyricsWebRequests.h"

#include "support/LoopbackHttpServer.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace LyricsService;
using Response = LoopbackHttpServer::Response;

namespace {
LyricsLookupContext lrclibContext(const LoopbackHttpServer &server)
{
    LyricsLookupContext context;
    context.endpoints.lrclib = server.baseUrl();
    context.requestWaitMs = 3000;
    return context;
}
LRCLIBItem synced(const QString &name, double duration, const QString &artist = "The Band")
{
    // The item's name doubles as its lyric text, so the first line of the result tells which
    // candidate won.
    return LRCLIBItem{"[00:01.00]" + name, std::nullopt, false, duration, name, artist};
}
} // namespace

TEST(LRCLIBClient, ExactFetchQueryAndSyncedResult)
{
    LoopbackHttpServer server;
    server.route("/api/get", LoopbackHttpServer::json("lyrics/lrclib/get_synced.json"));
    const auto track = fetchLRCLIB(lrclibContext(server), "Rock + Roll", "", "", 215.5);
    ASSERT_TRUE(track);
    EXPECT_EQ(track->source, "lrclib");
    EXPECT_TRUE(track->isSynced);
    ASSERT_EQ(track->lines.size(), 2);
    EXPECT_DOUBLE_EQ(track->lines[1].time, 15.5);

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1);
    // The + goes out as %2B because a bare one can be read as a space. The empty artist is sent as
    // a single space, the empty album is left out, and 215.5 seconds rounds to 216.
    EXPECT_EQ(requests[0].rawQuery, "track_name=Rock%20%2B%20Roll&artist_name=%20&duration=216");
    EXPECT_EQ(requests[0].headers.value("user-agent"), kProductUserAgent);
}

TEST(LRCLIBClient, ExactMissesRetryWithoutAlbumThenSearch)
{
    LoopbackHttpServer server;
    // The album-less exact fetch answers "instrumental", which is a miss too.
    server.route("/api/get", [](const LoopbackHttpServer::Request &request) {
        return request.item("album_name") ? Response{404, "{}"}
                                          : LoopbackHttpServer::json("lyrics/lrclib/get_instrumental.json");
    });
    // Only the title search has candidates. The other two answer with empty lists, yet they are
    // still expected among the requests, so the search does not stop at the first hit.
    server.route("/api/search", [](const LoopbackHttpServer::Request &request) {
        return request.item("q") == "Song Name" ? LoopbackHttpServer::json("lyrics/lrclib/search_candidates.json")
                                                : Response{200, "[]"};
    });
    const auto track = fetchLRCLIB(lrclibContext(server), "Song Name", "The Band", "Live", 0);
    ASSERT_TRUE(track);
    ASSERT_EQ(track->lines.size(), 1);
    EXPECT_EQ(track->lines[0].text, "right one");

    QStringList sent;
    for (const auto &request : server.requests())
        sent.append(request.path + "?" + QString::fromLatin1(request.rawQuery));
    // The length is 0, meaning unknown, so no request carries a duration.
    EXPECT_EQ(sent, (QStringList{
                        "/api/get?track_name=Song%20Name&artist_name=The%20Band&album_name=Live",
                        "/api/get?track_name=Song%20Name&artist_name=The%20Band",
                        "/api/search?q=Song%20Name",
                        "/api/search?q=Song%20Name%20The%20Band",
                        "/api/search?track_name=Song%20Name&artist_name=The%20Band",
                    }));
}

TEST(LRCLIBClient, EmptyArtistSearchesByTitleOnlyAndRetimesPlainLyrics)
{
    LoopbackHttpServer server;
    server.route("/api/get", Response{404, ""});
    server.route("/api/search", LoopbackHttpServer::json("lyrics/lrclib/search_plain_only.json"));
    const auto track = fetchLRCLIB(lrclibContext(server), "Song Name", "  ", "", 180);
    ASSERT_TRUE(track);
    EXPECT_FALSE(track->isSynced);
    ASSERT_EQ(track->lines.size(), 10);
    EXPECT_EQ(track->lines[0].text, "One");
    // Ten lines over 180 seconds get 18 seconds each: the second starts at 18 and the last one
    // lasts 18.
    EXPECT_DOUBLE_EQ(track->lines[1].time, 18.0);
    EXPECT_DOUBLE_EQ(*track->lines[9].duration, 18.0);
    // A blank artist leaves just the title search, so one search request follows the exact fetch.
    EXPECT_EQ(server.requestedPaths(), (QStringList{"/api/get", "/api/search"}));
}

TEST(LRCLIBClient, WrongFieldTypeSpoilsTheAnswer)
{
    LoopbackHttpServer server;
    server.route("/api/get", LoopbackHttpServer::json("lyrics/lrclib/get_wrong_type.json"));
    // The first item would do by itself. The number in the second one's trackName invalidates the
    // whole list, so the lookup finds nothing.
    server.route("/api/search", Response{200, R"([{"trackName":"Song Name","syncedLyrics":"[00:01.00]x"},
                                                  {"trackName":5}])"});
    EXPECT_FALSE(fetchLRCLIB(lrclibContext(server), "Song Name", "", "", 0));
}

TEST(LRCLIBClient, PickBestFiltersByLength)
{
    // Synced text may be up to 25 seconds off: 225 passes against 200 and 226 does not. Plain text
    // has a tighter limit, since 212 passes and 220 fails. A wanted length of 0 turns the filter
    // off, and an item whose texts are both blank is no candidate.
    const LRCLIBItem plain20{std::nullopt, "plain", false, 220, "Song", "The Band"};
    EXPECT_TRUE(pickBest({synced("Song", 220)}, 200, "The Band", "Song"));
    EXPECT_FALSE(pickBest({plain20}, 200, "The Band", "Song"));
    EXPECT_TRUE(pickBest({LRCLIBItem{std::nullopt, "plain", false, 212, "Song", "x"}}, 200, "", "Song"));
    EXPECT_FALSE(pickBest({synced("Song", 226)}, 200, "The Band", "Song"));
    EXPECT_TRUE(pickBest({synced("Song", 225)}, 200, "The Band", "Song"));
    EXPECT_TRUE(pickBest({synced("Song", 999)}, 0, "The Band", "Song"));
    EXPECT_FALSE(pickBest({LRCLIBItem{" ", "\n", false, 200, "Song", "x"}}, 200, "", "Song"));
}

TEST(LRCLIBClient, PickBestOrdering)
{
    // An empty string stands for no pick, so a missing result fails the comparison instead of
    // dereferencing nothing.
    auto firstText = [](const QList<LRCLIBItem> &items, const QString &artist = "The Band") {
        const auto track = pickBest(items, 200, artist, "Song");
        return track ? track->lines[0].text : QString();
    };
    // 3 s and 1 s away: the nearer first. 2 s and 1 s away: within the band, the artist decides.
    EXPECT_EQ(firstText({synced("Song", 203), synced("Song", 201)}), "Song");
    // Against 200 the distances are 3 and 1. They differ by 2, more than the 1.5 band, so the
    // nearer item wins although its artist is wrong.
    EXPECT_EQ(firstText({synced("Song", 203), LRCLIBItem{"[00:01.00]near", {}, false, 201, "Song", "x"}}), "near");
    EXPECT_EQ(firstText({LRCLIBItem{"[00:01.00]other artist", {}, false, 201, "Song", "x"},
                         LRCLIBItem{"[00:01.00]band", {}, false, 202, "Song", "The Band"}}),
              "band");
    // Neither artist matches here, so the item that is 1 second off stays ahead of the one that is
    // 2 off.
    EXPECT_EQ(firstText({LRCLIBItem{"[00:01.00]first", {}, false, 201, "Song", "x"},
                         LRCLIBItem{"[00:01.00]second", {}, false, 202, "Song", "y"}}),
              "first");
    // Synced text beats a better title; a containing title beats an unrelated one.
    EXPECT_EQ(firstText({LRCLIBItem{{}, "plain", false, 200, "Song", "The Band"},
                         LRCLIBItem{"[00:01.00]synced", {}, false, 200, "Unrelated", "The Band"}}),
              "synced");
    EXPECT_EQ(firstText({LRCLIBItem{"[00:01.00]unrelated", {}, false, 200, "Other", "The Band"},
                         LRCLIBItem{"[00:01.00]contains", {}, false, 200, "Song (Demo)", "The Band"}}),
              "contains");

    // Lengths that the 1.5 s band leaves without a consistent order still sort safely.
    QList<LRCLIBItem> band;
    // Distances 1 and 2.4 count as equal, and so do 2.4 and 3.8, but 1 and 3.8 do not. Closeness
    // within a band is not transitive, and std::sort has undefined behaviour with such a
    // comparison.
    for (double d : {201.0, 202.4, 203.8, 200.5, 202.0, 203.1, 201.7})
        band.append(LRCLIBItem{"[00:01.00]" + QString::number(d), {}, false, d, "Song", "The Band"});
    EXPECT_FALSE(firstText(band).isEmpty());
}

TEST(LRCLIBClient, RetimePlainLines)
{
    // The first line is a credit and is dropped, which leaves two lines of 50 seconds each.
    QList<LyricLine> lines{{0, QString::fromUtf8("作词：某人"), {}, {}}, {3, "a", {}, {}}, {6, "b", {}, {}}};
    const QList<LyricLine> spread = retimePlainLines(lines, 100);
    ASSERT_EQ(spread.size(), 2);
    EXPECT_EQ(spread[1], (LyricLine{50, "b", {}, 50.0}));
    // Input comes back untouched, credit included, when the track is too short at 5 seconds or
    // when just one real line would remain.
    EXPECT_EQ(retimePlainLines(lines, 5), lines);
    EXPECT_EQ(retimePlainLines(lines.mid(0, 2), 100), lines.mid(0, 2));
}
