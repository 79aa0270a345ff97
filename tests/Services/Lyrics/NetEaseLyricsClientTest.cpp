/*
 * Follows the NetEase lookup from search to finished track: query variants are sent until one
 * brings candidates, the best candidate is picked by points and duration, and its lyrics are
 * fetched and assembled. Each stage is tested alone and then once as a chain. The local server
 * answers from fixtures, and its log proves which requests were made and in what order. Lyrics
 * have a primary and a fallback address, and much of the file is about when the second one may be
 * used.
 */
#include "Services/Lyrics/NetEaseLyricsClient.h"
#include "Services/Lyrics/LyricsWebRequests.h"

#include "support/LoopbackHttpServer.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace LyricsService;
using Response = LoopbackHttpServer::Response;

namespace {
// The web address is never contacted here; it only supplies the Referer header, to which a slash
// is added.
LyricsLookupContext netEaseContext(const LoopbackHttpServer &server)
{
    LyricsLookupContext context;
    context.endpoints.netEaseApi = server.baseUrl();
    context.endpoints.netEaseWeb = QUrl("https://web.example");
    context.requestWaitMs = 3000;
    return context;
}
QStringList searchQueries(const LoopbackHttpServer &server)
{
    QStringList queries;
    for (const auto &request : server.requests())
        queries.append(request.item("s").value_or("<none>"));
    return queries;
}
// The defaults match the artist and album used in most tests, so a case spells out only what sets
// its candidates apart.
NetEaseSongCandidate song(qint64 id, const QString &name, double duration, const QString &album = "Live",
                          const QStringList &artists = {"The Band"})
{
    return NetEaseSongCandidate{id, name, artists, album, duration};
}
} // namespace

TEST(NetEaseLyricsClient, SearchQueriesStopAtFirstAnswer)
{
    LoopbackHttpServer server;
    // Only the fourth query gets results, which forces the search through every earlier form
    // first.
    server.route("/api/cloudsearch/pc", [](const LoopbackHttpServer::Request &request) {
        return request.item("s") == "Song Name The Band" ? LoopbackHttpServer::json("lyrics/netease/search.json")
                                                         : LoopbackHttpServer::json("lyrics/netease/search_empty.json");
    });
    const QList<NetEaseSongCandidate> found = searchNetEaseSongs(netEaseContext(server), "Song Name (Live)", "The Band");
    // Each title form is tried alone and then with the artist, and the title without its brackets
    // comes only after the full one.
    EXPECT_EQ(searchQueries(server),
              (QStringList{"Song Name (Live)", "Song Name (Live) The Band", "Song Name", "Song Name The Band"}));
    const auto first = server.requests().first();
    EXPECT_EQ(first.rawQuery, "s=Song%20Name%20%28Live%29&type=1&limit=8");
    EXPECT_EQ(first.headers.value("referer"), "https://web.example/");
    EXPECT_EQ(first.headers.value("user-agent"), kBrowserUserAgent);

    // Duplicate id listed once, blank name skipped, missing pieces empty.
    ASSERT_EQ(found.size(), 3);
    EXPECT_EQ(found[0], song(101, QString::fromUtf8("Song Name (伴奏)"), 215));
    EXPECT_EQ(found[1], song(102, "Song Name", 215.5));
    // A song without artists, album or duration is kept with empty values and a duration of 0, not
    // dropped.
    EXPECT_EQ(found[2], (NetEaseSongCandidate{104, "Song Name", {}, "", 0}));
}

TEST(NetEaseLyricsClient, CaseOnlyDifferentQueriesAndSpoiledAnswers)
{
    LoopbackHttpServer server;
    // An answer with an entry that lacks its id yields no candidates, and the search goes on to
    // the next query as if nothing had been found.
    server.route("/api/cloudsearch/pc", LoopbackHttpServer::json("lyrics/netease/search_missing_id.json"));
    EXPECT_TRUE(searchNetEaseSongs(netEaseContext(server), "SONG", "song").isEmpty());
    // "SONG" and "SONG song"; the empty-artist form of the first is the same query.
    EXPECT_EQ(searchQueries(server), (QStringList{"SONG", "SONG song"}));
}

TEST(NetEaseLyricsClient, PickBest)
{
    // Instrumental loses 5 points; the exact album wins a point; a deluxe album does not.
    EXPECT_EQ(
        pickBestNetEaseSong({song(1, "Song Instrumental", 200), song(2, "Song", 200)}, "Song", "The Band", "Live", 200)
            ->id,
        2);
    // Albums are compared without regard to case, so "live" earns the point that "Live (Deluxe)"
    // misses.
    EXPECT_EQ(pickBestNetEaseSong({song(1, "Song", 200, "Live (Deluxe)"), song(2, "Song", 200, "live")}, "Song",
                                  "The Band", "Live", 200)
                  ->id,
              2);
    // Equal points: 1.6 s closer wins whichever comes first; exactly 1.5 s keeps the earlier.
    EXPECT_EQ(pickBestNetEaseSong({song(1, "Song", 203.6), song(2, "Song", 202.0)}, "Song", "", "", 200)->id, 2);
    // With a request of 200 s the distances are 2.0 and 3.6; the nearer song is already first and
    // keeps its place.
    EXPECT_EQ(pickBestNetEaseSong({song(1, "Song", 202.0), song(2, "Song", 203.6)}, "Song", "", "", 200)->id, 1);
    // The distances are 3.5 and 2.0. The gap of 1.5 s is not more than the limit, so the earlier
    // song stays although it is farther off.
    EXPECT_EQ(pickBestNetEaseSong({song(1, "Song", 203.5), song(2, "Song", 202.0)}, "Song", "", "", 200)->id, 1);
    // Request length 0: every distance is 9999, answer order decides.
    EXPECT_EQ(pickBestNetEaseSong({song(1, "Song", 300), song(2, "Song", 200)}, "Song", "", "", 0)->id, 1);
    // An artist token from a featuring field matches.
    EXPECT_EQ(pickBestNetEaseSong({song(1, "Song", 200, "Live", {"Other"}), song(2, "Song", 200, "Live", {"Singer A"})},
                                  "Song", "Singer A feat. Singer B", "", 0)
                  ->id,
              2);
    // No candidates give an empty optional, so the result has to be tested before it is used.
    EXPECT_FALSE(pickBestNetEaseSong({}, "Song", "", "", 0));
}

TEST(NetEaseLyricsClient, LyricAssembly)
{
    struct Case {
        const char *primary; // fixture, or "" for a failing primary request
        const char *fallback;
        const char *source; // expected source, or "" for no track
        const char *firstLine;
        qsizetype translations;
        qsizetype requests;
    };
    // Only a failed primary request leads to the fallback. Unusable word timing falls back to the
    // plain lyrics of the same answer with one request, and a valid but empty answer ends the
    // search although the fallback had lyrics. A translation without an original becomes the main
    // text, which leaves no translations beside it.
    const Case cases[] = {
        {"lyric_yrc.json", "", "netease.yrc", "Hello world", 1, 1},
        {"lyric_bad_yrc.json", "", "netease", "Hello world", 1, 1},
        {"lyric_translation_only.json", "", "netease.trans", "你好世界", 0, 1},
        {"", "lyric_lrc_only.json", "netease", "From the fallback", 0, 2},
        {"lyric_empty.json", "lyric_lrc_only.json", "", "", 0, 1},
        {"", "", "", "", 0, 2},
    };
    for (const Case &c : cases) {
        LoopbackHttpServer server;
        auto answer = [](const char *fixture) {
            // An empty fixture name selects a 500 answer, which stands for a failing service.
            return *fixture ? LoopbackHttpServer::json(QString("lyrics/netease/") + fixture) : Response{500, "{}"};
        };
        server.route("/api/song/lyric/v1", answer(c.primary));
        server.route("/api/song/lyric", answer(c.fallback));
        const auto track = fetchNetEaseLyric(netEaseContext(server), 42);
        SCOPED_TRACE(std::string(c.primary) + " / " + c.fallback);
        EXPECT_EQ(server.requests().size(), c.requests);
        // Rows without an expected source end here, because the checks below read the track.
        if (!*c.source) {
            EXPECT_FALSE(track);
            continue;
        }
        ASSERT_TRUE(track);
        EXPECT_EQ(track->source, c.source);
        EXPECT_EQ(track->lines[0].text, QString::fromUtf8(c.firstLine));
        EXPECT_EQ(track->translations.size(), c.translations);
        EXPECT_TRUE(track->isSynced);
    }
}

TEST(NetEaseLyricsClient, LyricRequestsAndWordTiming)
{
    LoopbackHttpServer server;
    // A 200 whose body is not JSON counts as a failure as well, so the fallback is asked.
    server.route("/api/song/lyric/v1", Response{200, "not json"});
    server.route("/api/song/lyric", LoopbackHttpServer::json("lyrics/netease/lyric_yrc.json"));
    // This id does not fit in 32 bits, so it shows up as a different number in the queries below
    // if it is narrowed on the way.
    const auto track = fetchNetEaseLyric(netEaseContext(server), 1234567890123);
    ASSERT_TRUE(track);
    EXPECT_TRUE(track->hasWordTiming());
    EXPECT_EQ(track->lines[0].words[1], (LyricWord{"world", 1.5, 1.5}));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].rawQuery, "id=1234567890123&lv=-1&kv=-1&tv=-1&yv=-1");
    EXPECT_EQ(requests[1].rawQuery, "id=1234567890123&lv=1&kv=1&tv=-1");
}

TEST(NetEaseLyricsClient, FetchChoosesThenRequestsLyrics)
{
    LoopbackHttpServer server;
    server.route("/api/cloudsearch/pc", LoopbackHttpServer::json("lyrics/netease/search.json"));
    server.route("/api/song/lyric/v1", LoopbackHttpServer::json("lyrics/netease/lyric_yrc.json"));
    // Songs 101 and 102 last 215 and 215.5 s, so both are close to 215.4. The first is marked as
    // an accompaniment (伴奏), and 102 must win although it is listed later.
    const auto track = fetchNetEase(netEaseContext(server), "Song Name", "The Band", "Live", 215.4);
    ASSERT_TRUE(track);
    EXPECT_EQ(server.requests().last().item("id"), "102");

    LoopbackHttpServer nothing;
    nothing.route("/api/cloudsearch/pc", LoopbackHttpServer::json("lyrics/netease/search_empty.json"));
    EXPECT_FALSE(fetchNetEase(netEaseContext(nothing), "Song Name", "", "", 0));
    // With no song chosen there is no id to ask for, so the lyric address must stay untouched.
    EXPECT_FALSE(nothing.requestedPaths().contains("/api/song/lyric/v1"));
}

TEST(NetEaseLyricsClient, BilingualTrack)
{
    // The translation stays in its own list with its own time of 1.10; it is not merged into the
    // line at 1.00.
    const auto both = bilingualTrack("[00:01.00]a", "[00:01.10]b", "x");
    ASSERT_TRUE(both);
    EXPECT_EQ(both->source, "x");
    EXPECT_EQ(both->translations.size(), 1);
    const auto plain = bilingualTrack("one\ntwo", std::nullopt, "x");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->isSynced);
    // Blank lyrics with an empty translation leave nothing to show, so no track is made.
    EXPECT_FALSE(bilingualTrack("  ", "", "x"));
}
