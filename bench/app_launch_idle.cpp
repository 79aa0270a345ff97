// The whole application, measured from outside: the real corvane binary on a
// private X display (Xvfb + openbox) and a private session bus, with fresh
// config and runtime folders and reduced motion. Nothing in the product helps.
//   StartToFirstIslandFrame  fork of corvane to the first damage of its mapped island window
//                            (map_ms: to the map itself); one launch per repetition, with the
//                            font and shader caches of earlier launches (warm_cache:1) or none
//   IdleCollapsed            CPU of corvane and its helper processes over 60 s with the island
//                            collapsed, after 5 s of settling (target < 0.5 % of one core);
//                            (cpu_percent from /proc ticks, run_percent from schedstat);
//                            wake-ups of all their threads and redraws of the island window
//   IdleCollapsedPlaying     the same with an MPRIS player playing
// CORVANE_BENCH_IDLE_SECONDS shortens or lengthens the idle window; CORVANE_BENCH_APP
// runs another corvane binary (a build to compare with).

#include "support/FakeMprisPlayer.h"
#include "support/PrivateSessionBus.h"
#include "support/XvfbSession.h"

#include "AppWindowWatcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

XvfbSession *session = nullptr;

// Caches (fonts, shaders) that outlive a launch, as a returning user has them.
QString sharedCacheHome()
{
    static QTemporaryDir dir;
    return dir.path();
}

// One corvane process with config and runtime folders of its own, and its
// own cache folder unless it shares sharedCacheHome(); stopped (SIGTERM) when
// destroyed.
struct Corvane {
    explicit Corvane(bool warmCache = true)
        : cacheHome(warmCache ? sharedCacheHome() : home.filePath(QStringLiteral("cache")))
    {
        for (const char *dir : {"config", "cache", "run"})
            QDir(home.path()).mkpath(QString::fromLatin1(dir));
        QFile::setPermissions(home.filePath(QStringLiteral("run")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ~Corvane()
    {
        if (pid > 0)
            session->stopChild(pid);
    }
    Corvane(const Corvane &) = delete;
    Corvane &operator=(const Corvane &) = delete;

    double launch()
    {
        const QStringList env{QStringLiteral("XDG_CONFIG_HOME=") + home.filePath(QStringLiteral("config")),
                              QStringLiteral("XDG_CACHE_HOME=") + cacheHome,
                              QStringLiteral("XDG_RUNTIME_DIR=") + home.filePath(QStringLiteral("run")),
                              QStringLiteral("CORVANE_REDUCE_MOTION=1"), QStringLiteral("QT_QPA_PLATFORM=xcb")};
        const double start = monotonicMs();
        pid = session->spawn(qEnvironmentVariable("CORVANE_BENCH_APP", QStringLiteral(CORVANE_APP_BINARY)), {}, env);
        return start;
    }

    QTemporaryDir home;
    QString cacheHome;
    pid_t pid = -1;
};

// Launches corvane and waits for its island's first frame. Returns the launch
// time, or none (with the benchmark marked failed) when no frame came.
std::optional<double> launchToFirstFrame(benchmark::State &state, Corvane &app, AppWindowWatcher &watcher)
{
    if (!watcher.ok()) {
        state.SkipWithError("no X connection with the DAMAGE extension");
        return std::nullopt;
    }
    const double start = app.launch();
    watcher.watchPid(app.pid);
    if (app.pid <= 0 || !watcher.runUntil([&] { return watcher.firstFrameAt().has_value(); }, start + 30'000)) {
        state.SkipWithError("the island never drew a frame");
        return std::nullopt;
    }
    return start;
}

// state.range(0): 1 shares the cache folder with earlier launches, 0 starts
// with an empty one (the first launch after installation).
void StartToFirstIslandFrame(benchmark::State &state)
{
    const bool warmCache = state.range(0) == 1;
    static bool warmedUp = false;
    if (warmCache && !warmedUp) {
        Corvane app;
        AppWindowWatcher watcher(session->display());
        launchToFirstFrame(state, app, watcher);
        warmedUp = true;
    }
    for (auto _ : state) {
        Corvane app(warmCache);
        AppWindowWatcher watcher(session->display());
        const auto start = launchToFirstFrame(state, app, watcher);
        if (!start)
            break;
        state.SetIterationTime((*watcher.firstFrameAt() - *start) / 1e3);
        state.counters["map_ms"] = *watcher.mappedAt() - *start;
    }
}

// Process identifiers of pid and everything below it.
QList<pid_t> processTree(pid_t root)
{
    QHash<pid_t, QList<pid_t>> children;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        const pid_t pid = entry.toInt(&isPid);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!isPid || !stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1)
            children[pid_t(fields.at(1).toInt())].append(pid);
    }
    QList<pid_t> tree{root};
    for (qsizetype i = 0; i < tree.size(); ++i)
        tree += children.value(tree.at(i));
    return tree;
}

struct Usage {
    double appSeconds = 0;    // corvane itself, and helpers it has already reaped
    double helperSeconds = 0; // its live descendants
    qint64 wakeups = 0;       // context switches of every thread of all of them
    // Time on a CPU of each live thread, to the nanosecond (schedstat); the tick
    // counts above are sampled at 100 Hz and scatter over a quiet minute.
    QHash<QString, double> runSeconds;
};

// CPU time the threads alive at the end spent since the start (a thread that
// ended meanwhile takes its share with it; a new one counts from zero).
double runSecondsBetween(const Usage &before, const Usage &after)
{
    double seconds = 0;
    for (auto it = after.runSeconds.cbegin(); it != after.runSeconds.cend(); ++it)
        seconds += it.value() - before.runSeconds.value(it.key(), 0);
    return seconds;
}

Usage usage(pid_t root)
{
    Usage result;
    const double hz = double(sysconf(_SC_CLK_TCK));
    for (const pid_t pid : processTree(root)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const QList<QByteArray> f = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (f.size() < 15)
            continue;
        // utime stime cutime cstime
        const double seconds =
            double(f.at(11).toLongLong() + f.at(12).toLongLong() + f.at(13).toLongLong() + f.at(14).toLongLong()) / hz;
        (pid == root ? result.appSeconds : result.helperSeconds) += seconds;
        const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
        for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile status(tasks + QLatin1Char('/') + task + QStringLiteral("/status"));
            if (status.open(QIODevice::ReadOnly))
                for (const QByteArray &line : status.readAll().split('\n'))
                    if (line.contains("ctxt_switches:"))
                        result.wakeups += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
            QFile schedstat(tasks + QLatin1Char('/') + task + QStringLiteral("/schedstat"));
            if (schedstat.open(QIODevice::ReadOnly))
                result.runSeconds[QString::number(pid) + QLatin1Char('/') + task] =
                    double(schedstat.readAll().split(' ').first().toLongLong()) / 1e9;
        }
    }
    return result;
}

int idleSeconds()
{
    const int fromEnv = qEnvironmentVariableIntValue("CORVANE_BENCH_IDLE_SECONDS");
    return fromEnv > 0 ? fromEnv : 60;
}

void measureIdle(benchmark::State &state, bool withPlayer)
{
    std::unique_ptr<FakeMprisPlayer> player;
    if (withPlayer) {
        player = std::make_unique<FakeMprisPlayer>(QStringLiteral("vlc"), QStringLiteral("vlc"));
        player->setTrack(QStringLiteral("Song"), QStringLiteral("Band"), QStringLiteral("Live"), 600'000'000);
        player->setStatus(QStringLiteral("Playing"));
    }
    for (auto _ : state) {
        Corvane app;
        AppWindowWatcher watcher(session->display());
        if (!launchToFirstFrame(state, app, watcher))
            break;
        // Start-up, the first polls and the deferred warm-up are not idle time.
        watcher.runUntil([] { return false; }, monotonicMs() + 5000);
        const int framesBefore = watcher.frames();
        const Usage before = usage(app.pid);
        const double start = monotonicMs();
        watcher.runUntil([] { return false; }, start + idleSeconds() * 1000.0);
        const double seconds = (monotonicMs() - start) / 1e3;
        const Usage after = usage(app.pid);
        state.SetIterationTime(seconds);
        state.counters["cpu_percent"] =
            100.0 * (after.appSeconds + after.helperSeconds - before.appSeconds - before.helperSeconds) / seconds;
        state.counters["app_percent"] = 100.0 * (after.appSeconds - before.appSeconds) / seconds;
        state.counters["run_percent"] = 100.0 * runSecondsBetween(before, after) / seconds;
        state.counters["wakeups_per_s"] = double(after.wakeups - before.wakeups) / seconds;
        state.counters["island_frames"] = watcher.frames() - framesBefore;
    }
}

void IdleCollapsed(benchmark::State &state)
{
    measureIdle(state, false);
}

void IdleCollapsedPlaying(benchmark::State &state)
{
    measureIdle(state, true);
}

} // namespace

BENCHMARK(StartToFirstIslandFrame)
    ->ArgName("warm_cache")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("p90",
                        [](const std::vector<double> &v) {
                            std::vector<double> sorted = v;
                            std::sort(sorted.begin(), sorted.end());
                            return sorted[std::min(sorted.size() - 1, size_t(double(sorted.size()) * 0.9))];
                        })
    ->Unit(benchmark::kMillisecond);
BENCHMARK(IdleCollapsed)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(IdleCollapsedPlaying)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (!PrivateSessionBus::ensure()) {
        std::fprintf(stderr, "no dbus-daemon: cannot start a private session bus\n");
        return 1;
    }
    auto display = XvfbSession::start();
    if (!display) {
        std::fprintf(stderr, "cannot start Xvfb with openbox\n");
        return 1;
    }
    session = display.get();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
