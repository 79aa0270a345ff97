#include "Services/Todos/TodoRepeatEngine.h"

#include "Models/DayKey.h"

namespace TodoRepeatEngine {

std::optional<QString> nextDayKey(QStringView dayKey, TodoRepeatRule rule, QCalendar calendar)
{
    if (rule == TodoRepeatRule::none)
        return std::nullopt;
    const std::optional<QDate> base = DayKey::parse(dayKey);
    if (!base)
        return std::nullopt;

    // Whole days on QDate: a zone that skips midnight has no start-of-day instant to add to.
    QDate next;
    switch (rule) {
    case TodoRepeatRule::none:
        return std::nullopt;
    case TodoRepeatRule::daily:
        next = base->addDays(1);
        break;
    case TodoRepeatRule::weekly:
        next = base->addDays(7);
        break;
    case TodoRepeatRule::monthly:
        next = base->addMonths(1, calendar); // a missing day number becomes the month's last day
        break;
    case TodoRepeatRule::weekdays: {
        QDate day = *base;
        for (int step = 0; step < 7 && !next.isValid(); ++step) {
            day = day.addDays(1);
            const int weekday = day.dayOfWeek(calendar); // 6 Saturday, 7 Sunday
            if (weekday >= Qt::Monday && weekday <= Qt::Friday)
                next = day;
        }
        break;
    }
    }
    if (!next.isValid())
        return std::nullopt;
    return DayKey::of(next);
}

} // namespace TodoRepeatEngine
