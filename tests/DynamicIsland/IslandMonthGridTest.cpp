#include "DynamicIsland/IslandMonthGridModel.h"
#include "Stores/TodoStore.h"

#include "support/ManualClock.h"
#include "support/TempPreferences.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using Grid = IslandMonthGridModel;

// The month as `cal -m` prints its weeks: Monday first, two columns a day, one
// blank between, trailing blanks cut; the places past the month's weeks, which
// must be blank, as one more line of "-" when one is not.
QStringList weeksOf(const Grid &grid)
{
    QStringList weeks;
    for (int i = grid.weekRows() * 7; i < grid.rowCount(); ++i)
        if (grid.data(grid.index(i), Grid::DayRole).toInt() != 0)
            weeks.append(QStringLiteral("-"));
    for (int row = 0; row < grid.weekRows(); ++row) {
        QStringList fields;
        for (int col = 0; col < 7; ++col) {
            const int day = grid.data(grid.index(row * 7 + col), Grid::DayRole).toInt();
            fields.append(day > 0 ? QStringLiteral("%1").arg(day, 2) : QStringLiteral("  "));
        }
        QString week = fields.join(QLatin1Char(' '));
        while (week.endsWith(QLatin1Char(' ')))
            week.chop(1);
        weeks.append(week);
    }
    return weeks;
}

// The same weeks worked out without Qt's calendar: the weekday of the 1st by
// Sakamoto's method and the Gregorian leap rule. (`cal` itself is not installed
// on the build machines.)
QStringList expectedWeeks(int year, int month)
{
    static constexpr int offsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    const int y = month < 3 ? year - 1 : year;
    const int sunday0 = (y + y / 4 - y / 100 + y / 400 + offsets[month - 1] + 1) % 7;
    const int blanks = (sunday0 + 6) % 7;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    static constexpr int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int days = lengths[month - 1] + (month == 2 && leap ? 1 : 0);
    QStringList weeks;
    QStringList fields;
    for (int i = 0; i < blanks; ++i)
        fields.append(QStringLiteral("  "));
    for (int d = 1; d <= days; ++d) {
        fields.append(QStringLiteral("%1").arg(d, 2));
        if (fields.size() == 7) {
            weeks.append(fields.join(QLatin1Char(' ')));
            fields.clear();
        }
    }
    if (!fields.isEmpty())
        weeks.append(fields.join(QLatin1Char(' ')));
    return weeks;
}

TEST(IslandMonthGrid, AgreesWithCalForEveryMonthFrom1900To2100)
{
    // A few months as `cal -m` prints them, so the reference above is itself checked.
    const QStringList feb2021{" 1  2  3  4  5  6  7", " 8  9 10 11 12 13 14", "15 16 17 18 19 20 21",
                              "22 23 24 25 26 27 28"};
    const QStringList jun2025{"                   1", " 2  3  4  5  6  7  8", " 9 10 11 12 13 14 15",
                              "16 17 18 19 20 21 22", "23 24 25 26 27 28 29", "30"};
    const QStringList dec2100{"       1  2  3  4  5", " 6  7  8  9 10 11 12", "13 14 15 16 17 18 19",
                              "20 21 22 23 24 25 26", "27 28 29 30 31"};
    EXPECT_EQ(expectedWeeks(2021, 2), feb2021);
    EXPECT_EQ(expectedWeeks(2025, 6), jun2025);
    EXPECT_EQ(expectedWeeks(2100, 12), dec2100);

    Grid grid;
    for (int year = 1900; year <= 2100; ++year) {
        for (int month = 1; month <= 12; ++month) {
            grid.setToday(QDate(year, month, 15));
            const QStringList expected = expectedWeeks(year, month);
            ASSERT_EQ(weeksOf(grid), expected) << year << "-" << month;
            ASSERT_EQ(grid.weekRows(), expected.size()) << year << "-" << month;
            ASSERT_EQ(grid.month(), month);
        }
    }
}

TEST(IslandMonthGrid, LayoutEdges)
{
    struct Row {
        QDate day;
        int blanks, days, rows;
    };
    const Row rows[] = {
        {QDate(2021, 2, 10), 0, 28, 4}, // February from a Monday: exactly four weeks
        {QDate(2025, 6, 1), 6, 30, 6},  // from a Sunday: six blanks, six rows
        {QDate(2026, 3, 31), 6, 31, 6},
        {QDate(2024, 2, 29), 3, 29, 5},
    };
    for (const Row &r : rows) {
        const Grid::Layout l = Grid::layout(r.day);
        EXPECT_EQ(l.blanks, r.blanks) << r.day.toString().toStdString();
        EXPECT_EQ(l.days, r.days) << r.day.toString().toStdString();
        EXPECT_EQ(l.rows, r.rows) << r.day.toString().toStdString();
    }
}

// A todo store on temporary preferences with the grid over it, in February 2026
// (the spring festival holiday and its make-up workdays).
class MonthGridWithTodos : public ::testing::Test {
protected:
    TempPreferences prefs;
    ManualClock clock{QDateTime(QDate(2026, 2, 10), QTime(9, 0))};
    TodoStore todos{*prefs, TodoStore::kStorageKey, clock};
    Grid grid;

    void SetUp() override
    {
        grid.setTodos(&todos);
        grid.setToday(QDate(2026, 2, 10));
    }
    QVariant cell(const QString &key, int role) const
    {
        for (int i = 0; i < grid.rowCount(); ++i)
            if (grid.data(grid.index(i), Grid::DayKeyRole).toString() == key)
                return grid.data(grid.index(i), role);
        ADD_FAILURE() << "no cell " << key.toStdString();
        return {};
    }
};

// The second line, its tone and the marks come from the calendar facts of the day.
TEST_F(MonthGridWithTodos, CellsCarryFestivalsTermsAndHolidayMarks)
{
    struct Row {
        const char *key;
        const char16_t *secondLine;
        int tone; // 0 lunar day, 1 festival, 2 solar term
        bool holiday, makeup;
    };
    const Row rows[] = {
        {"2026-02-17", u"春节", 1, true, false},  {"2026-02-16", u"除夕", 1, true, false},
        {"2026-02-04", u"立春", 2, false, false}, {"2026-02-14", u"情人节", 1, false, true},
        {"2026-02-28", u"十二", 0, false, true},  {"2026-02-11", u"廿四", 0, false, false},
    };
    for (const Row &r : rows) {
        const QString key = QString::fromLatin1(r.key);
        EXPECT_EQ(cell(key, Grid::SecondLineRole).toString(), QString::fromUtf16(r.secondLine)) << r.key;
        EXPECT_EQ(cell(key, Grid::SecondLineToneRole).toInt(), r.tone) << r.key;
        EXPECT_EQ(cell(key, Grid::HolidayRole).toBool(), r.holiday) << r.key;
        EXPECT_EQ(cell(key, Grid::MakeupWorkdayRole).toBool(), r.makeup) << r.key;
    }
    EXPECT_TRUE(cell(QStringLiteral("2026-02-10"), Grid::TodayRole).toBool());
    EXPECT_FALSE(cell(QStringLiteral("2026-02-11"), Grid::TodayRole).toBool());
    EXPECT_EQ(grid.lunarTitle(), QStringLiteral("腊月 / 廿三"));
}

// The one-second tick sets the same day again and again: no calendar work, no
// change published. A new day only moves today's look; a new month lays out anew.
TEST_F(MonthGridWithTodos, TicksWithinADayRecomputeNothing)
{
    const int computed = grid.dayInfoComputations();
    EXPECT_EQ(computed, 28);
    const int revision = grid.todoRevision();
    QSignalSpy changed(&grid, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&grid, &QAbstractItemModel::modelReset);
    for (int second = 0; second < 120; ++second)
        grid.setToday(QDate(2026, 2, 10));
    EXPECT_EQ(grid.dayInfoComputations(), computed);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(grid.todoRevision(), revision) << "the todo list is not scanned on a tick";

    grid.setToday(QDate(2026, 2, 11));
    EXPECT_EQ(grid.dayInfoComputations(), computed);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(changed.count(), 2) << "yesterday's and today's cells";
    EXPECT_TRUE(cell(QStringLiteral("2026-02-11"), Grid::TodayRole).toBool());

    // A new month changes the six weeks' places in one go; the places stay.
    changed.clear();
    grid.setToday(QDate(2026, 3, 1));
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(grid.rowCount(), 6 * 7);
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_EQ(changed.first().at(0).value<QModelIndex>().row(), 0);
    EXPECT_EQ(changed.first().at(1).value<QModelIndex>().row(), 6 * 7 - 1);
    EXPECT_EQ(grid.dayInfoComputations(), computed + 31);
    grid.setToday(QDate(2026, 2, 1));
    EXPECT_EQ(grid.dayInfoComputations(), computed + 31) << "February's days are still known";
}

// Counts follow the list through one pass per change; a day with only done
// todos keeps its dot and reads 0 open.
TEST_F(MonthGridWithTodos, TodoCountsFollowTheListAndTheSelection)
{
    const TodoItem a = todos.add(QStringLiteral("a"), QStringLiteral("2026-02-12"));
    todos.add(QStringLiteral("b"), QStringLiteral("2026-02-12"));
    const TodoItem c = todos.add(QStringLiteral("c"), QStringLiteral("2026-02-13"));
    todos.add(QStringLiteral("next month"), QStringLiteral("2026-03-12"));
    todos.setDone(c.id, true);
    todos.setDone(a.id, true);

    EXPECT_EQ(cell(QStringLiteral("2026-02-12"), Grid::TodoCountRole).toInt(), 2);
    EXPECT_EQ(cell(QStringLiteral("2026-02-12"), Grid::OpenCountRole).toInt(), 1);
    EXPECT_EQ(cell(QStringLiteral("2026-02-12"), Grid::ToolTipRole).toString(), QStringLiteral("悬停查看 1 项待办"));
    EXPECT_EQ(cell(QStringLiteral("2026-02-13"), Grid::TodoCountRole).toInt(), 1);
    EXPECT_EQ(cell(QStringLiteral("2026-02-13"), Grid::ToolTipRole).toString(), QStringLiteral("悬停查看 0 项待办"));
    EXPECT_EQ(cell(QStringLiteral("2026-02-14"), Grid::ToolTipRole).toString(), QStringLiteral("情人节"));

    QSignalSpy changed(&grid, &QAbstractItemModel::dataChanged);
    grid.select(QStringLiteral("2026-02-20"));
    EXPECT_EQ(todos.selectedDayKey(), QStringLiteral("2026-02-20"));
    EXPECT_TRUE(cell(QStringLiteral("2026-02-20"), Grid::SelectedRole).toBool());
    EXPECT_FALSE(cell(QStringLiteral("2026-02-10"), Grid::SelectedRole).toBool());
    EXPECT_EQ(changed.count(), 2) << "the old and the new selected cell";
}

// The day panel: titled with the day in Chinese, eight rows at most, the rest
// counted, done todos only counted.
TEST_F(MonthGridWithTodos, DayTodosShowEightAndCountTheRest)
{
    const QString day = QStringLiteral("2026-02-12");
    for (int i = 0; i < 9; ++i)
        todos.add(QStringLiteral("todo %1").arg(i), day, i == 0 ? TodoPriority::important : TodoPriority::normal);
    QVariantMap panel = grid.dayTodos(day, clock.now());
    EXPECT_EQ(panel.value(QStringLiteral("title")).toString(), QStringLiteral("2月12日 周四"));
    EXPECT_EQ(grid.dayTodos(QStringLiteral("2026-12-15"), clock.now()).value(QStringLiteral("title")).toString(),
              QStringLiteral("12月15日 周二"));
    EXPECT_EQ(panel.value(QStringLiteral("openCount")).toInt(), 9);
    EXPECT_EQ(panel.value(QStringLiteral("moreCount")).toInt(), 1);
    EXPECT_EQ(panel.value(QStringLiteral("doneCount")).toInt(), 0);
    const QVariantList rows = panel.value(QStringLiteral("open")).toList();
    ASSERT_EQ(rows.size(), 8);
    EXPECT_TRUE(rows.first().toMap().value(QStringLiteral("important")).toBool());
    EXPECT_EQ(rows.first().toMap().value(QStringLiteral("due")).toString(), QStringLiteral("未排期"));

    panel = grid.dayTodos(day, clock.now(), 4);
    EXPECT_EQ(panel.value(QStringLiteral("open")).toList().size(), 4) << "a shorter panel";
    EXPECT_EQ(panel.value(QStringLiteral("moreCount")).toInt(), 5);

    todos.setDone(todos.openItems(day).first().id, true);
    panel = grid.dayTodos(day, clock.now());
    EXPECT_EQ(panel.value(QStringLiteral("openCount")).toInt(), 8);
    EXPECT_EQ(panel.value(QStringLiteral("moreCount")).toInt(), 0) << "exactly eight: no more-line";
    EXPECT_EQ(panel.value(QStringLiteral("doneCount")).toInt(), 1);
}

} // namespace
