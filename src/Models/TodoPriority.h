#pragma once

#include "Models/EnumTable.h"

#include <array>

enum class TodoPriority { important, normal };

struct TodoPriorityRow {
    TodoPriority value;
    const char *raw;
    const char *title;
};

inline constexpr std::array<TodoPriorityRow, 2> kTodoPriorityRows{{
    {TodoPriority::important, "important", "重要"},
    {TodoPriority::normal, "normal", "普通"},
}};

template <> struct EnumTraits<TodoPriority> {
    static constexpr const auto &rows = kTodoPriorityRows;
};

inline QString title(TodoPriority v)
{
    return QString::fromUtf8(enumRow(v).title);
}
