/*
 * Drives the now-playing store from outside: a scripted provider supplies the record, a poll
 * carries it into the store, and the tests read back the published record, lyrics, artwork and
 * signals. Time is the fixture's own variable, so playback moves when a test changes it, while
 * polling, lyric loading and image decoding finish in the event loop and are waited for. Lyric
 * services are replaced by a local server that never answers usefully. Set the provider's answer
 * before polling, since a poll reads what is there at that moment. The last test checks the stub
 * provider by itself.
 */
#include "Services/Music/MusicNowPlayingStore.h"
#include "Services/Artwork/TulnArtworkPipeline.h"
#include "Services/Music/StubMusicProvider.h"
#include "support/EventLoop.h"
#include "support/LoopbackHttpServer.h"

#include <QBuffer>
#include <QImage>
#include <QMutex>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>

namespace {

// A provider whose answers the test sets; stands in for the players.
class ScriptedProvider : public MusicPlaybackProvider {
public:
    // The lock and the atomic flag allow a fetch to run on another thread while the test replaces
    // the answer.
    std::optional<NowPlayingInfo> fetchNowPlaying() override
    {
        asked = true;
        QMutexLocker lock(&m_lock);
        return m_next;
    }
    void playPause() override { commands.append(QStringLiteral("playPause")); }
    void nextTrack() override { commands.append(QStringLiteral("next")); }
    void previousTrack() override { commands.append(QStringLiteral("previous")); }

    void set(const std::optional<NowPlayingInfo> &info)
    {
        QMutexLocker lock(&m_lock);
        m_next = info;
    }

    std::atomic_bool asked{false};
    // Has no lock: a test reads it straight after calling the store, so the command must have
    // reached the provider by the time that call returns.
    QStringList commands;

private:
    QMutex m_lock;
    std::optional<NowPlayingInfo> m_next;
};

// Artist, album and player are fixed, so two records count as the same track unless a test changes
// the title, duration or album.
NowPlayingInfo track(const QString &title, double elapsed, bool playing, double duration = 200)
{
    NowPlayingInfo info;
    info.title = title;
    info.artist = QStringLiteral("Band");
    info.album = QStringLiteral("Live");
    info.duration = duration;
    info.elapsed = elapsed;
    info.isPlaying = playing;
    info.sourceApp = QStringLiteral("VLC");
    info.sourceBundleID = QStringLiteral("org.videolan.vlc");
    info.transportTarget = QStringLiteral("mediaremote");
    return info;
}

// A single flat colour makes the colour later taken from the image predictable, and PNG is
// lossless, so it survives encoding.
QByteArray png(const QColor &color)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class StoreTest : public ::testing::Test {
protected:
    StoreTest()
    {
        MusicNowPlayingStore::Options options;
        options.pollIntervalMs = 3'600'000; // the tests poll by hand
        // Reads the fixture's variable on each call, so changing now moves the store's time
        // without waiting.
        options.clock = [this] { return now; };
        // Every lyric service hangs; lyrics come only from the player's own text.
        for (const char *path : {"/api/get", "/api/search", "/soso/fcgi-bin/client_search_cp", "/api/cloudsearch/pc"})
            server.route(path, LoopbackHttpServer::Response{200, "", "text/plain", true});
        const QUrl base = server.baseUrl();
        // Each endpoint slot points at the loopback server, so no lookup leaves the machine.
        options.lyrics.endpoints = {base, base, base, base, base};
        // A short tick lets a changed lyric line show up soon after the clock is moved.
        options.lyrics.tickIntervalMs = 5;
        options.artworkPipeline = &artwork;
        store = std::make_unique<MusicNowPlayingStore>(provider, options);
    }

    // One poll, run to completion.
    void poll()
    {
        // Passing true makes the poll run although these tests install no access rule.
        store->refresh(true);
        // A failed ASSERT leaves this helper but not the test that called it, which goes on with
        // its next line.
        ASSERT_TRUE(spinUntil([&] { return !store->isRefreshing(); }));
    }

    QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    LoopbackHttpServer server;
    ImagePipeline artwork{ImagePipeline::Configuration{}}; // memory only
    std::shared_ptr<ScriptedProvider> provider = std::make_shared<ScriptedProvider>();
    // Declared last so that it is destroyed first. It holds a pointer to artwork and a clock that
    // reads now, and both must outlive it.
    std::unique_ptr<MusicNowPlayingStore> store;
};

TEST_F(StoreTest, NothingIsReadBeforeTheAccessRuleIsInstalled)
{
    // Gives a poll queued by the constructor the chance to run, so that the check below would
    // notice it.
    drainEvents();
    EXPECT_FALSE(provider->asked);
    EXPECT_TRUE(store->isIdle());
    EXPECT_EQ(store->nowPlaying(), NowPlayingInfo::demo());

    provider->set(track(QStringLiteral("Song"), 10, true));
    // Installing the rule starts a poll by itself. No poll() is needed, and the hourly timer could
    // not account for the record arriving.
    store->installAccessRule([] { return MusicSourceAccess::defaultAccess(); });
    ASSERT_TRUE(spinUntil([&] { return store->hasLiveSource(); }));
    EXPECT_TRUE(provider->asked);
    EXPECT_EQ(store->nowPlaying().title, QStringLiteral("Song"));
}

TEST_F(StoreTest, EmptyPollGoesIdleButKeepsTheLastRecord)
{
    provider->set(track(QStringLiteral("Song"), 10, true));
    poll();
    // Selects a source by hand, so the later check shows that an empty poll drops the selection
    // too.
    store->selectSource(QStringLiteral("org.videolan.vlc"));
    ASSERT_EQ(store->activeSourceID(), QStringLiteral("org.videolan.vlc"));

    provider->set(std::nullopt);
    poll();
    EXPECT_TRUE(store->isIdle());
    EXPECT_FALSE(store->hasLiveSource());
    EXPECT_FALSE(store->activeSourceID());
    EXPECT_TRUE(store->sources().isEmpty());
    // The old title stays readable for display, while the source list, the active source and the
    // progress clock are all reset.
    EXPECT_EQ(store->nowPlaying().title, QStringLiteral("Song"));
    EXPECT_EQ(store->progressClock(), PlaybackProgressClock::State{});
}

TEST_F(StoreTest, PollStartedWhileAnotherRunsIsDropped)
{
    provider->set(track(QStringLiteral("Song"), 10, true));
    QSignalSpy sources(store.get(), &MusicNowPlayingStore::sourcesChanged);
    // Both calls come before the event loop runs again, so the second finds the first still in
    // progress.
    store->refresh(true);
    store->refresh(true);
    ASSERT_TRUE(spinUntil([&] { return !store->isRefreshing(); }));
    // Lets a poll that was queued instead of dropped come through before the signals are counted.
    drainEvents();
    EXPECT_EQ(sources.count(), 1);
}

TEST_F(StoreTest, TrackChangeReanchorsTheClockOnlyBeyondTheDurationTolerance)
{
    provider->set(track(QStringLiteral("Song"), 10, false, 200.0));
    poll();
    // Paused, reported far from the clock: only a track change takes the report.
    struct Case {
        double duration;
        bool reanchors;
    };
    // The limit is inclusive. 201.5 differs from 200 by 1.5 and is still the same track, so the
    // clock stays at 10. 201.6 differs by 1.6, counts as a new track and takes the reported 11.
    for (const Case &c : {Case{201.5, false}, Case{201.6, true}}) {
        provider->set(track(QStringLiteral("Song"), 11, false, 200.0));
        poll(); // back to the first duration, clock at 10
        provider->set(track(QStringLiteral("Song"), 11, false, c.duration));
        poll();
        EXPECT_DOUBLE_EQ(store->nowPlaying().elapsed, c.reanchors ? 11 : 10) << c.duration;
        // Reports 10 again at the first duration, so the next case starts from a clock at 10
        // whichever way this one went.
        provider->set(track(QStringLiteral("Song"), 10, false, 200.0));
        poll();
    }
}

TEST_F(StoreTest, ComposerCreditIsDroppedAndTheTracksLyricLineCarriesOver)
{
    // The full-width colon marks this line as a composer credit, not a sung line.
    NowPlayingInfo first = track(QStringLiteral("Song"), 10, true);
    first.lyricLine = QStringLiteral("作曲：Someone");
    provider->set(first);
    poll();
    EXPECT_EQ(store->nowPlaying().lyricLine, QString());

    NowPlayingInfo sung = first;
    sung.lyricLine = QStringLiteral("la la");
    provider->set(sung);
    poll();
    // The credit is dropped again, but the track is the same, so the line from the previous poll
    // remains instead of an empty one.
    provider->set(first);
    poll();
    EXPECT_EQ(store->nowPlaying().lyricLine, QStringLiteral("la la"));

    // With an ASCII colon the text does not match the credit form and is published as an ordinary
    // line.
    NowPlayingInfo plainColon = first;
    plainColon.lyricLine = QStringLiteral("作曲:Someone");
    provider->set(plainColon);
    poll();
    EXPECT_EQ(store->nowPlaying().lyricLine, QStringLiteral("作曲:Someone"));
}

TEST_F(StoreTest, PlayPauseFlipsAtOnceAndFreezesThePosition)
{
    provider->set(track(QStringLiteral("Song"), 30, true));
    poll();
    // Five seconds of playing from 30 give 35, the position at which the pause must freeze.
    now = now.addSecs(5);
    store->playPause();
    EXPECT_EQ(provider->commands, QStringList{QStringLiteral("playPause")});
    // No poll has run since the command, so this state comes from the store itself and not from
    // the player's answer.
    EXPECT_FALSE(store->nowPlaying().isPlaying);
    EXPECT_DOUBLE_EQ(store->nowPlaying().elapsed, 35);
    // Five more seconds pass while paused. Were the clock still running, 40 would be shown.
    now = now.addSecs(5);
    EXPECT_DOUBLE_EQ(store->displayElapsed(now), 35);
}

// The card shows whole seconds, rounded: the shown second turns as the playing
// passes the half second, whether or not the track has timed lyrics (whose own
// tick moves only the line, here once an hour).
TEST_F(StoreTest, TheShownSecondTurnsAtTheHalfSecondWithOrWithoutLyrics)
{
    for (const bool sung : {false, true}) {
        MusicNowPlayingStore::Options options;
        options.pollIntervalMs = 3'600'000;
        options.clock = [this] { return now; };
        const QUrl base = server.baseUrl();
        options.lyrics.endpoints = {base, base, base, base, base};
        options.lyrics.tickIntervalMs = 3'600'000;
        // The fixture's store is replaced on each pass. now is not set back, but the new store
        // takes its position from its own first poll, so both passes start at 10.
        store = std::make_unique<MusicNowPlayingStore>(provider, options);
        NowPlayingInfo info = track(QStringLiteral("Song"), 10, true);
        if (sung)
            info.playerLyrics = QStringLiteral("[00:05.00]one\n[00:15.00]two");
        provider->set(info);
        poll();
        // Loading lyrics takes a while, so the sung pass waits for them. In the other pass the
        // condition holds at once.
        ASSERT_TRUE(spinUntil([&] { return store->hasLyrics() == sung; })) << sung;
        auto shown = [&] { return NowPlayingInfo::formatTime(store->nowPlaying().elapsed).toStdString(); };
        EXPECT_EQ(shown(), "0:10") << sung;
        for (const int ms : {400, 200, 1000}) { // 10.4 s, 10.6 s, 11.6 s
            now = now.addMSecs(ms);
            // displayElapsed works out the position from the clock on request, whereas the
            // published one has to be moved by the store's own timer. Hence the wait for the two
            // to agree.
            const std::string expected = NowPlayingInfo::formatTime(store->displayElapsed(now)).toStdString();
            EXPECT_TRUE(spinUntil([&] { return shown() == expected; })) << sung << " " << shown();
        }
        // Ties the result to a fixed value: 10 plus 1.6 seconds is 11.6, which rounds to 12.
        EXPECT_EQ(shown(), "0:12") << sung;
    }
}

TEST_F(StoreTest, CompactTextsFollowTheLyricsAndCreditRules)
{
    NowPlayingInfo info = track(QStringLiteral("Song"), 10, true);
    info.lyricLine = QStringLiteral("player line");
    provider->set(info);
    poll();
    // True asks for the lyric form, with the song title in front. False gives the player's name
    // and, as trailing text, a credit made from the artist.
    EXPECT_EQ(store->compactTitle(true), QStringLiteral("Song"));
    EXPECT_EQ(store->compactTitle(false), QStringLiteral("VLC"));
    EXPECT_EQ(store->compactTrailingText(true), QStringLiteral("player line"));
    EXPECT_EQ(store->compactTrailingText(false), QStringLiteral("作曲：Band"));

    // A new title makes this another track, so its lyrics are loaded. The record still carries
    // "player line", so the next check shows that the timed line takes precedence.
    info.title = QStringLiteral("Sung");
    info.playerLyrics = QStringLiteral("[00:05.00]synced line");
    provider->set(info);
    poll();
    ASSERT_TRUE(spinUntil([&] { return store->currentLyricLine() == QLatin1String("synced line"); }));
    EXPECT_EQ(store->compactTrailingText(true), QStringLiteral("synced line"));

    // A track with no lyrics at all (left with the player's, its lyrics would load
    // a moment later and race the check) and no artist: the title.
    info.artist.clear();
    info.title = QStringLiteral("Other");
    info.lyricLine.clear();
    info.playerLyrics.reset();
    provider->set(info);
    poll();
    // With no timed line, no player line and no artist to credit, the title is what remains.
    EXPECT_EQ(store->compactTrailingText(true), QStringLiteral("Other"));
}

TEST_F(StoreTest, LyricTimingWritesBackIntoThePublishedRecord)
{
    provider->set(track(QStringLiteral("Song"), 10, true));
    poll();
    // The lyric timing reaches the store through this interface, so the test writes the same way.
    NowPlayingLyricsHost &host = *store;
    QSignalSpy spy(store.get(), &MusicNowPlayingStore::nowPlayingChanged);
    host.setPublishedElapsed(12.5);
    host.setPublishedLyricLine(QStringLiteral("la la"));
    // One signal for each write. No events are processed in between, so nothing else can add to
    // the count.
    EXPECT_EQ(spy.count(), 2);
    EXPECT_DOUBLE_EQ(host.publishedElapsed(), 12.5);
    EXPECT_EQ(store->nowPlaying().lyricLine, QStringLiteral("la la"));
    // The writes touch one field each and leave the rest of the record as polled.
    EXPECT_EQ(store->nowPlaying().title, QStringLiteral("Song"));
    EXPECT_FALSE(host.isIdle());
}

TEST_F(StoreTest, LyricTrackSignalIgnoresCaseButNotAlbumOrPlayer)
{
    QSignalSpy spy(store.get(), &MusicNowPlayingStore::lyricTrackChanged);
    NowPlayingInfo info = track(QStringLiteral("Song"), 10, true);
    provider->set(info);
    poll();
    info.title = QStringLiteral("SONG");
    provider->set(info);
    poll();
    // The first poll raised the signal once. "SONG" leaves the count unchanged because the track
    // is compared without regard to case.
    EXPECT_EQ(spy.count(), 1);
    info.album = QStringLiteral("Studio");
    provider->set(info);
    poll();
    EXPECT_EQ(spy.count(), 2);
    // The signal carries the new record, so a listener need not ask the store for it.
    EXPECT_EQ(spy.last().first().value<NowPlayingInfo>().album, QStringLiteral("Studio"));
}

TEST_F(StoreTest, LyricsFollowTheTrackTheClockAndTheIdleState)
{
    NowPlayingInfo sung = track(QStringLiteral("Sung"), 10, true);
    sung.playerLyrics = QStringLiteral("[00:05.00]one\n[00:15.00]two\n[00:20.00]three");
    provider->set(sung);
    poll();
    ASSERT_TRUE(spinUntil([&] { return store->hasLyrics(); }));
    EXPECT_EQ(store->lyrics().lines.size(), 3);
    // At 10 seconds the line that began at 5 is current, as the next one begins at 15.
    EXPECT_EQ(store->currentLyricLine(), QStringLiteral("one"));
    EXPECT_EQ(store->nowPlaying().lyricLine, QStringLiteral("one"));
    EXPECT_TRUE(store->isLyricTickRunning());

    // The tick follows the playback clock and corrects the published position.
    now = now.addSecs(6);
    ASSERT_TRUE(spinUntil([&] { return store->currentLyricLine() == QLatin1String("two"); }));
    EXPECT_EQ(store->nearbyLyricLines().size(), 3);
    EXPECT_DOUBLE_EQ(store->nowPlaying().elapsed, 16);

    // Another track clears the old lyrics at once; with no lyrics the tick stops.
    provider->set(track(QStringLiteral("Unsung"), 0, true));
    poll();
    // Checked without waiting: the old lyrics must be gone by the time the poll ends, or they
    // would show under the new title.
    EXPECT_FALSE(store->hasLyrics());
    EXPECT_EQ(store->currentLyricLine(), QString());
    EXPECT_TRUE(store->nearbyLyricLines().isEmpty());
    EXPECT_FALSE(store->isLyricTickRunning());
    // The key joins player identifier, title, artist and album in lower case, which is why a
    // change of case alone is not a new track.
    EXPECT_EQ(store->lyricsTrackKey(), QStringLiteral("org.videolan.vlc|unsung|band|live"));

    // Going idle forgets the key, so the same track is looked up again when it returns.
    provider->set(std::nullopt);
    poll();
    EXPECT_FALSE(store->lyricsTrackKey());
    provider->set(sung);
    poll();
    // The returning record reports 10 again, so the first line is current and not the one reached
    // before.
    ASSERT_TRUE(spinUntil([&] { return store->currentLyricLine() == QLatin1String("one"); }));
}

TEST_F(StoreTest, ArtworkOfTheSameSizeButOtherBytesIsDecodedAgain)
{
    const QByteArray red = png(QColor(200, 30, 30));
    const QByteArray blue = png(QColor(30, 30, 200));
    // A precondition of the test: with different sizes, a check on length alone would notice the
    // change and prove nothing about the bytes.
    ASSERT_EQ(red.size(), blue.size());
    NowPlayingInfo info = track(QStringLiteral("Song"), 10, false);
    info.artworkData = red;
    provider->set(info);
    poll();
    ASSERT_TRUE(spinUntil([&] { return store->artworkColor().has_value(); }));
    EXPECT_GT(store->artworkColor()->red(), 150);
    EXPECT_FALSE(store->artworkImage()->isNull());
    // Decoded into the artwork cache under the record's key: the key alone now finds it.
    const auto cached = TulnArtworkPipeline::decodeArtwork(artwork, QByteArray("not an image"),
                                                           MusicNowPlayingStore::artworkKey(info), 512);
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->size(), store->artworkImage()->size());

    info.artworkData = blue;
    provider->set(info);
    poll();
    // The red image has a blue value of 30, so the colour left from it cannot end this wait early.
    ASSERT_TRUE(spinUntil([&] { return store->artworkColor() && store->artworkColor()->blue() > 150; }));

    info.artworkData = png(QColor(128, 128, 128)); // grey: an image but no colour
    provider->set(info);
    poll();
    // The previous colour must be cleared, not kept, when the new image yields none. The image
    // itself is still shown.
    ASSERT_TRUE(spinUntil([&] { return !store->artworkColor().has_value(); }));
    EXPECT_TRUE(store->artworkImage().has_value());
}

} // namespace

namespace {

TEST(StubMusicProvider, AdvancesWithTheClockAndWrapsAtTheEnd)
{
    QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    // The clock refers to the local variable, so moving now moves the stub.
    StubMusicProvider stub(NowPlayingInfo::demo(), [&] { return now; });
    now = now.addSecs(10);
    // The demo record starts at 6 seconds, so ten more give 16.
    EXPECT_DOUBLE_EQ(stub.fetchNowPlaying()->elapsed, 16);
    now = now.addSecs(300);
    EXPECT_DOUBLE_EQ(stub.fetchNowPlaying()->elapsed, 0);

    stub.nextTrack();
    stub.nextTrack();
    EXPECT_TRUE(stub.info().title.startsWith(StubMusicProvider::nextPrefix + StubMusicProvider::nextPrefix));
    // One step back removes both prefixes at once and restores the first title.
    stub.previousTrack();
    EXPECT_EQ(stub.info().title, NowPlayingInfo::demo().title);

    // Pauses the stub, so the ten seconds that follow leave the position at 0.
    stub.playPause();
    now = now.addSecs(10);
    EXPECT_DOUBLE_EQ(stub.fetchNowPlaying()->elapsed, 0);
}

} // namespace
