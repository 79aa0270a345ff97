#pragma once

#include "Models/TodoRepeatRule.h"

#include <QCalendar>
#include <QString>
#include <QStringView>

#include <optional>

// What the repeat rules mean: the day of a repeating todo's next occurrence.
// The count starts from the todo's own day, not from the day it was completed.
namespace TodoRepeatEngine {

// The day key after `dayKey` under `rule`, stepped in `calendar` (months and
// weekdays are the calendar's; the key itself is always the Gregorian day key).
// Nothing for the rule none, a key that does not name a day, or a day the
// calendar cannot reach.
//   daily: the next day; weekly: seven days on; monthly: the same day number a
//   month on, or that month's last day; weekdays: the next day that is neither
//   Saturday nor Sunday (Friday, Saturday and Sunday all lead to Monday).
[[nodiscard]] std::optional<QString> nextDayKey(QStringView dayKey, TodoRepeatRule rule,
                                                QCalendar calendar = QCalendar());

} // namespace TodoRepeatEngine
