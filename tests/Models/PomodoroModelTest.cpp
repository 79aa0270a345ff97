/*
 * Covers the stored forms of pomodoro tasks and statistics, the month queries over those
 * statistics, the flow presets and the cell layout of the heatmap. The JSON cases load a fixture,
 * check that it survives a round trip, then damage a copy to see what is refused. A missing
 * counter or a fraction rejects the whole record, whereas one bad day entry is dropped and
 * reported. The layout cases check cell counts, ids and out-of-range weekdays.
 */
#include "Models/HeatmapLayout.h"
#include "Models/PomodoroFlowPreset.h"
#include "Models/PomodoroPhase.h"
#include "Models/PomodoroStats.h"
#include "Models/PomodoroTask.h"
#include "support/Fixtures.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(PomodoroTask, FixtureRoundTripsAndEveryKeyIsRequired)
{
    const QList<PomodoroTask> tasks = expectArrayRoundTrip<PomodoroTask>(QStringLiteral("Models/pomodoro-tasks.json"));
    ASSERT_EQ(tasks.size(), 2);
    EXPECT_TRUE(tasks[0].isPreset);
    EXPECT_EQ(tasks[1].durationMinutes, 15);

    // The keys come from what toJson wrote, so a field added to the format is tested here without
    // touching the loop. Each pass removes one key from a fresh copy, so a refusal can only come
    // from that key.
    const QJsonObject full = tasks[0].toJson();
    for (const QString &key : full.keys()) {
        QJsonObject missing = full;
        missing.remove(key);
        EXPECT_FALSE(PomodoroTask::fromJson(missing)) << key.toStdString();
    }
}

TEST(PomodoroStats, FixtureRoundTripsAndQueriesSelectByMonth)
{
    const QJsonObject stored = readJsonFixture(QStringLiteral("Models/pomodoro-stats.json")).object();
    const auto stats = PomodoroStats::fromJson(stored);
    ASSERT_TRUE(stats);
    EXPECT_EQ(compactJson(stats->toJson()), compactJson(stored));

    EXPECT_EQ(stats->completions(QStringLiteral("2026-03")), 2);
    EXPECT_EQ(stats->activeDays(QStringLiteral("2026-03")), 1); // a day with 0 is not active
    EXPECT_EQ(stats->bestDayCompletions(QStringLiteral("2026-03")), 2);
    EXPECT_EQ(stats->minutes(QStringLiteral("2026-04")), 125);
    // Months are chosen by key prefix, and an empty prefix takes in the whole history.
    EXPECT_EQ(stats->completions(QString()), 7);
    // The second prefix lacks the zero of "03", so it matches no day key, and a query without
    // matches gives 0.
    for (const QString &prefix : {QStringLiteral("2026-05"), QStringLiteral("2026-3")}) {
        EXPECT_EQ(stats->completions(prefix), 0);
        EXPECT_EQ(stats->minutes(prefix), 0);
        EXPECT_EQ(stats->activeDays(prefix), 0);
        EXPECT_EQ(stats->bestDayCompletions(prefix), 0);
    }
}

// The stored counts are read as they are: the month sums of two huge ones
// overflowed (undefined; on x86 a negative total).
TEST(PomodoroStats, MonthSumsOfHugeStoredCountsHoldAtTheLimits)
{
    // Each pair adds up to 18e18 in size, past the qint64 limit of about 9.22e18, so the sums must
    // stop at kMax and kMin.
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    const auto stats = PomodoroStats::fromJson(QJsonDocument::fromJson(R"({"todayCompleted":0,"totalCompleted":0,
        "weekMinutes":0,"streakDays":0,
        "monthlyCompletions":{"2026-03-01":9000000000000000000,"2026-03-02":9000000000000000000},
        "monthlyMinutes":{"2026-03-01":-9000000000000000000,"2026-03-02":-9000000000000000000}})")
                                                   .object());
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->completions(QStringLiteral("2026-03")), kMax);
    EXPECT_EQ(stats->minutes(QString()), kMin);
    // Saturation applies only when a sum passes a limit; starting at the limit and moving away
    // from it is plain addition.
    EXPECT_EQ(PomodoroStats::saturatingAdd(kMax, -1), kMax - 1);
}

TEST(PomodoroStats, OptionalLastDayAndRequiredCounters)
{
    QJsonObject stored = readJsonFixture(QStringLiteral("Models/pomodoro-stats.json")).object();
    // The key stays removed for the rest of the test. That is harmless to the later refusals,
    // since the record is first shown to load without it.
    stored.remove("lastCompletionDayKey");
    const auto noLastDay = PomodoroStats::fromJson(stored);
    ASSERT_TRUE(noLastDay);
    EXPECT_FALSE(noLastDay->lastCompletionDayKey);
    EXPECT_FALSE(noLastDay->toJson().contains("lastCompletionDayKey"));

    for (const char *key : {"weekMinutes", "monthlyMinutes", "streakDays"}) {
        QJsonObject missing = stored;
        missing.remove(QLatin1String(key));
        EXPECT_FALSE(PomodoroStats::fromJson(missing)) << key;
    }
    QJsonObject fraction = stored;
    fraction.insert("totalCompleted", 4.5);
    EXPECT_FALSE(PomodoroStats::fromJson(fraction));
}

TEST(PomodoroStats, OneBadDayEntryDoesNotCostTheHistory)
{
    QJsonObject stored = readJsonFixture(QStringLiteral("Models/pomodoro-stats.json")).object();
    QJsonObject minutes = stored.value("monthlyMinutes").toObject();
    minutes.insert("2026-03-02", "lots");
    stored.insert("monthlyMinutes", minutes);
    QStringList dropped;
    // The last argument collects the dropped entries, each named by its map and day key, so the
    // caller can tell what was lost.
    const auto stats = PomodoroStats::fromJson(stored, nullptr, &dropped);
    ASSERT_TRUE(stats);
    EXPECT_EQ(dropped, QStringList{QStringLiteral("monthlyMinutes[2026-03-02]")});
    EXPECT_EQ(stats->monthlyMinutes.size(), 3);
}

TEST(PomodoroFlowPreset, CasesAndTexts)
{
    // The list needs its own parentheses: the preprocessor does not treat braces as grouping, so
    // the commas would split the macro arguments.
    EXPECT_EQ(allCases<PomodoroFlowPreset>(),
              (QList{PomodoroFlowPreset::classic, PomodoroFlowPreset::light, PomodoroFlowPreset::focusOnly}));
    EXPECT_EQ(suggestedBreakMinutes(PomodoroFlowPreset::classic), 5);
    EXPECT_EQ(suggestedBreakMinutes(PomodoroFlowPreset::light), 3);
    EXPECT_EQ(suggestedBreakMinutes(PomodoroFlowPreset::focusOnly), 0);
    EXPECT_EQ(subtitle(PomodoroFlowPreset::classic), QStringLiteral("25 分钟专注 · 建议短休 5 分钟"));
    EXPECT_EQ(fromRawValue<PomodoroFlowPreset>(u"Classic"), std::nullopt);
    EXPECT_EQ(fromRawValue<PomodoroPhase>(u"completed"), PomodoroPhase::completed);
}

TEST(HeatmapLayout, PadsThenDays)
{
    // The arguments are the leading pads, the first day and the day after the last. Days 1 to 30
    // after 3 pads make 33 cells, which puts day 30 at index 32.
    const QList<HeatmapCell> cells = HeatmapLayout::cells(3, 1, 31);
    ASSERT_EQ(cells.size(), 33);
    EXPECT_EQ(cells[0], (HeatmapCell{QStringLiteral("pad-0"), std::nullopt}));
    EXPECT_EQ(cells[2].id, QStringLiteral("pad-2"));
    EXPECT_EQ(cells[3], (HeatmapCell{QStringLiteral("day-1"), 1}));
    EXPECT_EQ(cells[32], (HeatmapCell{QStringLiteral("day-30"), 30}));

    // The weekday is held to 0 to 6: -2 gives no pads, so 30 cells, and 9 gives 6 pads even with
    // no days at all.
    const struct {
        qint64 startWeekday;
        qint64 days;
        qsizetype cells;
    } sizes[] = {{0, 30, 30}, {-2, 30, 30}, {9, 0, 6}, {6, 31, 37}};
    for (const auto &s : sizes)
        EXPECT_EQ(HeatmapLayout::cells(s.startWeekday, 1, s.days + 1).size(), s.cells) << s.startWeekday;

    // Weekdays just outside the valid range are included, because ids must stay unique after
    // clamping too.
    for (qint64 weekday = -1; weekday <= 7; ++weekday)
        for (qint64 days = 0; days <= 31; ++days)
            EXPECT_TRUE(HeatmapLayout::idsAreUnique(weekday, days));
}

} // namespace
