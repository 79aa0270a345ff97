// The todo store with 10,000 todos: what one toggle costs the GUI thread (the
// list is encoded on the pool, once per event-loop turn), what encoding the whole
// list would cost if it ran on the GUI thread, and building the island sections.
#include "Foundation/Runtime/BackgroundWork.h"
#include "Foundation/Runtime/Clock.h"
#include "Models/DayKey.h"
#include "Platform/Preferences/PreferencesDomain.h"
#include "Stores/StoredArray.h"
#include "Stores/TodoStore.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

constexpr int kTodos = 10'000;
// The toggles time only the GUI thread's part of each iteration, so Google
// Benchmark would grow their iteration count towards its minimum time while
// every iteration also waits for the pool's encoding: they run a fixed count.
constexpr int kToggleIterations = 30;

// A year of todos around today: most of the past done, some overdue, a few
// dozen on each day, some with steps and repeat rules.
QList<TodoItem> yearOfTodos()
{
    QList<TodoItem> out;
    const QDate today = QDate::currentDate();
    for (int i = 0; i < kTodos; ++i) {
        TodoItem t;
        const int dayOffset = (i % 365) - 300;
        t.title = QStringLiteral("任务 %1 回复邮件并整理本周的评审材料").arg(i);
        t.dayKey = DayKey::of(today.addDays(dayOffset));
        t.isDone = dayOffset < 0 && i % 10 != 0;
        t.createdAt = QDateTime::currentDateTimeUtc().addSecs(-i * 600);
        t.priority = i % 7 == 0 ? TodoPriority::important : TodoPriority::normal;
        t.scheduleKind = static_cast<TodoScheduleKind>(i % 3);
        if (t.scheduleKind == TodoScheduleKind::timed)
            t.dueMinuteOfDay = (i * 37) % 1440;
        t.sortOrder = i / 365;
        if (i % 5 == 0)
            t.checklist = {{QUuid::createUuid(), QStringLiteral("第一步"), i % 2 == 0},
                           {QUuid::createUuid(), QStringLiteral("第二步"), false}};
        if (i % 50 == 0)
            t.repeatRule = TodoRepeatRule::weekly;
        out.append(t);
    }
    return out;
}

struct Fixture {
    QTemporaryDir dir;
    PreferencesDomain domain{dir.path()};
    std::unique_ptr<TodoStore> store;

    Fixture()
    {
        domain.set(TodoStore::kStorageKey, StoredArray::encode(yearOfTodos()));
        store = std::make_unique<TodoStore>(domain, TodoStore::kStorageKey, Clock::system());
    }

    // Ends the turn and waits, without spinning, until the list is in the domain.
    void endTurnAndWaitForStore()
    {
        if (!store->hasPendingWrite())
            return;
        QEventLoop loop;
        QObject::connect(store.get(), &TodoStore::stored, &loop, &QEventLoop::quit);
        loop.exec();
    }
};

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// The toggle itself: find, complete or reopen, publish, queue the write.
void BM_ToggleInTurn(benchmark::State &state)
{
    Fixture f;
    const QUuid id = f.store->items()[kTodos / 2 + 1].id;
    for (auto _ : state) {
        f.store->toggleDone(id);
        state.PauseTiming();
        f.endTurnAndWaitForStore();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ToggleInTurn)->Unit(benchmark::kMillisecond)->Iterations(kToggleIterations);

// The worst case: a toggle while the pool still encodes the previous list, so
// the list is copied before it changes.
void BM_ToggleWhileEncoding(benchmark::State &state)
{
    Fixture f;
    const QUuid id = f.store->items()[kTodos / 2 + 1].id;
    for (auto _ : state) {
        state.PauseTiming();
        f.store->toggleDone(id);
        QCoreApplication::processEvents(); // the list goes to the pool
        state.ResumeTiming();
        f.store->toggleDone(id);
        state.PauseTiming();
        f.endTurnAndWaitForStore();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ToggleWhileEncoding)->Unit(benchmark::kMillisecond)->Iterations(kToggleIterations);

double processCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Everything one toggle costs until the list is in the preferences domain: the
// toggle, handing the list to the pool, encoding it there and storing the result.
// gui_thread_ms is the GUI thread's CPU, all_threads_ms the process's (the pool's
// encoding included). The first encoding after loading encodes every todo; it is
// done before the timed toggles. Writing the preferences file is not included: it
// is BM_WritePreferencesFile, and is flushed here between iterations.
void BM_ToggleUntilStored(benchmark::State &state)
{
    Fixture f;
    const QUuid id = f.store->items()[kTodos / 2 + 1].id;
    f.store->toggleDone(id);
    f.endTurnAndWaitForStore();
    f.domain.flush();
    double guiMs = 0;
    double allMs = 0;
    for (auto _ : state) {
        const double before = threadCpuMs();
        const double allBefore = processCpuMs();
        f.store->toggleDone(id);
        f.endTurnAndWaitForStore();
        guiMs += threadCpuMs() - before;
        allMs += processCpuMs() - allBefore;
        state.PauseTiming();
        f.domain.flush();
        state.ResumeTiming();
    }
    state.counters["gui_thread_ms"] = benchmark::Counter(guiMs, benchmark::Counter::kAvgIterations);
    state.counters["all_threads_ms"] = benchmark::Counter(allMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ToggleUntilStored)->Unit(benchmark::kMillisecond)->Iterations(kToggleIterations);

// What the GUI thread would pay per change if it encoded the list itself.
void BM_EncodeWholeList(benchmark::State &state)
{
    Fixture f;
    for (auto _ : state)
        benchmark::DoNotOptimize(StoredArray::encode(f.store->items()));
}
BENCHMARK(BM_EncodeWholeList)->Unit(benchmark::kMillisecond);

// The preferences file written with the list in it, as after every stored change
// (on the domain's writer thread).
void BM_WritePreferencesFile(benchmark::State &state)
{
    Fixture f;
    for (auto _ : state) {
        state.PauseTiming();
        f.domain.set(QStringLiteral("bench.touch"), double(state.iterations()));
        state.ResumeTiming();
        f.domain.flush();
    }
}
BENCHMARK(BM_WritePreferencesFile)->Unit(benchmark::kMillisecond)->Iterations(kToggleIterations);

void BM_IslandSections(benchmark::State &state)
{
    Fixture f;
    qsizetype shown = 0;
    for (auto _ : state) {
        const QList<TodoIslandSection> sections = f.store->islandDisplaySections();
        shown = 0;
        for (const TodoIslandSection &s : sections)
            shown += s.items.size();
        benchmark::DoNotOptimize(shown);
    }
    state.counters["todos_shown"] = double(shown);
}
BENCHMARK(BM_IslandSections)->Unit(benchmark::kMillisecond);

// Opening the preferences file with the list in it and reading the list: the
// file's read and decode, with the list's (arg 1), or as the start does before
// the first frame, the list taken as stored for the pool to decode (arg 0).
void BM_OpenPreferencesFile(benchmark::State &state)
{
    Fixture f;
    f.store.reset();
    f.domain.flush();
    const bool readList = state.range(0) != 0;
    for (auto _ : state) {
        PreferencesDomain opened(f.dir.path());
        if (readList)
            benchmark::DoNotOptimize(opened.storedObject(TodoStore::kStorageKey));
        else
            benchmark::DoNotOptimize(opened.storedValue(TodoStore::kStorageKey));
        state.PauseTiming();
        BackgroundWork::pool().waitForDone();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenPreferencesFile)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Building the store and reading it at once: the reader waits for the whole decode.
void BM_LoadList(benchmark::State &state)
{
    Fixture f;
    f.store.reset();
    for (auto _ : state)
        benchmark::DoNotOptimize(TodoStore(f.domain, TodoStore::kStorageKey, Clock::system()).totalCount());
}
BENCHMARK(BM_LoadList)->Unit(benchmark::kMillisecond);

// What building the store and starting its decode cost the GUI thread: the
// decode goes to the pool (waited for between iterations, untimed).
void BM_ConstructStore(benchmark::State &state)
{
    Fixture f;
    f.store.reset();
    for (auto _ : state) {
        {
            TodoStore store(f.domain, TodoStore::kStorageKey, Clock::system());
            store.loadInBackground();
            benchmark::DoNotOptimize(store.isLoaded());
            state.PauseTiming();
        }
        BackgroundWork::pool().waitForDone();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ConstructStore)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
