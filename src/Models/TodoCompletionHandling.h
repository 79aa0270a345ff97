#pragma once

#include "Models/EnumTable.h"

#include <array>

// What happens to a todo's calendar event when the todo is completed.
enum class TodoCompletionHandling { removeEvent, keepAndRename };

struct TodoCompletionHandlingRow {
    TodoCompletionHandling value;
    const char *raw;
    const char *title;
    const char *subtitle;
};

inline constexpr std::array<TodoCompletionHandlingRow, 2> kTodoCompletionHandlingRows{{
    {TodoCompletionHandling::removeEvent, "removeEvent", "完成后移除日历事件",
     "完成任务时删除对应事件，再次取消完成会按原日期重建。"},
    {TodoCompletionHandling::keepAndRename, "keepAndRename", "完成后保留并改名",
     "完成任务时保留事件，并在标题前加上完成标记。"},
}};

template <> struct EnumTraits<TodoCompletionHandling> {
    static constexpr const auto &rows = kTodoCompletionHandlingRows;
};

inline QString title(TodoCompletionHandling v)
{
    return QString::fromUtf8(enumRow(v).title);
}
inline QString subtitle(TodoCompletionHandling v)
{
    return QString::fromUtf8(enumRow(v).subtitle);
}
