#include "Views/Pomodoro/PomodoroStatsSection.h"

#include "Models/DayKey.h"

#include <algorithm>

namespace PomodoroStatsSection {

QList<StatCard> statCards(const PomodoroStats &stats)
{
    return {
        {QStringLiteral("今日完成"), QString::number(stats.todayCompleted), QStringLiteral("今天完成了多少轮专注"),
         false},
        {QStringLiteral("累计完成"), QString::number(stats.totalCompleted), QStringLiteral("一共完成了多少轮专注"),
         false},
        {QStringLiteral("本周累计"), QString::number(stats.weekMinutes) + QStringLiteral(" 分钟"),
         QStringLiteral("最近七天累计专注分钟数"), true},
        {QStringLiteral("连续天数"), QString::number(stats.streakDays) + QStringLiteral(" 天"),
         QStringLiteral("连续完成专注的天数"), false},
    };
}

double heatOpacity(qint64 count)
{
    return count <= 0 ? 0.0 : std::min(1.0, 0.25 + 0.2 * double(count));
}

QList<DayCell> heatmapMonth(const PomodoroStats &stats, const QDateTime &now)
{
    const QDate today = now.toLocalTime().date();
    const QDate first(today.year(), today.month(), 1);
    // Sunday is 7 in Qt's numbering and the first column here.
    const qint64 blanks = first.dayOfWeek() % 7;
    QList<DayCell> out;
    for (const HeatmapCell &cell : HeatmapLayout::cells(blanks, 1, qint64(first.daysInMonth()) + 1)) {
        DayCell day{cell, 0, 0};
        if (cell.dayNumber) {
            day.count = stats.monthlyCompletions.value(DayKey::of(first.addDays(*cell.dayNumber - 1)), 0);
            day.opacity = heatOpacity(day.count);
        }
        out.append(day);
    }
    return out;
}

QList<SummaryRow> monthSummary(const PomodoroStats &stats, const QDateTime &now)
{
    const QString prefix = PomodoroStats::monthPrefix(now);
    const qint64 best = stats.bestDayCompletions(prefix);
    return {
        {QStringLiteral("本月完成"), QString::number(stats.completions(prefix)) + QStringLiteral(" 轮")},
        {QStringLiteral("本月时长"), QString::number(stats.minutes(prefix)) + QStringLiteral(" 分钟")},
        {QStringLiteral("活跃天数"), QString::number(stats.activeDays(prefix)) + QStringLiteral(" 天")},
        {QStringLiteral("最佳单日"),
         best >= 1 ? QString::number(best) + QStringLiteral(" 轮") : QStringLiteral("暂无记录")},
    };
}

} // namespace PomodoroStatsSection
