#include "Platform/Mpris/MprisChangeWatcher.h"
#include "Services/Music/FallbackMusicProvider.h"
#include "Services/Music/MediaRemoteProvider.h"
#include "Services/Music/MprisTrackInfo.h"
#include "Services/Music/MusicNowPlayingStore.h"
#include "Services/Music/RecordText.h"
#include "Services/Music/SystemMusicProvider.h"
#include "support/EventLoop.h"
#include "support/FakeMprisPlayer.h"
#include "support/LoopbackHttpServer.h"
#include "support/PrivateSessionBus.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Real players on a private session bus, read through the real helper process.
namespace {

// Generous: each wait ends as soon as its condition holds, and helper start-up
// is slow under the sanitizers on a loaded machine.
constexpr int kWaitMs = 20'000;
// A player that signals without pause is reported within half a second; this
// leaves room for a loaded machine, yet is far below the unbounded wait.
constexpr qint64 kFloodReportMs = 2'500;

BridgePaths testBridge()
{
    BridgePaths paths;
    paths.script = QStringLiteral(CORVANE_BRIDGE_SCRIPT);
    paths.helper = QStringLiteral(CORVANE_BRIDGE_HELPER);
    return paths;
}

class MprisNowPlaying : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(PrivateSessionBus::ensure()); }

    void startStore()
    {
        QuorvelBridgeClient::Options options;
        options.paths = testBridge();
        options.minBackoffMs = 50;
        options.maxBackoffMs = 200;
        client = std::make_unique<QuorvelBridgeClient>(options);
        provider = std::make_shared<FallbackMusicProvider>(client.get());
        storeOptions.pollIntervalMs = 3'600'000; // polled by hand
        store = std::make_unique<MusicNowPlayingStore>(provider, storeOptions);
        store->installAccessRule([this] { return MusicSourceAccess{true, spotifyAllowed.load(), true, true}; });
    }

    // Polls until the condition holds (each poll runs to completion).
    bool pollUntil(const std::function<bool()> &condition)
    {
        return spinUntil(
            [&] {
                if (!store->isRefreshing()) {
                    if (condition())
                        return true;
                    store->refresh(true);
                }
                return false;
            },
            kWaitMs);
    }

    // A player on the bus with one track, in the given state.
    static std::unique_ptr<FakeMprisPlayer> player(const QString &name, const QString &title, const QString &status)
    {
        auto fake = std::make_unique<FakeMprisPlayer>(name, name);
        EXPECT_TRUE(fake->isReady());
        EXPECT_TRUE(fake->setTrack(title, QStringLiteral("Band"), QStringLiteral("Live"), 200'000'000));
        EXPECT_TRUE(fake->setStatus(status));
        return fake;
    }

    MusicNowPlayingStore::Options storeOptions;
    std::atomic_bool spotifyAllowed{true};
    std::unique_ptr<QuorvelBridgeClient> client;
    std::shared_ptr<FallbackMusicProvider> provider;
    std::unique_ptr<MusicNowPlayingStore> store;
};

TEST_F(MprisNowPlaying, StorePublishesThePlayerAndSeesAPauseOnTheNextPoll)
{
    auto vlcPlayer = player(QStringLiteral("vlc"), QStringLiteral("Song"), QStringLiteral("Playing"));
    FakeMprisPlayer &vlc = *vlcPlayer;
    startStore();

    ASSERT_TRUE(
        pollUntil([&] { return store->hasLiveSource() && store->nowPlaying().title == QLatin1String("Song"); }));
    const NowPlayingInfo &info = store->nowPlaying();
    EXPECT_EQ(info.artist, QStringLiteral("Band"));
    EXPECT_EQ(info.album, QStringLiteral("Live"));
    EXPECT_DOUBLE_EQ(info.duration, 200);
    EXPECT_TRUE(info.isPlaying);
    EXPECT_EQ(info.sourceApp, QStringLiteral("VLC"));
    EXPECT_EQ(info.transportTarget, QStringLiteral("mediaremote"));

    ASSERT_TRUE(vlc.setStatus(QStringLiteral("Paused")));
    // The listener reports the change; the very next poll publishes it.
    ASSERT_TRUE(
        spinUntil([&] { return client->cachedNowPlaying() && !client->cachedNowPlaying()->isPlaying; }, kWaitMs));
    store->refresh(true);
    ASSERT_TRUE(spinUntil([&] { return !store->isRefreshing(); }, kWaitMs));
    EXPECT_FALSE(store->nowPlaying().isPlaying);
}

// Helper processes this test process started (and has not reaped).
int helperChildren()
{
    int count = 0;
    const QString self = QString::number(::getpid());
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const qsizetype close = text.lastIndexOf(')');
        const QList<QByteArray> fields = text.mid(close + 2).split(' ');
        if (text.contains("(quorvel-bridge)") && fields.size() > 1 && fields.at(1) == self.toLatin1() &&
            fields.at(0) != "Z")
            ++count;
    }
    return count;
}

// With nothing on the bus the store does not poll and no helper runs: a player
// that appears is announced by the bus, and the timer runs only while some
// player is there.
TEST_F(MprisNowPlaying, NothingRunsUntilAPlayerIsThere)
{
    startStore();
    ASSERT_TRUE(spinUntil([&] { return !store->isRefreshing(); }, kWaitMs));
    EXPECT_TRUE(store->isIdle());
    EXPECT_FALSE(store->isPolling());
    EXPECT_EQ(helperChildren(), 0);

    auto vlc = player(QStringLiteral("vlc"), QStringLiteral("Song"), QStringLiteral("Playing"));
    ASSERT_TRUE(spinUntil([&] { return store->nowPlaying().title == QLatin1String("Song"); }, kWaitMs));
    EXPECT_TRUE(store->isPolling());
    EXPECT_GT(helperChildren(), 0);

    vlc.reset();
    ASSERT_TRUE(spinUntil([&] { return store->isIdle() && !store->isRefreshing(); }, kWaitMs));
    EXPECT_FALSE(store->isPolling());
}

TEST_F(MprisNowPlaying, PlayerChangeIsPublishedWithoutWaitingForTheTimer)
{
    auto vlcPlayer = player(QStringLiteral("vlc"), QStringLiteral("Song"), QStringLiteral("Playing"));
    FakeMprisPlayer &vlc = *vlcPlayer;
    startStore();
    ASSERT_TRUE(spinUntil([&] { return store->nowPlaying().title == QLatin1String("Song"); }, kWaitMs));

    // The timer is an hour away: only the bus notification can bring this in.
    ASSERT_TRUE(vlc.setTrack(QStringLiteral("Other"), QStringLiteral("Band"), QStringLiteral("Live"), 200'000'000));
    EXPECT_TRUE(spinUntil([&] { return store->nowPlaying().title == QLatin1String("Other"); }, kWaitMs));
}

TEST_F(MprisNowPlaying, TransportCommandsReachThePlayer)
{
    auto vlcPlayer = player(QStringLiteral("vlc"), QStringLiteral("Song"), QStringLiteral("Playing"));
    FakeMprisPlayer &vlc = *vlcPlayer;
    startStore();
    ASSERT_TRUE(pollUntil([&] { return store->nowPlaying().title == QLatin1String("Song"); }));

    store->playPause();
    EXPECT_TRUE(
        spinUntil([&] { return vlc.playerctl({QStringLiteral("status")}) == QLatin1String("Paused"); }, kWaitMs));
    store->nextTrack();
    EXPECT_TRUE(spinUntil(
        [&] {
            return vlc.playerctl({QStringLiteral("metadata"), QStringLiteral("title")}) == QLatin1String("Song #1");
        },
        kWaitMs));
    client->setTime(42.5);
    EXPECT_TRUE(spinUntil([&] { return vlc.playerctl({QStringLiteral("position")}).startsWith(QLatin1String("42.5")); },
                          kWaitMs));

    // Without a listener a command runs as its own helper process.
    MediaController oneShot(testBridge(), QCoreApplication::instance());
    oneShot.togglePlayPause();
    EXPECT_TRUE(
        spinUntil([&] { return vlc.playerctl({QStringLiteral("status")}) == QLatin1String("Playing"); }, kWaitMs));
}

TEST_F(MprisNowPlaying, TwoPlayersMergeAndObeyPinAndAccess)
{
    auto spotifyPlayer = player(QStringLiteral("spotify"), QStringLiteral("Hit"), QStringLiteral("Paused"));
    FakeMprisPlayer &spotify = *spotifyPlayer;
    auto vlcPlayer = player(QStringLiteral("vlc"), QStringLiteral("Song"), QStringLiteral("Playing"));
    FakeMprisPlayer &vlc = *vlcPlayer;
    startStore();

    ASSERT_TRUE(pollUntil([&] { return store->sources().size() == 2; }));
    EXPECT_EQ(store->sources().at(0).sourceApp, QStringLiteral("VLC")); // playing first
    EXPECT_EQ(store->sources().at(1).transportTarget, QStringLiteral("spotify"));
    EXPECT_EQ(store->nowPlaying().title, QStringLiteral("Song"));

    store->selectSource(QStringLiteral("com.spotify.client"));
    EXPECT_EQ(store->nowPlaying().title, QStringLiteral("Hit"));
    store->refresh(true);
    ASSERT_TRUE(spinUntil([&] { return !store->isRefreshing(); }, kWaitMs));
    EXPECT_EQ(store->nowPlaying().title, QStringLiteral("Hit")); // the pin holds over the playing player

    // Spotify's commands go to Spotify, not through the helper.
    store->playPause();
    EXPECT_TRUE(
        spinUntil([&] { return spotify.playerctl({QStringLiteral("status")}) == QLatin1String("Playing"); }, kWaitMs));
    EXPECT_EQ(vlc.playerctl({QStringLiteral("status")}), QStringLiteral("Playing"));

    // Spotify is now the most recently active player, so the helper reports it;
    // once it is not allowed, the direct reading still finds VLC.
    spotifyAllowed = false;
    ASSERT_TRUE(pollUntil([&] { return store->sources().size() == 1; }));
    EXPECT_EQ(store->sources().first().sourceApp, QStringLiteral("VLC"));
    EXPECT_FALSE(store->activeSourceID());
    EXPECT_EQ(store->nowPlaying().title, QStringLiteral("Song"));
}

TEST_F(MprisNowPlaying, ListenerComesBackAfterItEnds)
{
    auto vlcPlayer = player(QStringLiteral("vlc"), QStringLiteral("Song"), QStringLiteral("Paused"));
    FakeMprisPlayer &vlc = *vlcPlayer;
    startStore();
    ASSERT_TRUE(spinUntil([&] { return client->cachedNowPlaying().has_value(); }, kWaitMs));

    client->controller().stopListening();
    ASSERT_TRUE(vlc.setTrack(QStringLiteral("Other"), QStringLiteral("Band"), QStringLiteral("Live"), 200'000'000));
    EXPECT_TRUE(spinUntil(
        [&] { return client->cachedNowPlaying() && client->cachedNowPlaying()->title == QLatin1String("Other"); },
        kWaitMs));
}

// Players do not signal the position moving on, so the helper reports a
// playing track only when something else changes: the record read later has
// moved on with the time since, at the player's rate, within the track.
TEST_F(MprisNowPlaying, ListenerRecordIsReadAtThePositionThePlayerHasReached)
{
    struct Case {
        const char *name;
        const char *status;
        double rate;
        double positionSeconds;
        double laterSeconds;
        double expected;
    };
    const Case cases[] = {
        {"playing", "Playing", 1, 30, 5, 35},
        {"playing at double speed", "Playing", 2, 30, 5, 40},
        {"paused", "Paused", 1, 30, 5, 30},
        {"playing to the end", "Playing", 1, 198, 5, 200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeMprisPlayer vlc(QStringLiteral("vlc"), QStringLiteral("vlc"));
        ASSERT_TRUE(vlc.isReady());
        ASSERT_TRUE(vlc.setTrack(QStringLiteral("Song"), QStringLiteral("Band"), QStringLiteral("Live"), 200'000'000));
        ASSERT_TRUE(vlc.setRate(c.rate));
        ASSERT_TRUE(vlc.setPosition(qint64(c.positionSeconds * 1e6)));
        ASSERT_TRUE(vlc.setStatus(QLatin1String(c.status)));
        QuorvelBridgeClient::Options options;
        options.paths = testBridge();
        QDateTime now = QDateTime::currentDateTimeUtc();
        options.clock = [&now] { return now; };
        QuorvelBridgeClient listener(options);
        listener.startIfNeeded();
        ASSERT_TRUE(spinUntil(
            [&] {
                const auto cached = listener.cachedNowPlaying();
                return cached && cached->isPlaying == (QLatin1String(c.status) == QLatin1String("Playing"));
            },
            kWaitMs));
        // The record was sampled after `now`: it has not moved on yet.
        ASSERT_NEAR(listener.cachedNowPlaying()->elapsed, c.positionSeconds, 1e-6);

        now = now.addMSecs(qint64(c.laterSeconds * 1000));
        EXPECT_NEAR(listener.cachedNowPlaying()->elapsed, c.expected, 1e-6);
        EXPECT_NEAR(listener.fetchNowPlaying(0.6)->elapsed, listener.cachedNowPlaying()->elapsed, 1e-9);
    }
}

TEST_F(MprisNowPlaying, HelperThatKeepsFailingIsRetriedWithGrowingPauses)
{
    QuorvelBridgeClient::Options options;
    options.paths = testBridge();
    options.paths.helper = QStringLiteral("/nonexistent/quorvel-bridge");
    options.minBackoffMs = 10;
    options.maxBackoffMs = 40;
    QuorvelBridgeClient failing(options);
    failing.startIfNeeded();
    // 10 -> 20 -> 40 means three starts have failed and each was retried.
    EXPECT_TRUE(spinUntil([&] { return failing.currentBackoffMs() == 40; }, kWaitMs));
    EXPECT_FALSE(failing.cachedNowPlaying());
}

} // namespace

namespace {

TEST(QuorvelBridgeHelper, OverlongCommandLineIsDroppedAndLaterLinesStillRun)
{
    ASSERT_TRUE(PrivateSessionBus::ensure());
    QProcess helper;
    helper.start(QStringLiteral(CORVANE_BRIDGE_HELPER), {QStringLiteral("loop")});
    ASSERT_TRUE(helper.waitForStarted(kWaitMs));
    // A 10 kB line, arriving in pieces, then an unknown word on a line of its own.
    helper.write(QByteArray(6000, 'x'));
    helper.write(QByteArray(4000, 'x') + "\nbogus\n");
    QByteArray errors;
    ASSERT_TRUE(spinUntil(
        [&] {
            errors += helper.readAllStandardError();
            return errors.contains("bogus");
        },
        kWaitMs));
    EXPECT_EQ(errors.trimmed(), QByteArray("Unknown inline command: bogus"));
    EXPECT_TRUE(helper.readAllStandardOutput().startsWith("NIL")); // no player on the bus
    helper.kill();
    helper.waitForFinished();
}

// Reads `fd` until `needle` shows or the stream ends (false then).
bool readUntil(int fd, const QByteArray &needle, QByteArray &seen)
{
    QElapsedTimer clock;
    clock.start();
    while (!seen.contains(needle)) {
        pollfd pfd{fd, POLLIN, 0};
        const int left = int(kWaitMs - clock.elapsed());
        if (left <= 0 || poll(&pfd, 1, left) <= 0)
            return false;
        char chunk[512];
        const ssize_t count = read(fd, chunk, sizeof chunk);
        if (count <= 0)
            return false;
        seen.append(chunk, count);
    }
    return true;
}

// Waits for a process that is not our child to end.
bool endsWithin(pid_t pid, int ms)
{
    const int fd = int(syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0)
        return errno == ESRCH;
    pollfd pfd{fd, POLLIN, 0};
    const bool ended = poll(&pfd, 1, ms) == 1;
    close(fd);
    return ended;
}

// The helper lives exactly as long as the application: it ends when the process
// that started it ends (here a shell killed outright), and not when the thread
// that started it ends while the application goes on (the listener's thread may
// be a pool's, which ends when idle).
TEST(QuorvelBridgeHelper, LivesAsLongAsTheProcessThatStartedItNotItsThread)
{
    ASSERT_TRUE(PrivateSessionBus::ensure());
    const QByteArray helperPath(CORVANE_BRIDGE_HELPER);

    int in[2], out[2], err[2];
    ASSERT_EQ(pipe2(in, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(err, O_CLOEXEC), 0);
    pid_t helper = -1;
    QByteArray output;
    std::thread starter([&] {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
        char *argv[] = {const_cast<char *>(helperPath.constData()), const_cast<char *>("loop"), nullptr};
        if (posix_spawn(&helper, argv[0], &actions, nullptr, argv, environ) != 0)
            helper = -1;
        posix_spawn_file_actions_destroy(&actions);
        // Running its loop (its first record printed) before this thread ends.
        if (helper > 0)
            readUntil(out[0], "\n", output);
    });
    starter.join();
    for (int fd : {in[0], out[1], err[1]})
        close(fd);
    ASSERT_GT(helper, 0);
    EXPECT_TRUE(output.startsWith("NIL"));
    // Still there and answering after its starting thread is gone.
    QByteArray errors;
    ASSERT_EQ(write(in[1], "bogus\n", 6), 6);
    EXPECT_TRUE(readUntil(err[0], "Unknown inline command: bogus", errors)) << errors.constData();
    kill(helper, SIGKILL);
    waitpid(helper, nullptr, 0);
    for (int fd : {in[1], out[0], err[0]})
        close(fd);

    // A shell starts it and is killed: the helper, now an orphan, ends on its own.
    QProcess shell;
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("\"$0\" loop & echo $!; wait"),
                                            QString::fromLocal8Bit(helperPath)});
    ASSERT_TRUE(shell.waitForStarted(kWaitMs));
    QByteArray shellOutput;
    ASSERT_TRUE(spinUntil(
        [&] {
            shellOutput += shell.readAllStandardOutput();
            return shellOutput.contains("NIL");
        },
        kWaitMs));
    const pid_t orphan = pid_t(shellOutput.left(shellOutput.indexOf('\n')).toInt());
    ASSERT_GT(orphan, 0);
    shell.kill();
    shell.waitForFinished(kWaitMs);
    EXPECT_TRUE(endsWithin(orphan, kWaitMs));
    if (!endsWithin(orphan, 0))
        kill(orphan, SIGKILL);
}

// The helper's loop mode on the private bus, its output read line by line.
class HelperLoop {
public:
    HelperLoop()
    {
        m_process.start(QStringLiteral(CORVANE_BRIDGE_HELPER), {QStringLiteral("loop")});
        m_started = m_process.waitForStarted(kWaitMs);
    }
    ~HelperLoop()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    [[nodiscard]] bool started() const { return m_started; }
    void write(const QByteArray &bytes) { m_process.write(bytes); }

    // Waits for a record whose title is `title`, skipping the lines before it.
    std::optional<TrackInfo> waitForTitle(const QString &title)
    {
        std::optional<TrackInfo> found;
        spinUntil(
            [&] {
                while (!found && m_process.canReadLine()) {
                    const auto info = TrackInfo::decode(m_process.readLine().trimmed());
                    if (info && info->payload.title == title)
                        found = info;
                }
                return found.has_value();
            },
            kWaitMs);
        return found;
    }
    // Waits until standard error holds `text`; returns all of it so far.
    QByteArray waitForError(const QByteArray &text)
    {
        spinUntil(
            [&] {
                m_errors += m_process.readAllStandardError();
                return m_errors.contains(text);
            },
            kWaitMs);
        return m_errors;
    }

private:
    QProcess m_process;
    QByteArray m_errors;
    bool m_started = false;
};

// One player on the private bus, paused on "First", and the helper's loop mode reporting it.
class QuorvelBridgeHelperLoop : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(PrivateSessionBus::ensure());
        vlc = std::make_unique<FakeMprisPlayer>(QStringLiteral("vlc"), QStringLiteral("vlc"));
        ASSERT_TRUE(vlc->isReady());
        ASSERT_TRUE(
            vlc->setTrack(QStringLiteral("First"), QStringLiteral("Band"), QStringLiteral("Live"), 200'000'000));
        ASSERT_TRUE(vlc->setStatus(QStringLiteral("Paused")));
        helper = std::make_unique<HelperLoop>();
        ASSERT_TRUE(helper->started());
        ASSERT_TRUE(helper->waitForTitle(QStringLiteral("First")));
    }

    std::unique_ptr<FakeMprisPlayer> vlc;
    std::unique_ptr<HelperLoop> helper; // ends before the player
};

TEST_F(QuorvelBridgeHelperLoop, PlayerThatSignalsWithoutPauseIsStillReported)
{
    // Signals far closer together than the helper's quiet window, for as long as the test runs.
    ASSERT_TRUE(vlc->flood(10));
    QElapsedTimer sinceChange;
    sinceChange.start();
    ASSERT_TRUE(vlc->setTrack(QStringLiteral("Second"), QStringLiteral("Band"), QStringLiteral("Live"), 200'000'000));
    EXPECT_TRUE(helper->waitForTitle(QStringLiteral("Second")));
    EXPECT_LT(sinceChange.elapsed(), kFloodReportMs);
    EXPECT_TRUE(vlc->flood(0));
}

TEST_F(QuorvelBridgeHelperLoop, FiguresOutOfRangeAreHeldWithinBounds)
{
    ASSERT_TRUE(vlc->setRate(-1));
    ASSERT_TRUE(vlc->setPosition(-5'000'000));
    ASSERT_TRUE(vlc->setStatus(QStringLiteral("Playing")));
    // 2^63 microseconds: past a signed 64-bit integer, so the player sends it unsigned.
    ASSERT_TRUE(vlc->setTrack(QStringLiteral("Endless"), QStringLiteral("Band"), QStringLiteral("Live"),
                              QStringLiteral("9223372036854775808")));
    const auto info = helper->waitForTitle(QStringLiteral("Endless"));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->payload.durationMicros, MprisTrackInfo::maxLengthMicros);
    EXPECT_EQ(info->payload.elapsedTimeMicros, 0);
    EXPECT_EQ(info->payload.playbackRate, 0);
}

TEST_F(QuorvelBridgeHelperLoop, OversizedTextsAreCappedWhereTheyEnter)
{
    // 40 001 units whose cap falls inside a surrogate pair.
    const QString title = QStringLiteral("a") + QString::fromUtf16(u"\U0001F600").repeated(20'000);
    const QString cappedTitle = title.left(RecordText::maxFieldLength - 1);
    const QString artist(50'000, QLatin1Char('b'));
    FakeMprisPlayer spotify(QStringLiteral("spotify"), QStringLiteral("spotify"));
    ASSERT_TRUE(spotify.isReady());
    ASSERT_TRUE(spotify.setStatus(QStringLiteral("Paused")));
    for (FakeMprisPlayer *player : {vlc.get(), &spotify})
        ASSERT_TRUE(player->setTrack(title, artist, QStringLiteral("Live"), 200'000'000));

    // Through the helper, and through both in-process readers.
    const auto fromHelper = helper->waitForTitle(cappedTitle);
    ASSERT_TRUE(fromHelper);
    EXPECT_EQ(fromHelper->payload.artist->size(), RecordText::maxFieldLength);
    const auto direct = MediaRemoteProvider().fetchNowPlaying(MusicSourceAccess{true, true, true, true});
    ASSERT_TRUE(direct);
    EXPECT_EQ(direct->title, cappedTitle);
    EXPECT_EQ(direct->artist.size(), RecordText::maxFieldLength);
    const auto scripted = SystemMusicProvider().querySpotify();
    ASSERT_TRUE(scripted);
    EXPECT_EQ(scripted->title, cappedTitle);
    EXPECT_EQ(scripted->artist.size(), RecordText::maxFieldLength);

    // A record from some other helper is held to the same caps on arrival.
    TrackInfo uncapped;
    uncapped.payload.title = title;
    uncapped.payload.lyrics = QString(RecordText::maxLyricsLength + 1, QLatin1Char('l'));
    const auto mapped = QuorvelBridgeClient::map(uncapped, QDateTime::currentDateTimeUtc());
    ASSERT_TRUE(mapped);
    EXPECT_EQ(mapped->title, cappedTitle);
    EXPECT_EQ(mapped->playerLyrics->size(), RecordText::maxLyricsLength);
}

TEST_F(QuorvelBridgeHelperLoop, BidiControlsAreDroppedWhereTheyEnter)
{
    // An override in the artist would reverse "· VLC" after it; an isolate is as strong.
    const QString artist = QString::fromUtf16(u"art\u202Eist\u202A\u202B\u202C\u202D");
    const QString album = QString::fromUtf16(u"\u2066Li\u2067v\u2068e\u2069");
    FakeMprisPlayer spotify(QStringLiteral("spotify"), QStringLiteral("spotify"));
    ASSERT_TRUE(spotify.isReady());
    ASSERT_TRUE(spotify.setStatus(QStringLiteral("Paused")));
    for (FakeMprisPlayer *player : {vlc.get(), &spotify})
        ASSERT_TRUE(player->setTrack(QStringLiteral("Turned\u202E"), artist, album, 200'000'000));

    const auto fromHelper = helper->waitForTitle(QStringLiteral("Turned"));
    ASSERT_TRUE(fromHelper);
    EXPECT_EQ(fromHelper->payload.artist, QStringLiteral("artist"));
    EXPECT_EQ(fromHelper->payload.album, QStringLiteral("Live"));
    const auto direct = MediaRemoteProvider().fetchNowPlaying(MusicSourceAccess{true, true, true, true});
    ASSERT_TRUE(direct);
    const auto scripted = SystemMusicProvider().querySpotify();
    ASSERT_TRUE(scripted);
    for (const NowPlayingInfo &info : {*direct, *scripted}) {
        EXPECT_EQ(info.title, QStringLiteral("Turned"));
        EXPECT_EQ(info.artist, QStringLiteral("artist"));
        EXPECT_EQ(info.album, QStringLiteral("Live"));
    }
}

TEST_F(QuorvelBridgeHelperLoop, ArtUrlGivesArtworkOnlyForAnImage)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    QFile notes(text);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("private notes\n");
    notes.close();
    const QString png = dir.filePath(QStringLiteral("cover.png"));
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(png, "PNG"));

    ASSERT_TRUE(vlc->setTrack(QStringLiteral("Text"), QStringLiteral("Band"), QStringLiteral("Live"), 200'000'000,
                              QUrl::fromLocalFile(text).toString()));
    const auto withText = helper->waitForTitle(QStringLiteral("Text"));
    ASSERT_TRUE(withText);
    EXPECT_FALSE(withText->payload.artworkDataBase64);

    ASSERT_TRUE(vlc->setTrack(QStringLiteral("Image"), QStringLiteral("Band"), QStringLiteral("Live"), 200'000'000,
                              QUrl::fromLocalFile(png).toString()));
    const auto withImage = helper->waitForTitle(QStringLiteral("Image"));
    ASSERT_TRUE(withImage && withImage->payload.artworkDataBase64);
    QFile cover(png);
    ASSERT_TRUE(cover.open(QIODevice::ReadOnly));
    EXPECT_EQ(QByteArray::fromBase64(withImage->payload.artworkDataBase64->toLatin1()), cover.readAll());
}

TEST_F(QuorvelBridgeHelperLoop, SetTimeOutOfRangeOrNoNumberIsRefusedAndNothingIsSent)
{
    // The second part as the helper reads it, and why it is refused. "set_time  7"
    // has an empty second part.
    struct Case {
        QByteArray line;
        QByteArray refusal;
    };
    const QList<Case> refused{{"nan", "value out of range: nan"},     {"-inf", "value out of range: -inf"},
                              {"1e300", "value out of range: 1e300"}, {"abc", "not a number: abc"},
                              {"-nan", "not a number: -nan"},         {" 7", "not a number: "},
                              {"-5", "value out of range: -5"}};
    for (const Case &c : refused)
        helper->write("set_time " + c.line + "\n");
    const QByteArray errors = helper->waitForError("value out of range: -5");
    for (const Case &c : refused)
        EXPECT_TRUE(errors.contains("Refused set_time: " + c.refusal + "\n")) << c.line.constData();
    EXPECT_EQ(vlc->setPositionCalls(), 0);

    // The one-shot form refuses them too, with a failing exit status.
    for (const auto &[argument, refusal] : {std::pair{"inf", "value out of range: inf"},
                                            std::pair{"", "not a number: "}, std::pair{"abc", "not a number: abc"}}) {
        QProcess oneShot;
        oneShot.start(QStringLiteral(CORVANE_BRIDGE_HELPER), {QStringLiteral("set_time"), QString::fromUtf8(argument)});
        ASSERT_TRUE(oneShot.waitForFinished(kWaitMs));
        EXPECT_EQ(oneShot.exitCode(), 2) << argument;
        EXPECT_TRUE(oneShot.readAllStandardError().contains(QByteArray("Refused set_time: ") + refusal)) << argument;
    }
    EXPECT_EQ(vlc->setPositionCalls(), 0);

    // A position in range still goes through.
    helper->write("set_time 42.5\n");
    EXPECT_TRUE(spinUntil([&] { return vlc->setPositionCalls() == 1; }, kWaitMs));
    EXPECT_EQ(vlc->playerctl({QStringLiteral("position")}), QStringLiteral("42.500000"));
}

TEST(MprisChangeWatcher, PlayerThatSignalsWithoutPauseIsStillReported)
{
    ASSERT_TRUE(PrivateSessionBus::ensure());
    FakeMprisPlayer vlc(QStringLiteral("vlc"), QStringLiteral("vlc"));
    ASSERT_TRUE(vlc.isReady());
    MprisChangeWatcher watcher(QDBusConnection::sessionBus(), 100);
    int changes = 0;
    QObject::connect(&watcher, &MprisChangeWatcher::changed, [&changes] { ++changes; });
    QElapsedTimer sinceFirst;
    sinceFirst.start();
    ASSERT_TRUE(vlc.flood(10));
    // A report at least every half second, not only when the player happens to pause.
    EXPECT_TRUE(spinUntil([&] { return changes >= 3; }, kWaitMs));
    EXPECT_LT(sinceFirst.elapsed(), 3 * kFloodReportMs / 2);
    EXPECT_TRUE(vlc.flood(0));
}

TEST_F(MprisNowPlaying, TrackChangeInThePlayerBringsItsLyricsInStepWithTheClock)
{
    using Response = LoopbackHttpServer::Response;
    LoopbackHttpServer server;
    // The open lyrics database knows every track but "Second", whose lookup never gets an answer.
    server.route("/api/get", [](const LoopbackHttpServer::Request &request) {
        const QString title = request.item("track_name").value_or(QString());
        if (title == QLatin1String("Second"))
            return Response{200, "", "text/plain", true};
        const QJsonObject body{{"trackName", title},
                               {"artistName", "Band"},
                               {"albumName", "Live"},
                               {"duration", 200.0},
                               {"instrumental", false},
                               {"plainLyrics", title + " one"},
                               {"syncedLyrics", QStringLiteral("[00:05.00]%1 one\n[01:30.00]%1 two").arg(title)}};
        return Response{200, QJsonDocument(body).toJson(QJsonDocument::Compact)};
    });
    for (const char *path : {"/api/search", "/soso/fcgi-bin/client_search_cp", "/api/cloudsearch/pc"})
        server.route(path, Response{200, "", "text/plain", true});
    const QUrl base = server.baseUrl();
    storeOptions.lyrics.endpoints = {base, base, base, base, base};
    storeOptions.lyrics.tickIntervalMs = 5;
    QDateTime now = QDateTime::currentDateTimeUtc();
    storeOptions.clock = [&now] { return now; };
    auto asked = [&server](const QString &title) {
        const QList<LoopbackHttpServer::Request> requests = server.requests();
        return std::any_of(requests.cbegin(), requests.cend(),
                           [&](const auto &r) { return r.item("track_name") == title; });
    };
    QStringList published;

    auto vlcPlayer = player(QStringLiteral("vlc"), QStringLiteral("First"), QStringLiteral("Playing"));
    FakeMprisPlayer &vlc = *vlcPlayer;
    ASSERT_TRUE(vlc.setPosition(10'000'000));
    startStore();
    QObject::connect(store.get(), &MusicNowPlayingStore::lyricsChanged, store.get(), [&] {
        for (const LyricLine &line : store->lyrics().lines)
            published.append(line.text);
    });

    ASSERT_TRUE(pollUntil([&] { return store->currentLyricLine() == QLatin1String("First one"); }));
    EXPECT_TRUE(asked(QStringLiteral("First")));
    EXPECT_EQ(store->nowPlaying().lyricLine, QStringLiteral("First one"));
    // The line moves on with the clock. The test player's position stands still,
    // so it is moved along: a report far behind the clock would be a seek back.
    now = now.addSecs(90);
    ASSERT_TRUE(vlc.setPosition(100'000'000));
    ASSERT_TRUE(spinUntil([&] { return store->currentLyricLine() == QLatin1String("First two"); }, kWaitMs));

    // The old lyrics go as soon as the new track is applied, before any lookup answers.
    ASSERT_TRUE(vlc.setTrack(QStringLiteral("Second"), QStringLiteral("Band"), QStringLiteral("Live"), 200'000'000));
    ASSERT_TRUE(pollUntil([&] { return store->nowPlaying().title == QLatin1String("Second"); }));
    EXPECT_FALSE(store->hasLyrics());
    EXPECT_EQ(store->currentLyricLine(), QString());
    EXPECT_TRUE(store->nearbyLyricLines().isEmpty());
    ASSERT_TRUE(spinUntil([&] { return asked(QStringLiteral("Second")); }, kWaitMs));

    ASSERT_TRUE(vlc.setTrack(QStringLiteral("Third"), QStringLiteral("Band"), QStringLiteral("Live"), 200'000'000));
    ASSERT_TRUE(pollUntil([&] { return store->nowPlaying().title == QLatin1String("Third"); }));
    ASSERT_TRUE(spinUntil([&] { return store->hasLyrics(); }, kWaitMs));
    EXPECT_EQ(store->lyrics().lines.value(0).text, QStringLiteral("Third one"));
    drainEvents();
    EXPECT_FALSE(published.join('\n').contains(QStringLiteral("Second")));
}

// A seek back by less than a jump's width looks like the player's jitter to the
// clock; the player's Seeked signal says it is not.
TEST_F(MprisNowPlaying, SeekedSignalMovesTheClockBackToThePlayersPosition)
{
    QDateTime now = QDateTime::currentDateTimeUtc();
    storeOptions.clock = [&now] { return now; };
    auto vlcPlayer = player(QStringLiteral("vlc"), QStringLiteral("Song"), QStringLiteral("Playing"));
    FakeMprisPlayer &vlc = *vlcPlayer;
    ASSERT_TRUE(vlc.setPosition(100'000'000));
    startStore();
    ASSERT_TRUE(pollUntil([&] { return store->progressClock().anchorDate.has_value(); }));
    const double anchored = store->displayElapsed(now);
    ASSERT_NEAR(anchored, 100, 1);

    now = now.addMSecs(1500); // the clock runs on to about 101.5 s
    ASSERT_TRUE(vlc.setPosition(qint64((anchored - 0.2) * 1e6)));
    EXPECT_TRUE(spinUntil([&] { return store->displayElapsed(now) < anchored + 1; }, kWaitMs))
        << store->displayElapsed(now);
}

// The player's position and the store's times, read at one moment.
struct Reading {
    double player = 0;  // what the player reports
    double clock = 0;   // the store's playback clock
    double shown = 0;   // the published position, which the card shows
    int lineStart = -1; // the current lyric line's start ("at N"), -1 for none
    double reading = 0; // how long the player took to answer: when in it it read is unknown
};

Reading readTogether(const Mpris::MprisBus &bus, const MusicNowPlayingStore &store)
{
    Reading r;
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const auto state = bus.read(QStringLiteral("org.mpris.MediaPlayer2.vlc"));
    const QDateTime after = QDateTime::currentDateTimeUtc();
    r.player = state && state->positionMicros ? double(*state->positionMicros) / 1e6 : -100;
    r.clock = store.displayElapsed(before.addMSecs(before.msecsTo(after) / 2));
    r.reading = double(before.msecsTo(after)) / 1000.0;
    r.shown = store.nowPlaying().elapsed;
    const QString line = store.currentLyricLine();
    if (line.startsWith(QLatin1String("at ")))
        r.lineStart = line.mid(3).toInt();
    return r;
}

// A player reports its position only when asked, while playing too. The time the
// card shows and the lyric line keep up with it over ten seconds of playing,
// through a pause and a resumption, and after a seek back and one forward.
TEST_F(MprisNowPlaying, ShownTimeAndLyricLineKeepUpWithThePlayer)
{
    LoopbackHttpServer lyricServices; // every lookup but the player's own lyrics finds nothing
    const QUrl base = lyricServices.baseUrl();
    storeOptions.lyrics.endpoints = {base, base, base, base, base};
    // A line every two seconds, each named by its start.
    QString lyrics;
    for (int at = 0; at < 200; at += 2)
        lyrics += QStringLiteral("[%1:%2.00]at %3\n")
                      .arg(at / 60, 2, 10, QLatin1Char('0'))
                      .arg(at % 60, 2, 10, QLatin1Char('0'))
                      .arg(at);
    FakeMprisPlayer vlc(QStringLiteral("vlc"), QStringLiteral("vlc"));
    ASSERT_TRUE(vlc.isReady());
    ASSERT_TRUE(vlc.setSungTrack(QStringLiteral("Song"), 200'000'000, lyrics));
    ASSERT_TRUE(vlc.setRunning(true));
    ASSERT_TRUE(vlc.setPosition(20'000'000));
    ASSERT_TRUE(vlc.setStatus(QStringLiteral("Playing")));
    startStore();
    store->startPolling(2000); // as the application polls
    const Mpris::MprisBus bus;

    auto inStep = [&](const Reading &r) {
        const double within = 1 + r.reading;
        return std::abs(r.shown - r.player) < within && std::abs(r.clock - r.player) < within &&
               (!store->nowPlaying().isPlaying || r.lineStart >= 0);
    };
    // Reads four times a second for `ms`: every reading in step, the line within a
    // second of the player. Returns the readings that were not.
    auto keepsUp = [&](int ms, QList<int> *lines = nullptr) {
        QStringList faults;
        QElapsedTimer since;
        since.start();
        for (qint64 next = 0; next < ms; next += 250) {
            spinUntil([&] { return since.elapsed() >= next; }, ms + 1000);
            const Reading r = readTogether(bus, *store);
            const bool lineFits = r.lineStart >= 0 && r.lineStart <= r.player + 1 + r.reading &&
                                  r.lineStart + 2 > r.player - 1 - r.reading;
            if (!inStep(r) || !lineFits)
                faults << QStringLiteral("%1 ms: player %2 (read in %3 s), clock %4, shown %5, line at %6")
                              .arg(since.elapsed())
                              .arg(r.player)
                              .arg(r.reading)
                              .arg(r.clock)
                              .arg(r.shown)
                              .arg(r.lineStart);
            if (lines)
                lines->append(r.lineStart);
        }
        return faults.join(QLatin1Char('\n'));
    };
    auto settlesWithin = [&](int ms) { return spinUntil([&] { return inStep(readTogether(bus, *store)); }, ms); };

    ASSERT_TRUE(spinUntil([&] { return store->hasLyrics() && !store->currentLyricLine().isEmpty(); }, kWaitMs));
    QList<int> lines;
    EXPECT_EQ(keepsUp(10'000, &lines), QString());
    EXPECT_GE(lines.last(), lines.first() + 8) << "the line moves on with the playing";

    ASSERT_TRUE(vlc.setStatus(QStringLiteral("Paused")));
    ASSERT_TRUE(spinUntil([&] { return !store->nowPlaying().isPlaying; }, kWaitMs));
    EXPECT_EQ(keepsUp(1000), QString()) << "paused";
    ASSERT_TRUE(vlc.setStatus(QStringLiteral("Playing")));
    ASSERT_TRUE(spinUntil([&] { return store->nowPlaying().isPlaying; }, kWaitMs));
    EXPECT_EQ(keepsUp(2500), QString()) << "resumed";

    for (const qint64 seekTo : {6'000'000LL, 150'000'000LL}) {
        ASSERT_TRUE(vlc.setPosition(seekTo));
        EXPECT_TRUE(settlesWithin(3000)) << "seek to " << seekTo;
        EXPECT_EQ(keepsUp(2500), QString()) << "after the seek to " << seekTo;
    }
}

} // namespace
