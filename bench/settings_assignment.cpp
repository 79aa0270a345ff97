// Cost of assigning a setting when the preferences file is large (1 MB: todos
// and chat sessions share the file), and proof that a burst of assignments in
// one event-loop turn (a slider drag) rewrites the file once, not per value.
#include "Platform/LaunchAtLogin/LaunchAtLogin.h"
#include "Platform/Preferences/PreferencesDomain.h"
#include "Stores/AppSettings.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

struct Fixture {
    QTemporaryDir dir;
    QTemporaryDir standardDir;
    PreferencesDomain domain{dir.path()};
    PreferencesDomain standard{standardDir.path()};
    LaunchAtLogin launchAtLogin{standardDir.filePath(QStringLiteral("autostart"))};
    std::unique_ptr<AppSettings> settings;
    int inotify = -1;

    Fixture()
    {
        // About 1 MB of other stores' data: 200 records of 5 kB.
        QVariantList records;
        for (int i = 0; i < 200; ++i)
            records.append(QString(5000, QChar(u'a' + i % 26)));
        domain.set(QStringLiteral("tulnar.todos"), records);
        domain.flush();
        settings = std::make_unique<AppSettings>(domain, AppSettings::defaultPrefix,
                                                 AppSettingsEnvironment{&standard, &Clock::system(), &launchAtLogin});
        inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        inotify_add_watch(inotify, QFile::encodeName(dir.path()).constData(), IN_MOVED_TO | IN_CLOSE_WRITE);
        waitForWrites();
    }
    ~Fixture() { ::close(inotify); }

    // Runs the turn's queued work, then waits until the file holds everything.
    void waitForWrites()
    {
        QCoreApplication::processEvents();
        domain.flush();
    }

    // Ends the turn and waits for the writer thread to replace the file, as the
    // application would. Returns the replacements seen (expected: one).
    int endTurnAndWaitForWrite()
    {
        QCoreApplication::processEvents();
        int writes = 0;
        while (writes == 0) {
            pollfd fd{inotify, POLLIN, 0};
            if (::poll(&fd, 1, 5000) <= 0)
                return writes;
            writes += fileWrites();
        }
        return writes;
    }

    // Replacements of preferences.json seen since the last call.
    int fileWrites()
    {
        alignas(inotify_event) char buffer[4096];
        int writes = 0;
        for (;;) {
            const ssize_t n = ::read(inotify, buffer, sizeof buffer);
            if (n <= 0)
                return writes;
            for (char *p = buffer; p < buffer + n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(p);
                if ((event->mask & IN_MOVED_TO) && event->len && qstrcmp(event->name, "preferences.json") == 0)
                    ++writes;
                p += sizeof(inotify_event) + event->len;
            }
        }
    }
};

// What the GUI thread pays for one assignment (the file is written later, off the GUI thread).
void BM_AssignmentOnGuiThread(benchmark::State &state)
{
    Fixture f;
    double value = 0;
    for (auto _ : state)
        f.settings->setHoverDelay(value += 0.001);
    f.waitForWrites();
}
BENCHMARK(BM_AssignmentOnGuiThread);

// One assignment in its own turn, until the writer thread has replaced the 1 MB file.
void BM_AssignmentUntilWritten(benchmark::State &state)
{
    Fixture f;
    f.fileWrites();
    double value = 0;
    int writes = 0;
    for (auto _ : state) {
        f.settings->setHoverDelay(value += 0.001);
        writes += f.endTurnAndWaitForWrite();
    }
    state.counters["file_writes_per_turn"] = benchmark::Counter(writes, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AssignmentUntilWritten)->Unit(benchmark::kMillisecond);

// A slider drag: many assignments in one turn, then the file is written.
void BM_SliderDragOneTurn(benchmark::State &state)
{
    Fixture f;
    f.fileWrites();
    const int assignments = int(state.range(0));
    double value = 0;
    int writes = 0;
    for (auto _ : state) {
        for (int i = 0; i < assignments; ++i)
            f.settings->setIslandWidthOffset(value += 0.5);
        writes += f.endTurnAndWaitForWrite();
    }
    state.counters["file_writes_per_turn"] = benchmark::Counter(writes, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SliderDragOneTurn)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
