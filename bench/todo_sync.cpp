// One sync pass over 1,000 reminders and 1,000 todos on iCalendar folders: the
// first pass (every todo gets a reminder, the scheduled ones an event, every
// reminder becomes a todo) and a pass with nothing to do. Counters: the files
// written and the GUI thread's longest stall between two event-loop turns (the
// scan and the writes run on the pool; the GUI thread only decides and links).
#include "Foundation/Runtime/Clock.h"
#include "Models/DayKey.h"
#include "Platform/Calendars/VdirCalendarBackend.h"
#include "Platform/Preferences/PreferencesDomain.h"
#include "Stores/TodoStore.h"
#include "Stores/TodoSyncService.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/stat.h>

namespace {

constexpr int kItems = 1'000;

// The member order matters. The temporary folder comes first because the preferences and the
// backend take their paths from it, and it is destroyed last, after everything that was built on
// those paths. The service comes last, so it goes before the store and the domain it was given.
struct Fixture {
    QTemporaryDir dir;
    PreferencesDomain domain{dir.filePath(QStringLiteral("prefs"))};
    std::shared_ptr<VdirCalendarBackend> backend =
        std::make_shared<VdirCalendarBackend>(dir.filePath(QStringLiteral("calendars")));
    TodoStore store{domain, TodoStore::kStorageKey, Clock::system()};
    std::unique_ptr<TodoSyncService> service;

    Fixture()
    {
        backend->requestAccess();
        const QDate today = QDate::currentDate();
        for (int i = 0; i < kItems; ++i) {
            ReminderRecord r;
            r.listTitle = VdirCalendarBackend::kDefaultTitle;
            r.title = QStringLiteral("外部提醒 %1").arg(i);
            // Every fourth reminder is completed, 250 in all. These all have even indexes, so each
            // of them also gets a due day below.
            r.isCompleted = i % 4 == 0;
            r.priority = i % 5;
            // Even indexes get a due day, and those also divisible by 3 get the second value.
            // Index 6 is due in 6 days with 540, index 2 in 2 days without it, and index 3 has no
            // due at all.
            if (i % 2 == 0)
                r.due = CalendarDue{today.addDays(i % 30), i % 3 == 0 ? std::optional<int>(540) : std::nullopt};
            backend->createReminder(r);
            // The schedule kind cycles through 0, 1 and 2, and the last argument is set only for
            // kind 2. Index 5 gives kind 2 with 600; index 7 gives kind 1 without it, and is
            // important.
            store.add(QStringLiteral("本地任务 %1").arg(i), DayKey::of(today.addDays(i % 30)),
                      i % 7 == 0 ? TodoPriority::important : TodoPriority::normal, static_cast<TodoScheduleKind>(i % 3),
                      i % 3 == 2 ? std::optional<qint64>(600) : std::nullopt);
        }
        // Built after the loop, so the items are created before any service is attached to the
        // store and the backend.
        service =
            std::make_unique<TodoSyncService>(domain, TodoSyncService::kHandlingKey, TodoSyncService::kReminderListKey,
                                              TodoSyncService::kCalendarNameKey, Clock::system(), backend);
    }

    [[nodiscard]] QHash<QString, qint64> mtimes() const
    {
        QHash<QString, qint64> out;
        QDirIterator it(backend->root(), {QStringLiteral("*.ics")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            struct stat st {};
            ::stat(QFile::encodeName(path).constData(), &st);
            // Seconds are widened to 64 bits before the multiplication. The nanoseconds are kept
            // so that two writes within one second still differ: 5 s and 20 ns become
            // 5,000,000,020.
            out.insert(path, qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec);
        }
        return out;
    }

    // Runs one pass; returns the longest stall in ms.
    double pass()
    {
        QEventLoop loop;
        QElapsedTimer sinceTick;
        double longest = 0;
        QTimer ticker;
        // A zero interval fires on each turn of the event loop, so the time between two timeouts
        // is how long the GUI thread was held up.
        ticker.setInterval(0);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longest = std::max(longest, double(sinceTick.nsecsElapsed()) / 1e6);
            sinceTick.restart();
        });
        // Started before syncOnce, so the work that call does on this thread counts towards the
        // first gap.
        sinceTick.start();
        ticker.start();
        service->syncOnce(store, [&](const SyncResult &) { loop.quit(); });
        // If the pass has already ended inside syncOnce, its quit came before the loop ran and has
        // no effect, so entering the loop would wait for good.
        if (service->isSyncing())
            loop.exec();
        return longest;
    }
};

// Counts the files that are new or whose time changed; deleted files are not counted. With a:5 and
// b:7 before, and a:5, b:9 and c:3 after, the result is 2, since the missing c reads as -1.
qint64 written(const QHash<QString, qint64> &before, const QHash<QString, qint64> &after)
{
    qint64 n = 0;
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        n += before.value(it.key(), -1) != it.value() ? 1 : 0;
    return n;
}

void BM_FirstPass(benchmark::State &state)
{
    double stall = 0, files = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration needs its own folders, because a second pass over the same ones would
        // find the work done. Building and deleting them happens while timing is paused.
        auto f = std::make_unique<Fixture>();
        const auto before = f->mtimes();
        state.ResumeTiming();
        const double longest = f->pass();
        state.PauseTiming();
        stall = std::max(stall, longest);
        files += double(written(before, f->mtimes()));
        f.reset();
        state.ResumeTiming();
    }
    // The sum is divided by the number of iterations, while the stall below stays the worst of
    // them all.
    state.counters["files_written"] = benchmark::Counter(files, benchmark::Counter::kAvgIterations);
    state.counters["longest_gui_stall_ms"] = stall;
}
BENCHMARK(BM_FirstPass)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UnchangedPass(benchmark::State &state)
{
    Fixture f;
    // This pass does the initial linking and writing before the measured loop starts.
    f.pass();
    double stall = 0, files = 0;
    for (auto _ : state) {
        const auto before = f.mtimes();
        const double longest = f.pass();
        state.PauseTiming();
        stall = std::max(stall, longest);
        files += double(written(before, f.mtimes()));
        state.ResumeTiming();
    }
    state.counters["files_written"] = benchmark::Counter(files, benchmark::Counter::kAvgIterations);
    state.counters["longest_gui_stall_ms"] = stall;
}
BENCHMARK(BM_UnchangedPass)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    // The event loop and the timer in each pass need an application object, so it is created
    // before the benchmarks run.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
