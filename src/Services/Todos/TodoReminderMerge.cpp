#include "Services/Todos/TodoReminderMerge.h"

#include "Foundation/Text/UnicodeText.h"
#include "Models/DayKey.h"

namespace TodoReminderMerge {

Snapshot snapshot(const ReminderRecord &reminder, const QString &localDayKey)
{
    Snapshot s;
    s.title = UnicodeText::trimmed(reminder.title);
    s.isCompleted = reminder.isCompleted;
    s.dayKey = localDayKey;
    // An invalid due date counts as none: the day stays localDayKey and the kind stays none.
    if (reminder.due && reminder.due->date.isValid()) {
        s.dayKey = DayKey::of(reminder.due->date);
        // The presence of a minute decides, not its value: minute 0, midnight, is still timed.
        s.scheduleKind = reminder.due->minuteOfDay ? TodoScheduleKind::timed : TodoScheduleKind::allDay;
        s.dueMinuteOfDay = reminder.due->minuteOfDay;
    }
    s.priority = priorityOf(reminder.priority);
    return s;
}

std::optional<TodoItem> merge(const TodoItem &local, const Snapshot &remote)
{
    TodoItem out = local;
    bool changed = false;
    auto take = [&changed](auto &field, const auto &value) {
        if (field != value) {
            field = value;
            changed = true;
        }
    };
    take(out.isDone, remote.isCompleted);
    // A reminder with a blank title never wipes the local one.
    if (!remote.title.isEmpty())
        take(out.title, remote.title);
    take(out.dayKey, remote.dayKey);
    take(out.scheduleKind, remote.scheduleKind);
    take(out.dueMinuteOfDay, remote.dueMinuteOfDay);
    take(out.priority, remote.priority);
    return changed ? std::optional<TodoItem>(out) : std::nullopt;
}

std::optional<QDate> date(const QString &dayKey)
{
    QList<int> numbers;
    for (const QString &piece : dayKey.split(QLatin1Char('-'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = piece.toInt(&ok, 10);
        if (ok)
            numbers.append(n);
    }
    if (numbers.size() != 3)
        return std::nullopt;
    // Three numbers need not make a date: 2025-02-30 splits well but ends as nothing.
    const QDate d(numbers[0], numbers[1], numbers[2]);
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

std::optional<CalendarDue> due(const TodoItem &todo)
{
    if (todo.scheduleKind == TodoScheduleKind::none)
        return std::nullopt;
    const std::optional<QDate> day = date(todo.dayKey);
    if (!day)
        return std::nullopt;
    CalendarDue d{*day, std::nullopt};
    if (todo.scheduleKind == TodoScheduleKind::timed && todo.dueMinuteOfDay)
        d.minuteOfDay = int(*todo.dueMinuteOfDay);
    return d;
}

TodoPriority priorityOf(int reminderPriority)
{
    return reminderPriority >= 1 && reminderPriority <= 4 ? TodoPriority::important : TodoPriority::normal;
}

ReminderRecord pushed(ReminderRecord reminder, const TodoItem &todo, bool trimTitle)
{
    reminder.isCompleted = todo.isDone;
    // Only what differs as a todo sees it is written: a title that differs only
    // in blanks at its ends, or a priority of the same level (4 is as important
    // as 1), stays as the other program wrote it.
    const QString title = UnicodeText::trimmed(todo.title);
    if (title != UnicodeText::trimmed(reminder.title) && (!trimTitle || !title.isEmpty()))
        reminder.title = trimTitle ? title : todo.title;
    if (priorityOf(reminder.priority) != todo.priority)
        reminder.priority = todo.priority == TodoPriority::important ? 1 : 0;
    if (todo.scheduleKind == TodoScheduleKind::none) {
        reminder.due.reset();
    } else if (const std::optional<CalendarDue> d = due(todo)) {
        reminder.due = d;
    }
    return reminder;
}

} // namespace TodoReminderMerge
