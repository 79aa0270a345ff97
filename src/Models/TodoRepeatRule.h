#pragma once

#include "Models/EnumTable.h"

#include <array>

enum class TodoRepeatRule { none, daily, weekdays, weekly, monthly };

struct TodoRepeatRuleRow {
    TodoRepeatRule value;
    const char *raw;
    const char *title;
};

inline constexpr std::array<TodoRepeatRuleRow, 5> kTodoRepeatRuleRows{{
    {TodoRepeatRule::none, "none", "不重复"},
    {TodoRepeatRule::daily, "daily", "每天"},
    {TodoRepeatRule::weekdays, "weekdays", "工作日"},
    {TodoRepeatRule::weekly, "weekly", "每周"},
    {TodoRepeatRule::monthly, "monthly", "每月"},
}};

template <> struct EnumTraits<TodoRepeatRule> {
    static constexpr const auto &rows = kTodoRepeatRuleRows;
};

inline QString title(TodoRepeatRule v)
{
    return QString::fromUtf8(enumRow(v).title);
}
