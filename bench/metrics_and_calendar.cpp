// The system metrics sampler and the calendar texts on the GUI thread: one heavy
// sample over the real /proc and /sys (target under 1 ms, no process started),
// one light tick, and the lunar side label for today (cached per day: target
// under 10 us after the first call), next to an uncached day for comparison.
#include "Foundation/Runtime/Clock.h"
#include "Services/Calendar/ChineseCalendarKit.h"
#include "Services/Metrics/SystemMetrics.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <atomic>

#include <pthread.h>

namespace {

std::atomic<int> g_forks{0};

SystemMetrics::Options manualOptions()
{
    SystemMetrics::Options options;
    options.autoStart = false;
    options.heavySampleEvery = 1;
    return options;
}

void BM_HeavySample(benchmark::State &state)
{
    SystemMetrics metrics(Clock::system(), SystemStatsReader(), manualOptions());
    const int forksBefore = g_forks.load();
    for (auto _ : state)
        metrics.refresh(true);
    state.counters["processes_started"] = g_forks.load() - forksBefore;
}
BENCHMARK(BM_HeavySample)->Unit(benchmark::kMicrosecond);

void BM_LightTick(benchmark::State &state)
{
    SystemMetrics::Options options = manualOptions();
    options.heavySampleEvery = 1 << 30;
    SystemMetrics metrics(Clock::system(), SystemStatsReader(), options);
    for (auto _ : state)
        metrics.refresh(false);
}
BENCHMARK(BM_LightTick)->Unit(benchmark::kMicrosecond);

void BM_LunarLabelToday(benchmark::State &state)
{
    SystemMetrics metrics(Clock::system(), SystemStatsReader(), manualOptions());
    (void)metrics.singleLineLabel(CompactIconKind::lunar); // the first call of the day fills the cache
    for (auto _ : state)
        benchmark::DoNotOptimize(metrics.singleLineLabel(CompactIconKind::lunar));
}
BENCHMARK(BM_LunarLabelToday)->Unit(benchmark::kMicrosecond);

void BM_LunarDateUncached(benchmark::State &state)
{
    QDate day(2030, 1, 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ChineseCalendarKit::icuLunarDate(day));
        day = day.addDays(1);
    }
}
BENCHMARK(BM_LunarDateUncached)->Unit(benchmark::kMicrosecond);

void BM_MonthGridDayInfo(benchmark::State &state)
{
    // A month page of 42 cells, as the calendar card asks for it.
    const QDate first(2026, 2, 1);
    for (auto _ : state)
        for (int i = 0; i < 42; ++i)
            benchmark::DoNotOptimize(ChineseCalendarKit::dayInfo(first.addDays(i)));
}
BENCHMARK(BM_MonthGridDayInfo)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    pthread_atfork(
        nullptr, [] { ++g_forks; }, nullptr); // counted in the parent
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
