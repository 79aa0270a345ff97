#include "DynamicIsland/IslandTodosCard.h"

#include "Models/DayKey.h"
#include "Views/TodoKit/TulnTodoStyle.h"

#include <QStringList>

#include <algorithm>

namespace IslandTodosCard {

bool isOverdue(const TodoItem &todo, const QString &todayKey)
{
    return !todo.isDone && todo.scheduleKind != TodoScheduleKind::none && todo.dayKey < todayKey;
}

QString compactDue(const TodoItem &todo, const QString &todayKey)
{
    QStringList parts;
    if (isOverdue(todo, todayKey))
        parts.append(QStringLiteral("逾期"));
    else if (todo.scheduleKind == TodoScheduleKind::allDay)
        parts.append(QStringLiteral("全天"));
    else if (todo.scheduleKind == TodoScheduleKind::timed && todo.dueMinuteOfDay)
        parts.append(QString::asprintf("%02d:%02d", int(*todo.dueMinuteOfDay / 60), int(*todo.dueMinuteOfDay % 60)));
    else if (todo.dayKey != todayKey)
        parts.append(TulnTodoVisual::shortDayLabel(todo.dayKey, todayKey));
    if (!todo.checklist.isEmpty()) {
        const auto [done, total] = todo.checklistProgress();
        parts.append(QStringLiteral("%1/%2").arg(done).arg(total));
    }
    if (todo.repeatRule != TodoRepeatRule::none)
        parts.append(QStringLiteral("↻"));
    return parts.isEmpty() ? QStringLiteral("今天") : parts.join(QStringLiteral(" · "));
}

namespace {

QString dayWord(const QString &dayKey, const QString &todayKey)
{
    const std::optional<QDate> day = DayKey::parse(dayKey);
    const std::optional<QDate> today = DayKey::parse(todayKey);
    if (!day || !today)
        return dayKey;
    if (*day == *today)
        return QStringLiteral("今天");
    if (*day == today->addDays(1))
        return QStringLiteral("明天");
    return QStringLiteral("%1月%2日").arg(day->month()).arg(day->day());
}

} // namespace

QString addedNotice(const QList<TodoItem> &added, const QString &todayKey)
{
    if (added.isEmpty())
        return {};
    const QString day = dayWord(added.front().dayKey, todayKey);
    if (added.size() > 1) {
        const bool oneDay =
            std::ranges::all_of(added, [&](const TodoItem &t) { return t.dayKey == added.front().dayKey; });
        return oneDay ? QStringLiteral("已添加 %1 条到 %2").arg(added.size()).arg(day)
                      : QStringLiteral("已添加 %1 条").arg(added.size());
    }
    const TodoItem &todo = added.front();
    QString where = day;
    if (todo.scheduleKind == TodoScheduleKind::allDay)
        where += QStringLiteral(" 全天");
    else if (todo.scheduleKind == TodoScheduleKind::timed && todo.dueMinuteOfDay)
        where += QString::asprintf(" %02d:%02d", int(*todo.dueMinuteOfDay / 60), int(*todo.dueMinuteOfDay % 60));
    return QStringLiteral("已添加到 ") + where;
}

} // namespace IslandTodosCard
