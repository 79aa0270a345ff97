#include "Stores/PomodoroEngine.h"
#include "Views/PageTestFixture.h"
#include "support/Keyboard.h"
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

// The keyboard alone adds a task, makes it the current one, deletes it through
// the card's menu and picks a flow: Tab reaches the link, the sheet's field,
// stepper and button, the task card and a preset row; Return, Enter and Space do
// what a click does, the menu key what a right click does.
TEST(PomodoroPage, TheKeyboardAloneAddsSelectsAndDeletesATaskAndPicksAFlow)
{
    PageFixture f(SidebarItem::pomodoro);
    QQuickWindow &window = *f.host.window();
    ASSERT_TRUE(Keyboard::activate(window));
    PomodoroEngine &engine = *f.appState->pomodoro();
    const qsizetype before = engine.tasks().size();

    QQuickItem *add = f.find("addTaskButton");
    ASSERT_TRUE(Keyboard::tabTo(window, add));
    Keyboard::press(window, Qt::Key_Return);
    QQuickItem *sheet = f.find("addSheet");
    ASSERT_TRUE(sheet->isVisible());
    ASSERT_TRUE(Keyboard::tabTo(window, f.find("taskNameField", sheet)));
    f.type("写作");
    ASSERT_TRUE(Keyboard::tabTo(window, f.find("stepUp", sheet)));
    Keyboard::press(window, Qt::Key_Space);
    ASSERT_TRUE(Keyboard::tabTo(window, f.find("formSave", sheet)));
    Keyboard::press(window, Qt::Key_Return);
    ASSERT_EQ(engine.tasks().size(), before + 1);
    EXPECT_EQ(engine.tasks().back().name, "写作");
    EXPECT_EQ(engine.tasks().back().durationMinutes, 30);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_TRUE(Keyboard::hasKeyboard(window, add)) << "the keyboard goes back to what opened the sheet";

    ASSERT_TRUE(Keyboard::tabTo(window, f.find("taskSelect", taskCard(f, "写作"))));
    Keyboard::press(window, Qt::Key_Space);
    EXPECT_EQ(engine.activeTask()->name, "写作");
    // The menu key opens the card's menu; ↓ ↓ Return is its 删除.
    Keyboard::press(window, Qt::Key_Menu);
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return})
        Keyboard::press(window, key);
    ASSERT_TRUE(spinUntil([&] { return engine.tasks().size() == before; }));
    EXPECT_NE(engine.activeTask()->name, "写作");

    ASSERT_TRUE(Keyboard::tabTo(window, f.find("flowRow")));
    Keyboard::press(window, Qt::Key_Enter);
    QQuickItem *flow = f.find("flowSheet");
    ASSERT_TRUE(flow->isVisible());
    ASSERT_TRUE(Keyboard::tabTo(window, f.find("flowPreset_light", flow)));
    Keyboard::press(window, Qt::Key_Space);
    EXPECT_EQ(engine.flowPreset(), PomodoroFlowPreset::light);
    ASSERT_TRUE(Keyboard::tabTo(window, f.find("flowDone", flow)));
    Keyboard::press(window, Qt::Key_Return);
    EXPECT_FALSE(flow->isVisible());
}

// While a sheet shows, Tab and Shift+Tab go round its own controls and never
// reach the dimmed page behind it or anything past it; Escape closes it, from its text field as from anywhere in it, saving nothing,
// and the keyboard goes back to what opened it.
TEST(PomodoroPage, EscapeClosesEachSheetAndTheKeyboardKeepsOffThePageMeanwhile)
{
    PageFixture f(SidebarItem::pomodoro);
    QQuickWindow &window = *f.host.window();
    ASSERT_TRUE(Keyboard::activate(window));
    PomodoroEngine &engine = *f.appState->pomodoro();
    const qsizetype tasks = engine.tasks().size();
    const QString firstName = engine.tasks().front().name;
    const PomodoroFlowPreset flowPreset = engine.flowPreset();
    QQuickItem *page = f.find("pomodoroPage");

    const struct {
        const char *opener;
        const char *sheet;
        const char *escapeFrom;
    } sheets[] = {{"addTaskButton", "addSheet", "taskNameField"},
                  {"taskEdit", "editSheet", "stepUp"},
                  {"flowRow", "flowSheet", "flowDone"}};
    for (const auto &c : sheets) {
        SCOPED_TRACE(c.sheet);
        QQuickItem *opener = f.find(c.opener);
        ASSERT_TRUE(Keyboard::tabTo(window, opener));
        Keyboard::press(window, Qt::Key_Return);
        QQuickItem *sheet = f.find(c.sheet);
        ASSERT_TRUE(sheet->isVisible());
        // The first Tab lands in the sheet, and Tab and Shift+Tab go round it.
        for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
            for (int i = 0; i < 12; ++i) {
                Keyboard::press(window, key);
                const QQuickItem *focus = window.activeFocusItem();
                ASSERT_NE(focus, nullptr);
                EXPECT_TRUE(sheet->isAncestorOf(focus)) << "the keyboard left the sheet for "
                                                         << (page->isAncestorOf(focus) ? "the page behind: " : "")
                                                         << focus->objectName().toStdString();
            }
        }
        ASSERT_TRUE(Keyboard::tabTo(window, f.find(c.escapeFrom, sheet)));
        if (c.sheet == std::string("addSheet"))
            f.type("不存");
        Keyboard::press(window, Qt::Key_Escape);
        EXPECT_FALSE(sheet->isVisible());
        EXPECT_TRUE(Keyboard::hasKeyboard(window, opener));
    }
    EXPECT_EQ(engine.tasks().size(), tasks);
    EXPECT_EQ(engine.tasks().front().name, firstName);
    EXPECT_EQ(engine.flowPreset(), flowPreset);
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
