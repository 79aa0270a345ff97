#include "Stores/PomodoroEngine.h"
#include "Views/PageTestFixture.h"
#include "support/ScopedTimeZone.h"

#include <QColor>

namespace {

QQuickItem *taskCard(PageFixture &f, const QString &name)
{
    return f.find(QStringLiteral("taskCard_") + name);
}

TEST(PomodoroPage, AddsAndEditsTasksThatTheEngineThenRuns)
{
    PageFixture f(SidebarItem::pomodoro);
    PomodoroEngine &engine = *f.appState->pomodoro();
    const qsizetype before = engine.tasks().size();

    f.click("addTaskButton");
    EXPECT_TRUE(f.find("addSheet")->isVisible());
    f.click(f.find("taskNameField", f.find("addSheet")));
    f.type("写作");
    f.click(f.find("stepUp", f.find("addSheet")));
    f.click(f.find("formSave", f.find("addSheet")));
    ASSERT_EQ(engine.tasks().size(), before + 1);
    EXPECT_EQ(engine.tasks().back().name, "写作");
    EXPECT_EQ(engine.tasks().back().durationMinutes, 30);
    EXPECT_FALSE(f.find("addSheet")->isVisible());

    // The card's body selects the task; the island's focus card runs what is active.
    QQuickItem *card = taskCard(f, "写作");
    ASSERT_NE(card, nullptr);
    f.click(f.find("taskSelect", card));
    EXPECT_EQ(engine.activeTask()->name, "写作");
    EXPECT_EQ(engine.currentDurationSeconds(), 30 * 60);

    // Editing the active task while idle changes the length at once.
    f.click(f.find("taskEdit", card));
    EXPECT_TRUE(f.find("editSheet")->isVisible());
    f.click(f.find("stepDown", f.find("editSheet")));
    f.click(f.find("formSave", f.find("editSheet")));
    EXPECT_EQ(engine.activeTask()->durationMinutes, 25);
    EXPECT_EQ(engine.currentDurationSeconds(), 25 * 60);
    EXPECT_EQ(f.find("timerTaskName")->property("text").toString(), "写作");
}

TEST(PomodoroPage, FlowSheetStoresThePresetAndTheHintFollows)
{
    PageFixture f(SidebarItem::pomodoro);
    f.click("flowRow");
    QQuickItem *sheet = f.find("flowSheet");
    ASSERT_TRUE(sheet->isVisible());
    f.click(f.find("flowPreset_light", sheet));
    EXPECT_EQ(f.appState->pomodoro()->flowPreset(), PomodoroFlowPreset::light);
    EXPECT_TRUE(sheet->isVisible()) << "the sheet stays until 完成";
    EXPECT_EQ(f.find("timerBreakHint")->property("text").toString(), "完成后建议休息 3 分钟（轻量循环）");
    f.click(f.find("flowDone", sheet));
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(f.find("flowTitle")->property("text").toString(), "轻量循环");
}

TEST(PomodoroPage, ACompletedRunShowsInTheHeatmap)
{
    ScopedTimeZone utc("UTC0");
    PageFixture f(SidebarItem::pomodoro);
    PomodoroEngine &engine = *f.appState->pomodoro();
    const QString today = QStringLiteral("day-%1").arg(f.clock.now().toUTC().date().day());
    QQuickItem *cell = f.find(today);
    ASSERT_NE(cell, nullptr);
    const auto fill = [&] { return cell->childItems().front()->property("color").value<QColor>(); };
    const QColor empty = fill();

    f.click("timerPrimary");
    EXPECT_EQ(engine.phase(), PomodoroPhase::running);
    f.clock.advanceSeconds(engine.currentDurationSeconds());
    engine.tick();
    drainEvents();
    EXPECT_EQ(engine.stats().todayCompleted, 1);
    cell = f.find(today);
    EXPECT_NE(fill(), empty);
    EXPECT_NEAR(fill().alphaF(), 0.45, 0.01);
    EXPECT_EQ(f.find("summary_本月完成") != nullptr, true);
}

// The heatmap and the month summary span the statistics' width together: the
// heatmap's cells widen to fill what the summary leaves.
TEST(PomodoroPage, HeatmapAndSummarySpanTheStatistics)
{
    PageFixture f(SidebarItem::pomodoro);
    QQuickItem *row = f.find("statsCardsRow");
    QQuickItem *heat = f.find("heatmapCard");
    QQuickItem *summary = f.find("summaryCard");
    QQuickItem *grid = f.find("heatmapGrid");
    ASSERT_TRUE(row && heat && summary && grid);
    const auto right = [&](QQuickItem *i) { return i->mapToItem(row, QPointF(i->width(), 0)).x(); };
    EXPECT_NEAR(right(summary), row->width(), 1);
    EXPECT_NEAR(heat->x(), 0, 1);
    EXPECT_NEAR(summary->x() - right(heat), 16, 1);
    EXPECT_GT(heat->width(), summary->width());
    EXPECT_GT(grid->width(), 0.85 * (heat->width() - 36)) << "the cells fill the card";
    EXPECT_NEAR(heat->height(), summary->height(), 1);
}

} // namespace
