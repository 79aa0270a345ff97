#include "Services/Lyrics/QQMusicLyricsClient.h"

#include "support/LoopbackHttpServer.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace LyricsService;
using Response = LoopbackHttpServer::Response;

namespace {
LyricsLookupContext qqMusicContext(const LoopbackHttpServer &server)
{
    LyricsLookupContext context;
    context.endpoints.qqMusicApi = server.baseUrl();
    context.endpoints.qqMusicWeb = QUrl("https://web.example");
    context.requestWaitMs = 3000;
    return context;
}
QQSongCandidate song(const QString &mid, const QString &name, double duration, const QString &album = "",
                     const QStringList &artists = {})
{
    return QQSongCandidate{mid, name, artists, album, duration};
}
} // namespace

TEST(QQMusicLyricsClient, SearchSendsPlainVariantsFirst)
{
    LoopbackHttpServer server;
    server.route("/soso/fcgi-bin/client_search_cp", LoopbackHttpServer::json("lyrics/qqmusic/search_empty.json"));
    EXPECT_TRUE(searchQQMusicSongs(qqMusicContext(server), "A (B) - Live", "Singer").isEmpty());
    QStringList queries;
    for (const auto &request : server.requests())
        queries.append(*request.item("w"));
    EXPECT_EQ(queries, (QStringList{"A (B) - Live", "A - Live", "A (B)", "A", "B", "Live", "A (B) - Live Singer",
                                    "A - Live Singer", "A (B) Singer"}));
    const auto first = server.requests().first();
    EXPECT_EQ(first.rawQuery, "p=1&n=8&w=A%20%28B%29%20-%20Live&format=json&cr=1&aggr=1");
    EXPECT_EQ(first.headers.value("referer"), "https://web.example/");
}

TEST(QQMusicLyricsClient, SearchCandidates)
{
    LoopbackHttpServer server;
    server.route("/soso/fcgi-bin/client_search_cp", LoopbackHttpServer::json("lyrics/qqmusic/search.json"));
    const auto found = searchQQMusicSongs(qqMusicContext(server), "Song Name", "");
    ASSERT_EQ(found.size(), 3);
    EXPECT_EQ(found[0], song("m1", "Song Name (TV Size)", 215, "Greatest Hits 2001 Deluxe", {"Singer A"}));
    EXPECT_EQ(found[1], song("m2", "Song Name", 215, "greatest hits 2001 deluxe edition", {"Singer B"}));
    EXPECT_EQ(found[2], song("m4", "Song Name", 0, "", {"Singer A"}));
    EXPECT_EQ(server.requests().size(), 1);
}

TEST(QQMusicLyricsClient, PickBest)
{
    // Version words cost 5; either singer of "&" / "、" fields is a token of its own.
    EXPECT_EQ(pickBestQQMusicSong({song("a", "Song (tv size)", 200), song("b", "Song", 200)}, "Song", "", "", 0)->mid,
              "b");
    for (const char *artist : {"Singer A & Singer B", "Singer A、Singer B", "Singer B/Singer A"}) {
        EXPECT_EQ(pickBestQQMusicSong({song("a", "Song", 200, "", {"Other"}), song("b", "Song", 200, "", {"Singer B"})},
                                      "Song", QString::fromUtf8(artist), "", 0)
                      ->mid,
                  "b")
            << artist;
    }
    // The album counts by its first 8 characters (grapheme clusters), or whole when shorter.
    const QList<QQSongCandidate> albums{song("a", "Song", 200, "Other"),
                                        song("b", "Song", 200, "best of 2001 remaster")};
    EXPECT_EQ(pickBestQQMusicSong(albums, "Song", "", "Best Of 2001 Deluxe", 0)->mid, "b");
    EXPECT_EQ(pickBestQQMusicSong(albums, "Song", "", "The Best Of 2001", 0)->mid, "a");
    const QString flags = QString::fromUtf8("🇨🇳🇯🇵🇺🇸🇬🇧🇫🇷🇩🇪🇮🇹🇪🇸 extra");
    const QList<QQSongCandidate> flagAlbums{song("a", "Song", 200, "Other"),
                                            song("b", "Song", 200, QString::fromUtf8("🇨🇳🇯🇵🇺🇸🇬🇧🇫🇷🇩🇪🇮🇹🇪🇸"))};
    EXPECT_EQ(pickBestQQMusicSong(flagAlbums, "Song", "", flags, 0)->mid, "b");
    EXPECT_EQ(pickBestQQMusicSong({song("a", "Song", 203.6), song("b", "Song", 202.0)}, "Song", "", "", 200)->mid, "b");
    EXPECT_EQ(pickBestQQMusicSong({song("a", "Song", 203.5), song("b", "Song", 202.0)}, "Song", "", "", 200)->mid, "a");
}

TEST(QQMusicLyricsClient, DecodeLyricField)
{
    struct Case {
        const char *field;
        const char *expected; // nullptr for nothing
    };
    const Case cases[] = {
        {"  ", nullptr},
        {"&amp;lt;b&amp;gt;", "<b>"},
        {"&amp;quot;x", "&quot;x"},
        {"&amp;#20320;", "你"},
        {"a &gt; b", "a &gt; b"},
        {"&#55296; &#65;", "&#55296; A"},
        {"&#99999999999; &#1114112;", "&#99999999999; &#1114112;"},
        {"&#91;00:01.00&#93;x<br/>y<br>z&#10;", "[00:01.00]x\ny\nz\n"},
        {"WzAwOjAxLjAwXXg=", "[00:01.00]x"},
        {"aGVsbG8=", "aGVsbG8="},
        {"WzAwOjAxLjAwXXg", "WzAwOjAxLjAwXXg"},
    };
    for (const Case &c : cases) {
        const auto decoded = decodeQQLyricField(QString::fromUtf8(c.field));
        if (!c.expected)
            EXPECT_FALSE(decoded) << c.field;
        else
            EXPECT_EQ(decoded, QString::fromUtf8(c.expected)) << c.field;
    }
    EXPECT_FALSE(decodeQQLyricField(std::nullopt));
}

TEST(QQMusicLyricsClient, LyricAnswers)
{
    struct Case {
        const char *fixture;
        const char *firstLine; // nullptr for no track
    };
    for (const Case &c : {Case{"lyric.json", "Rock & roll"}, Case{"lyric_base64.json", "Encoded line"},
                          Case{"lyric_error.json", nullptr}, Case{"lyric_empty.json", nullptr}}) {
        LoopbackHttpServer server;
        server.route("/lyric/fcgi-bin/fcg_query_lyric_new.fcg",
                     LoopbackHttpServer::json(QString("lyrics/qqmusic/") + c.fixture));
        const auto track = fetchQQMusicLyric(qqMusicContext(server), "m+1");
        if (!c.firstLine) {
            EXPECT_FALSE(track) << c.fixture;
            continue;
        }
        ASSERT_TRUE(track) << c.fixture;
        EXPECT_EQ(track->source, "qqmusic");
        EXPECT_EQ(track->lines[0].text, QString::fromUtf8(c.firstLine));
        const auto request = server.requests().first();
        EXPECT_EQ(request.rawQuery, "songmid=m%2B1&format=json&nobase64=1&g_tk=5381&inCharset=utf8"
                                    "&outCharset=utf-8&platform=yqq.json&needNewCode=0");
        EXPECT_EQ(request.headers.value("referer"), "https://web.example/portal/player.html");
    }
}

TEST(QQMusicLyricsClient, FetchWithTranslation)
{
    LoopbackHttpServer server;
    server.route("/soso/fcgi-bin/client_search_cp", LoopbackHttpServer::json("lyrics/qqmusic/search.json"));
    server.route("/lyric/fcgi-bin/fcg_query_lyric_new.fcg", LoopbackHttpServer::json("lyrics/qqmusic/lyric.json"));
    const auto track = fetchQQMusic(qqMusicContext(server), "Song Name", "Singer B", "Greatest Hits 2001", 215);
    ASSERT_TRUE(track);
    EXPECT_EQ(server.requests().last().item("songmid"), "m2");
    ASSERT_EQ(track->lines.size(), 2);
    EXPECT_EQ(track->lines[1].text, QString::fromUtf8("你好 <3"));
    EXPECT_EQ(track->translations.size(), 1);
}
