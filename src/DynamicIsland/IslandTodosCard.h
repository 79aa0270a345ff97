#pragma once

#include "Models/TodoItem.h"

#include <QString>

// The rules of the island's todos card that do not need a view.
namespace IslandTodosCard {

// Open, scheduled and filed on a day before today (compared as text).
[[nodiscard]] bool isOverdue(const TodoItem &todo, const QString &todayKey);
// The compact meta line: the day part ("逾期", "全天", "HH:MM" or another
// day's "MM/DD"), the steps done of all, and "↻" for a repeating todo, joined
// by " · "; "今天" when none of them applies.
[[nodiscard]] QString compactDue(const TodoItem &todo, const QString &todayKey);

} // namespace IslandTodosCard
