// The focus page's statistics section over a year of history (365 days with
// runs): the stat cards, the month heatmap and the month summary, as the page
// builds them after a counted run.
#include "Views/Pomodoro/PomodoroStatsSection.h"

#include "Models/DayKey.h"

#include <benchmark/benchmark.h>

namespace {

PomodoroStats yearOfHistory(const QDate &last)
{
    PomodoroStats stats;
    for (int i = 0; i < 365; ++i) {
        const QString key = DayKey::of(last.addDays(-i));
        stats.monthlyCompletions.insert(key, 1 + i % 6);
        stats.monthlyMinutes.insert(key, 25 * (1 + i % 6));
        stats.totalCompleted += 1 + i % 6;
    }
    return stats;
}

void BM_StatsSectionYearOfHistory(benchmark::State &state)
{
    const QDateTime now = QDateTime::currentDateTime();
    const PomodoroStats stats = yearOfHistory(now.date());
    for (auto _ : state) {
        auto cards = PomodoroStatsSection::statCards(stats);
        auto cells = PomodoroStatsSection::heatmapMonth(stats, now);
        auto rows = PomodoroStatsSection::monthSummary(stats, now);
        benchmark::DoNotOptimize(cards.size() + cells.size() + rows.size());
    }
}
BENCHMARK(BM_StatsSectionYearOfHistory)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
