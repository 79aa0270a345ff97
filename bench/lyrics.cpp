// Lyric parsing, the 4 Hz lyric tick and the time to the first shown line.
#include "Foundation/Logging/TulnLog.h"
#include "Services/Lyrics/LRCParser.h"
#include "Services/Lyrics/NowPlayingLyrics.h"
#include "Services/Lyrics/YRCParser.h"

#include "support/LoopbackHttpServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

namespace {

// Line i is stamped with i seconds, and the fraction is i % 100, so the stamps rise with every
// line: i = 75 gives [01:15.75], and the last of 500 lines gives [08:19.99].
QString lrcText(int lines)
{
    QString text = QStringLiteral("[ar:Band]\n[ti:Song]\n");
    for (int i = 0; i < lines; ++i)
        text += QStringLiteral("[%1:%2.%3]Line number %4 of the song\n")
                    .arg(i / 60, 2, 10, QLatin1Char('0'))
                    .arg(i % 60, 2, 10, QLatin1Char('0'))
                    .arg(i % 100, 2, 10, QLatin1Char('0'))
                    .arg(i);
    return text;
}

// Lines start 3000 apart and last 2800, so they never overlap. Word w starts 450 * w into its line
// and lasts 400: the sixth begins at 2250 and ends at 2650, still inside the line.
QString wordTimedText(int lines)
{
    QString text;
    for (int i = 0; i < lines; ++i) {
        const int start = i * 3000;
        text += QStringLiteral("[%1,2800]").arg(start);
        for (int w = 0; w < 6; ++w)
            text += QStringLiteral("(%1,400,0)word%2 ").arg(start + w * 450).arg(w);
        text += QLatin1Char('\n');
    }
    return text;
}

void BM_ParseLRC500(benchmark::State &state)
{
    // Built before the loop so that only the parse is timed.
    const QString text = lrcText(500);
    for (auto _ : state)
        benchmark::DoNotOptimize(LRCParser::parse(text));
}
BENCHMARK(BM_ParseLRC500)->Unit(benchmark::kMillisecond);

void BM_ParseWordTimed500(benchmark::State &state)
{
    const QString text = wordTimedText(500);
    for (auto _ : state)
        benchmark::DoNotOptimize(YRCParser::parse(text));
}
BENCHMARK(BM_ParseWordTimed500)->Unit(benchmark::kMillisecond);

// Keeps in plain fields what the lyrics code publishes. displayElapsed ignores the date it is
// given and returns position, so a benchmark moves playback by hand, independent of real time.
struct BenchHost : NowPlayingLyricsHost {
    double position = 0;
    double elapsed = 0;
    QString line;
    bool isIdle() const override { return false; }
    double displayElapsed(const QDateTime &) const override { return position; }
    double publishedElapsed() const override { return elapsed; }
    void setPublishedElapsed(double seconds) override { elapsed = seconds; }
    QString publishedLyricLine() const override { return line; }
    void setPublishedLyricLine(const QString &text) override { line = text; }
};

// Runs the event loop until done() holds or ten seconds have passed. It polls without sleeping, so
// a result is noticed promptly at the cost of a busy core. The closing done() lets a condition met
// in the very last pass still count as success.
bool spinUntil(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return done();
}

// One tick on the GUI thread with 500 lines loaded, the position moving on by a
// quarter second each time (the worst case: a new line and new rows every tick).
void BM_LyricTick500Lines(benchmark::State &state)
{
    // Declared before lyrics, which is built on it, so it is destroyed after it.
    BenchHost host;
    NowPlayingLyrics::Options options;
    options.tickIntervalMs = 0;
    NowPlayingLyrics lyrics(host, options);
    const LyricsRequest request{"Song", "Band", "", 600, "mediaremote", std::nullopt, lrcText(500)};
    lyrics.fetchLyricsIfNeeded("org.player", request);
    // Loading finishes here, outside the timed loop.
    if (!spinUntil([&] { return lyrics.hasLyrics(); })) {
        state.SkipWithError("lyrics did not load");
        return;
    }
    for (auto _ : state) {
        host.position += 0.25;
        // The last lyric is stamped 499.99 s, so playback starts over once it has passed 500 and
        // keeps moving through the loaded lines.
        if (host.position > 500)
            host.position = 0;
        lyrics.tickLyricProgress();
    }
}
BENCHMARK(BM_LyricTick500Lines)->Unit(benchmark::kMicrosecond);

// From a track change to the first line shown, with a NetEase player and the
// services on a loopback server (search, then word-timed lyrics).
void BM_TimeToFirstLine(benchmark::State &state)
{
    LoopbackHttpServer server;
    server.route("/api/cloudsearch/pc", LoopbackHttpServer::json("lyrics/netease/search.json"));
    server.route("/api/song/lyric/v1", LoopbackHttpServer::json("lyrics/netease/lyric_yrc.json"));
    BenchHost host;
    host.position = 1.5;
    NowPlayingLyrics::Options options;
    options.tickIntervalMs = 0;
    const QUrl base = server.baseUrl();
    // All five endpoints lead to the loopback server, so lookups through them need no outside
    // network.
    options.endpoints = {base, base, base, base, base};
    NowPlayingLyrics lyrics(host, options);
    int round = 0;
    for (auto _ : state) {
        // The counter in the title makes each round a different track.
        const LyricsRequest request{
            QStringLiteral("Song Name %1").arg(round++), "The Band",  "Live", 215, "mediaremote",
            QStringLiteral("com.netease.163music"),      std::nullopt};
        lyrics.fetchLyricsIfNeeded("com.netease.163music", request);
        // From the second round on, this measures a load only if the fetch has cleared the line of
        // the round before.
        if (!spinUntil([&] { return !lyrics.currentLyricLine().isEmpty(); })) {
            state.SkipWithError("no line shown");
            return;
        }
    }
}
BENCHMARK(BM_TimeToFirstLine)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The event loop that spinUntil drives needs the application object, so it comes before any
    // benchmark runs.
    QCoreApplication app(argc, argv);
    // Every lookup logs its line ("Lyrics loaded"); thousands of iterations would
    // bury the results. Warnings still show.
    TulnLog::lyrics().setLogLevel(LogLevel::warning);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
