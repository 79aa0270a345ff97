#include "DynamicIsland/IslandTodosCard.h"

#include "Views/TodoKit/TulnTodoStyle.h"

#include <QStringList>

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

} // namespace IslandTodosCard
