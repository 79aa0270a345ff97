#pragma once

#include "Models/TodoItem.h"
#include "Platform/Calendars/CalendarBackend.h"

#include <optional>

// The two pure steps between a reminder and its todo: what a reminder says in
// todo terms, and which of a todo's fields that changes (the reminder wins).
namespace TodoReminderMerge {

struct Snapshot {
    QString title;
    bool isCompleted = false;
    QString dayKey;
    TodoScheduleKind scheduleKind = TodoScheduleKind::none;
    std::optional<qint64> dueMinuteOfDay;
    TodoPriority priority = TodoPriority::normal;

    bool operator==(const Snapshot &) const = default;
};

// `localDayKey` is the day a reminder without a due date keeps: its todo's day
// (so an unscheduled todo stays where it is), or today's for a new one.
[[nodiscard]] Snapshot snapshot(const ReminderRecord &reminder, const QString &localDayKey);
// The local todo with the remote's differing fields; nothing when none differs.
[[nodiscard]] std::optional<TodoItem> merge(const TodoItem &local, const Snapshot &remote);

// The day a day key names: its numeric pieces split at "-" (empty pieces
// dropped); nothing unless exactly three remain and make a date.
[[nodiscard]] std::optional<QDate> date(const QString &dayKey);
// The due date a scheduled todo gives its reminder; nothing for an unscheduled
// todo or a day key that names no day.
[[nodiscard]] std::optional<CalendarDue> due(const TodoItem &todo);
// The level of a reminder's priority: important for 1 to 4, else normal.
[[nodiscard]] TodoPriority priorityOf(int reminderPriority);
// What a linked reminder must hold for this todo: completion, the trimmed title
// when it is not blank, priority 1 or 0, and the todo's due date (none for an
// unscheduled todo). A title equal but for blanks at its ends, and a priority of
// the todo's level, are left as they are. `trimTitle` false writes the title as
// it is.
[[nodiscard]] ReminderRecord pushed(ReminderRecord reminder, const TodoItem &todo, bool trimTitle);

} // namespace TodoReminderMerge
