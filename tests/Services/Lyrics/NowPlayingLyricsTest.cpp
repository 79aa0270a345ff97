#include "Services/Lyrics/NowPlayingLyrics.h"
#include "Models/NowPlayingInfo.h"

#include "support/EventLoop.h"
#include "support/LoopbackHttpServer.h"
#include "support/QtPrinters.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using Response = LoopbackHttpServer::Response;

namespace {

// Stands in for the now-playing store: a position it reports and the record fields it publishes.
struct TestHost : NowPlayingLyricsHost {
    bool idle = false;
    double position = 0;
    double elapsed = 0;
    QString lyricLine;
    int elapsedWrites = 0;
    int lyricLineWrites = 0;

    bool isIdle() const override { return idle; }
    double displayElapsed(const QDateTime &) const override { return position; }
    double publishedElapsed() const override { return elapsed; }
    void setPublishedElapsed(double seconds) override
    {
        elapsed = seconds;
        ++elapsedWrites;
    }
    QString publishedLyricLine() const override { return lyricLine; }
    void setPublishedLyricLine(const QString &line) override
    {
        lyricLine = line;
        ++lyricLineWrites;
    }
};

LyricsRequest request(const QString &title, const std::optional<QString> &playerLyrics = std::nullopt,
                      const QString &album = "Live")
{
    return LyricsRequest{title, "Band", album, 200, "mediaremote", std::nullopt, playerLyrics};
}

const QString kLyrics = QStringLiteral("[00:05.00]作词：某人\n[00:10.00]first\n[00:15.00]second\n[00:20.00]third");

class NowPlayingLyricsTest : public ::testing::Test {
protected:
    NowPlayingLyricsTest()
    {
        // Every service hangs unless a test routes it; player lyrics need no network.
        for (const char *path : {"/api/get", "/api/search", "/soso/fcgi-bin/client_search_cp", "/api/cloudsearch/pc"})
            server.route(path, Response{200, "", "text/plain", true});
    }
    NowPlayingLyrics::Options options()
    {
        NowPlayingLyrics::Options o;
        o.clock = [] { return QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC); };
        o.tickIntervalMs = 0;
        const QUrl base = server.baseUrl();
        o.endpoints = {base, base, base, base, base};
        return o;
    }
    void load(NowPlayingLyrics &lyrics, const QString &text)
    {
        lyrics.fetchLyricsIfNeeded("org.player", request("Song", text));
        ASSERT_TRUE(spinUntil([&] { return lyrics.hasLyrics(); }));
    }

    LoopbackHttpServer server;
    TestHost host;
};

TEST_F(NowPlayingLyricsTest, LyricKeyDecidesWhenToLookUp)
{
    EXPECT_EQ(NowPlayingLyrics::lyricKey("com.apple.Music", "Song", "Band", "Live"), "com.apple.Music|song|band|live");

    NowPlayingLyrics lyrics(host, options());
    lyrics.fetchLyricsIfNeeded("org.player", request("Song"));
    EXPECT_EQ(lyrics.lyricsGeneration(), 1);
    LyricsRequest shouting = request("SONG");
    shouting.artist = "BAND";
    lyrics.fetchLyricsIfNeeded("org.player", shouting);
    EXPECT_EQ(lyrics.lyricsGeneration(), 1);
    lyrics.fetchLyricsIfNeeded("org.other", request("Song"));
    EXPECT_EQ(lyrics.lyricsGeneration(), 2);
    lyrics.fetchLyricsIfNeeded("org.other", request("Song", std::nullopt, "Studio"));
    EXPECT_EQ(lyrics.lyricsGeneration(), 3);
    EXPECT_EQ(lyrics.lyricsTrackKey(), "org.other|song|band|studio");

    // From a now-playing record: the player's identifier keeps its case.
    NowPlayingInfo record;
    record.title = "Song";
    record.artist = "Band";
    record.album = "Live";
    record.sourceBundleID = "com.apple.Music";
    record.transportTarget = "music";
    lyrics.fetchLyricsIfNeeded(record);
    EXPECT_EQ(lyrics.lyricsTrackKey(), "com.apple.Music|song|band|live");
    EXPECT_EQ(lyrics.lyricsGeneration(), 4);
}

TEST_F(NowPlayingLyricsTest, OnlyTheNewestLookupPublishes)
{
    NowPlayingLyrics lyrics(host, options());
    lyrics.fetchLyricsIfNeeded("org.player", request("Track A")); // hangs on the services
    ASSERT_TRUE(spinUntil([&] { return !server.requests().isEmpty(); }));
    host.position = 10.0;
    lyrics.fetchLyricsIfNeeded("org.player", request("Track B", kLyrics));
    ASSERT_TRUE(spinUntil([&] { return lyrics.hasLyrics(); }));
    EXPECT_EQ(lyrics.lyrics().source, "music.app");
    EXPECT_EQ(lyrics.currentLyricLine(), "first");
    EXPECT_EQ(host.lyricLine, "first");

    // Track C's lookup clears what B showed at once.
    lyrics.fetchLyricsIfNeeded("org.player", request("Track C"));
    EXPECT_FALSE(lyrics.hasLyrics());
    EXPECT_EQ(lyrics.currentLyricLine(), "");
    EXPECT_TRUE(lyrics.nearbyLyricLines().isEmpty());
    EXPECT_EQ(host.lyricLine, "first"); // the record keeps its last line
}

TEST_F(NowPlayingLyricsTest, NothingFoundKeepsTheTrackQuiet)
{
    server.route("/api/get", Response{404, ""});
    server.route("/api/search", Response{200, "[]"});
    server.route("/soso/fcgi-bin/client_search_cp", LoopbackHttpServer::json("lyrics/qqmusic/search_empty.json"));
    server.route("/api/cloudsearch/pc", LoopbackHttpServer::json("lyrics/netease/search_empty.json"));
    NowPlayingLyrics lyrics(host, options());
    QSignalSpy loaded(&lyrics, &NowPlayingLyrics::lyricsChanged);
    lyrics.fetchLyricsIfNeeded("org.player", request("Unknown"));
    ASSERT_TRUE(spinUntil([&] { return loaded.size() == 2; })); // cleared, then the (empty) result
    EXPECT_EQ(lyrics.lyrics(), LyricsTrack::empty());
    host.position = 50;
    lyrics.tickLyricProgress();
    EXPECT_EQ(host.elapsedWrites, 0);
    EXPECT_EQ(lyrics.currentLyricLine(), "");
}

TEST_F(NowPlayingLyricsTest, TickFollowsTheClockAndCorrectsThePosition)
{
    NowPlayingLyrics lyrics(host, options());
    host.lyricLine = "player's own line";
    host.position = 2.0;
    load(lyrics, kLyrics);
    // Before the first sung line: nothing current, the record keeps its line.
    EXPECT_EQ(lyrics.currentLyricLine(), "");
    EXPECT_EQ(host.lyricLine, "player's own line");

    QSignalSpy lineChanges(&lyrics, &NowPlayingLyrics::currentLyricLineChanged);
    QSignalSpy rowChanges(&lyrics, &NowPlayingLyrics::nearbyLyricLinesChanged);
    host.position = 15.5;
    host.elapsed = 15.0;
    lyrics.tickLyricProgress();
    EXPECT_EQ(lyrics.currentLyricLine(), "second");
    EXPECT_EQ(host.lyricLine, "second");
    EXPECT_DOUBLE_EQ(host.elapsed, 15.5); // lagged by more than 0.2 s
    ASSERT_EQ(lyrics.nearbyLyricLines().size(), 3);
    EXPECT_EQ(lyrics.nearbyLyricLines()[0], (NearbyLyricRow{-1, "first", ""}));

    // Same line and a small drift: nothing is republished or corrected.
    host.position = 15.7;
    lyrics.tickLyricProgress();
    EXPECT_EQ(lineChanges.size(), 1);
    EXPECT_EQ(rowChanges.size(), 1);
    EXPECT_EQ(host.elapsedWrites, 1);
    EXPECT_EQ(host.lyricLineWrites, 1);

    host.idle = true;
    host.position = 40;
    lyrics.tickLyricProgress();
    EXPECT_EQ(host.elapsedWrites, 1);
    EXPECT_EQ(lyrics.currentLyricLine(), "second");
}

TEST_F(NowPlayingLyricsTest, IdleResetAbandonsTheLookup)
{
    NowPlayingLyrics lyrics(host, options());
    load(lyrics, kLyrics);
    lyrics.resetForIdle();
    EXPECT_FALSE(lyrics.lyricsTrackKey());
    EXPECT_FALSE(lyrics.hasLyrics());

    // A lookup still running when the store turns idle never publishes.
    lyrics.fetchLyricsIfNeeded("org.player", request("Slow"));
    ASSERT_TRUE(spinUntil([&] { return !server.requests().isEmpty(); }));
    lyrics.resetForIdle();
    drainEvents();
    EXPECT_FALSE(lyrics.hasLyrics());
    // The same track after idle is looked up again.
    const int before = lyrics.lyricsGeneration();
    lyrics.fetchLyricsIfNeeded("org.player", request("Slow"));
    EXPECT_EQ(lyrics.lyricsGeneration(), before + 1);
}

} // namespace
