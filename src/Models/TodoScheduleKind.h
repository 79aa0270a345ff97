#pragma once

#include "Models/EnumTable.h"

#include <array>

// Not scheduled, all day on its day, or at the todo's due minute.
enum class TodoScheduleKind { none, allDay, timed };

struct TodoScheduleKindRow {
    TodoScheduleKind value;
    const char *raw;
    const char *title;
};

inline constexpr std::array<TodoScheduleKindRow, 3> kTodoScheduleKindRows{{
    {TodoScheduleKind::none, "none", "不安排"},
    {TodoScheduleKind::allDay, "allDay", "全天"},
    {TodoScheduleKind::timed, "timed", "具体时间"},
}};

template <> struct EnumTraits<TodoScheduleKind> {
    static constexpr const auto &rows = kTodoScheduleKindRows;
};

inline QString title(TodoScheduleKind v)
{
    return QString::fromUtf8(enumRow(v).title);
}
