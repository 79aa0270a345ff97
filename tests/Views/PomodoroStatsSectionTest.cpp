#include "Views/Pomodoro/PomodoroStatsSection.h"
#include "Views/Pomodoro/PomodoroPageModel.h"

#include "Stores/PomodoroEngine.h"
#include "support/ManualClock.h"
#include "support/QuietAppState.h"
#include "support/ScopedTimeZone.h"
#include "support/TempPreferences.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

QDateTime at(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(12, 0), QTimeZone::utc());
}

TEST(PomodoroStatsSection, MonthGridStartsOnSundayAndShadesByCount)
{
    ScopedTimeZone utc("UTC0");
    const struct {
        QDateTime now;
        qsizetype blanks;
        qsizetype cells;
    } months[] = {
        {at(2026, 2, 10), 0, 28}, // February 2026 starts on a Sunday: four full rows
        {at(2025, 11, 3), 6, 36}, // November 2025 starts on a Saturday
        {at(2026, 8, 31), 6, 37}, // a 31-day month starting on a Saturday needs six rows
    };
    for (const auto &m : months) {
        const auto cells = PomodoroStatsSection::heatmapMonth({}, m.now);
        EXPECT_EQ(cells.size(), m.cells) << m.now.toString().toStdString();
        EXPECT_EQ(std::count_if(cells.begin(), cells.end(), [](const auto &c) { return !c.cell.dayNumber; }), m.blanks);
    }

    PomodoroStats stats;
    stats.monthlyCompletions = {{"2026-02-01", 1},  {"2026-02-02", 2}, {"2026-02-03", 3}, {"2026-02-04", 4},
                                {"2026-02-05", 10}, {"2026-02-06", 0}, {"2026-01-31", 9}};
    const auto cells = PomodoroStatsSection::heatmapMonth(stats, at(2026, 2, 10));
    const double expected[] = {0.45, 0.65, 0.85, 1, 1, 0, 0};
    for (int i = 0; i < 7; ++i)
        EXPECT_NEAR(cells[i].opacity, expected[i], 1e-9) << "day " << i + 1;
}

TEST(PomodoroStatsSection, CardsAndSummaryCountOnlyTheCurrentMonth)
{
    ScopedTimeZone utc("UTC0");
    const auto titlesAndValues = [](const auto &rows) {
        QStringList out;
        for (const auto &r : rows)
            out << r.title + "=" + r.value;
        return out;
    };
    EXPECT_EQ(titlesAndValues(PomodoroStatsSection::monthSummary({}, at(2026, 3, 1))),
              QStringList({"本月完成=0 轮", "本月时长=0 分钟", "活跃天数=0 天", "最佳单日=暂无记录"}));
    const auto empty = PomodoroStatsSection::statCards({});
    EXPECT_EQ(titlesAndValues(empty), QStringList({"今日完成=0", "累计完成=0", "本周累计=0 分钟", "连续天数=0 天"}));
    EXPECT_EQ(std::count_if(empty.begin(), empty.end(), [](const auto &c) { return c.accent; }), 1);
    EXPECT_TRUE(empty[2].accent) << "only the week's minutes are in the accent colour";

    PomodoroStats stats;
    stats.monthlyCompletions = {{"2026-02-28", 7}, {"2026-03-01", 2}, {"2026-03-02", 0}, {"2026-03-05", 3}};
    stats.monthlyMinutes = {{"2026-02-28", 175}, {"2026-03-01", 50}, {"2026-03-05", 75}};
    EXPECT_EQ(titlesAndValues(PomodoroStatsSection::monthSummary(stats, at(2026, 3, 20))),
              QStringList({"本月完成=5 轮", "本月时长=125 分钟", "活跃天数=2 天", "最佳单日=3 轮"}));
}

TEST(PomodoroPageModel, TimerTextsAndTheStatisticsGate)
{
    ScopedTimeZone utc("UTC0");
    TempPreferences prefs;
    ManualClock clock;
    auto app = makeQuietAppState(*prefs, clock);
    PomodoroEngine &engine = *app->pomodoro();
    PomodoroPageModel page;
    page.setAppState(app.get());
    QSignalSpy rebuilt(&page, &PomodoroPageModel::statsSectionChanged);

    EXPECT_EQ(page.percentText(), "这一阶段已完成 0%");
    EXPECT_EQ(page.phaseLabel(), "待开始");
    engine.start();
    EXPECT_EQ(page.phaseLabel(), "专注中");
    clock.advanceSeconds(60);
    engine.tick();
    EXPECT_EQ(rebuilt.count(), 0) << "a second of a run does not rebuild the statistics";
    engine.skip();
    EXPECT_EQ(page.percentText(), "这一阶段已完成 100%");

    const struct {
        qint64 remaining, duration, percent;
    } cases[] = {{1499, 1500, 0}, {15, 1500, 99}, {0, 1500, 100}, {0, 0, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(PomodoroPageModel::wholePercent(c.remaining, c.duration), c.percent);

    // The classic rhythm names the selected task's length, in the row and the sheet alike.
    EXPECT_EQ(page.flowSubtitle(), "25 分钟专注 · 建议短休 5 分钟");
    const PomodoroTask shortTask = engine.addTask("配置流程", 5);
    engine.selectTask(shortTask.id);
    EXPECT_EQ(page.flowSubtitle(), "5 分钟专注 · 建议短休 5 分钟");
    EXPECT_EQ(page.flowPresets().first().toMap()["subtitle"].toString(), "5 分钟专注 · 建议短休 5 分钟");

    page.setFlowPreset("light");
    EXPECT_EQ(page.flowSubtitle(), "更短节奏 · 建议短休 3 分钟");
    EXPECT_EQ(page.breakHint(), "完成后建议休息 3 分钟（轻量循环）");
    page.setFlowPreset("focusOnly");
    EXPECT_EQ(page.breakHint(), "专注单轮：完成后自行安排休息。");
    EXPECT_EQ(page.flowTitle(), "专注单轮");

    // A counted run rebuilds the section once, and the heatmap shows it today.
    engine.reset();
    engine.start();
    clock.advanceSeconds(engine.currentDurationSeconds());
    engine.tick();
    EXPECT_EQ(rebuilt.count(), 1);
    const QString today = QStringLiteral("day-%1").arg(clock.now().toUTC().date().day());
    const auto cells = page.heatmapCells();
    const auto cell =
        std::find_if(cells.begin(), cells.end(), [&](const QVariant &v) { return v.toMap()["id"] == today; });
    ASSERT_NE(cell, cells.end());
    EXPECT_EQ(cell->toMap()["count"].toLongLong(), 1);
    EXPECT_NEAR(cell->toMap()["opacity"].toDouble(), 0.45, 1e-9);
}

TEST(PomodoroPageModel, FormsSaveThroughTheEngine)
{
    TempPreferences prefs;
    ManualClock clock;
    auto app = makeQuietAppState(*prefs, clock);
    PomodoroEngine &engine = *app->pomodoro();
    PomodoroPageModel page;
    page.setAppState(app.get());
    const qsizetype before = engine.tasks().size();

    page.addTask("", 40);
    ASSERT_EQ(engine.tasks().size(), before + 1);
    const PomodoroTask added = engine.tasks().back();
    EXPECT_EQ(added.name, "新任务");
    EXPECT_FALSE(added.isPreset);

    page.saveTask(added.id.toString(), "", 3, added.name);
    EXPECT_EQ(engine.tasks().back().name, "新任务") << "an emptied name keeps the old one";
    EXPECT_EQ(engine.tasks().back().durationMinutes, 3);
    page.saveTask(added.id.toString(), "写作", 45, added.name);
    EXPECT_EQ(engine.tasks().back().name, "写作");

    const PomodoroTask preset = engine.tasks().front();
    ASSERT_TRUE(preset.isPreset);
    page.deleteTask(preset.id.toString());
    page.deleteTask(added.id.toString());
    EXPECT_EQ(engine.tasks().size(), before);
    EXPECT_EQ(engine.tasks().front().id, preset.id);
}

} // namespace
