#pragma once

#include "Models/EnumTable.h"

#include <QString>

#include <array>

// The scopes of the todo page, in sidebar order.
enum class TodoScope { today, inbox, scheduled, all, done };

struct TodoScopeRow {
    TodoScope value;
    const char *raw;
    const char *title;
    const char *symbol;
    // The empty state of the scope's list.
    const char *emptyTitle;
    const char *emptyLine;
};

// One row per enumerator, in the enum's own order. A new scope needs a row and a larger array
// size.
inline constexpr std::array<TodoScopeRow, 5> kTodoScopeRows{{
    {TodoScope::today, "today", "今天", "sun.max.fill", "今天很清爽", "添加一条任务，或从收件箱安排到今天。"},
    {TodoScope::inbox, "inbox", "收件箱", "tray.fill", "收件箱是空的", "把还没想好日期的任务丢进收件箱。"},
    {TodoScope::scheduled, "scheduled", "计划", "calendar", "这一天还没有安排", "选一天，把任务安排进去。"},
    {TodoScope::all, "all", "全部", "list.bullet", "没有进行中的任务", "全部完成时可以休息一下。"},
    {TodoScope::done, "done", "已完成", "checkmark.circle.fill", "还没有已完成记录", "完成的任务会出现在这里。"},
}};

template <> struct EnumTraits<TodoScope> {
    static constexpr const auto &rows = kTodoScopeRows;
};
