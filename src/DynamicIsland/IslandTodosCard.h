#pragma once

#include "Models/TodoItem.h"

#include <QList>
#include <QString>

// The rules of the island's todos card that do not need a view.
namespace IslandTodosCard {

// Open, scheduled and filed on a day before today (compared as text).
[[nodiscard]] bool isOverdue(const TodoItem &todo, const QString &todayKey);
// The compact meta line: the day part ("逾期", "全天", "HH:MM" or another
// day's "MM/DD"), the steps done of all, and "↻" for a repeating todo, joined
// by " · "; "今天" when none of them applies.
[[nodiscard]] QString compactDue(const TodoItem &todo, const QString &todayKey);

// Where an add from the card went: "已添加到 " and the day ("今天", "明天" or
// "12月18日") with " 全天" or the time "16:00"; for several todos "已添加 N 条",
// and "到" their day when they share it. Empty for nothing added.
[[nodiscard]] QString addedNotice(const QList<TodoItem> &added, const QString &todayKey);

} // namespace IslandTodosCard
