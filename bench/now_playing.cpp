// Now playing over MPRIS, measured as a whole: a private session bus, a
// scriptable player, the real helper process and the store with its default
// two-second poll.
//   PlayerChangeToPublishedRecord  latency from a player's change to the store's record
//   IdleWithoutPlayer / IdleWithPlayingPlayer  CPU of the application and the helper, % of one core
//   SpawnsWhileNothingPlays        helper processes started per minute once the listener runs

#include "Services/Music/FallbackMusicProvider.h"
#include "Services/Music/MusicNowPlayingStore.h"
#include "support/EventLoop.h"
#include "support/FakeMprisPlayer.h"
#include "support/PrivateSessionBus.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

namespace {

BridgePaths bridgePaths()
{
    BridgePaths paths;
    paths.script = QStringLiteral(CORVANE_BRIDGE_SCRIPT);
    paths.helper = QStringLiteral(CORVANE_BRIDGE_HELPER);
    return paths;
}

struct NowPlaying {
    explicit NowPlaying(BridgePaths paths = bridgePaths(), int pollMs = 2000)
    {
        QuorvelBridgeClient::Options options;
        options.paths = std::move(paths);
        client = std::make_unique<QuorvelBridgeClient>(options);
        MusicNowPlayingStore::Options storeOptions;
        storeOptions.pollIntervalMs = pollMs;
        store =
            std::make_unique<MusicNowPlayingStore>(std::make_shared<FallbackMusicProvider>(client.get()), storeOptions);
        store->installAccessRule([] { return MusicSourceAccess::defaultAccess(); });
    }
    std::unique_ptr<QuorvelBridgeClient> client;
    std::unique_ptr<MusicNowPlayingStore> store;
};

// Lets the event loop run for a while without spinning, so the measurement
// itself costs no CPU.
void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// CPU seconds of this process and of our running helper children.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    double seconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    const long ticks = sysconf(_SC_CLK_TCK);
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const qsizetype close = text.lastIndexOf(')');
        if (close < 0 || !text.mid(0, close).contains("(quorvel-bridge"))
            continue;
        const QList<QByteArray> fields = text.mid(close + 2).split(' ');
        if (fields.size() > 12 && fields.at(1).toLongLong() == getpid())
            seconds += double(fields.at(11).toLongLong() + fields.at(12).toLongLong()) / double(ticks);
    }
    return seconds;
}

void measureIdle(benchmark::State &state, bool withPlayer)
{
    std::unique_ptr<FakeMprisPlayer> player;
    if (withPlayer) {
        player = std::make_unique<FakeMprisPlayer>(QStringLiteral("vlc"), QStringLiteral("vlc"));
        player->setTrack(QStringLiteral("Song"), QStringLiteral("Band"), QStringLiteral("Live"), 200'000'000);
        player->setStatus(QStringLiteral("Playing"));
    }
    NowPlaying nowPlaying;
    spinUntil([&] { return nowPlaying.client->cachedNowPlaying().has_value() == withPlayer; }, 3000);
    runFor(1000); // the helper's own start-up is not idle time
    for (auto _ : state) {
        const double cpuBefore = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        runFor(10'000);
        state.counters["cpu_percent"] = 100.0 * (cpuSeconds() - cpuBefore) / (double(wall.elapsed()) / 1000.0);
    }
}

void IdleWithoutPlayer(benchmark::State &state)
{
    measureIdle(state, false);
}

void IdleWithPlayingPlayer(benchmark::State &state)
{
    measureIdle(state, true);
}

void PlayerChangeToPublishedRecord(benchmark::State &state)
{
    FakeMprisPlayer player(QStringLiteral("vlc"), QStringLiteral("vlc"));
    player.setTrack(QStringLiteral("Track 0"), QStringLiteral("Band"), QStringLiteral("Live"), 200'000'000);
    player.setStatus(QStringLiteral("Playing"));
    NowPlaying nowPlaying;
    spinUntil([&] { return nowPlaying.store->hasLiveSource(); });
    int track = 0;
    for (auto _ : state) {
        const QString title = QStringLiteral("Track %1").arg(++track);
        QElapsedTimer timer;
        timer.start();
        player.setTrack(title, QStringLiteral("Band"), QStringLiteral("Live"), 200'000'000);
        if (!spinUntil([&] { return nowPlaying.store->nowPlaying().title == title; }))
            state.SkipWithError("the change never reached the store");
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}

void SpawnsWhileNothingPlays(benchmark::State &state)
{
    // Every helper start goes through this interpreter, which notes it first.
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("spawns.log"));
    const QString counter = dir.filePath(QStringLiteral("perl"));
    QFile script(counter);
    script.open(QIODevice::WriteOnly);
    script.write(QStringLiteral("#!/bin/sh\necho x >> '%1'\nexec /usr/bin/perl \"$@\"\n").arg(log).toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    BridgePaths paths = bridgePaths();
    paths.interpreter = counter;

    auto spawns = [&] {
        QFile file(log);
        return file.open(QIODevice::ReadOnly) ? file.readAll().count('\n') : 0;
    };
    constexpr int pollMs = 100; // many polls in a short window
    NowPlaying nowPlaying(paths, pollMs);
    runFor(1000); // listener up and answered NIL
    for (auto _ : state) {
        const qsizetype before = spawns();
        QElapsedTimer wall;
        wall.start();
        runFor(5000);
        const double polls = double(wall.elapsed()) / pollMs;
        // Scaled to the real two-second poll: 30 polls a minute.
        state.counters["spawns_per_minute"] = double(spawns() - before) / polls * 30.0;
        state.counters["polls"] = polls;
    }
}

} // namespace

BENCHMARK(PlayerChangeToPublishedRecord)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(IdleWithoutPlayer)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(IdleWithPlayingPlayer)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(SpawnsWhileNothingPlays)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (!PrivateSessionBus::ensure()) {
        std::fprintf(stderr, "no dbus-daemon: cannot start a private session bus\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
