#pragma once

#include "Models/EnumTable.h"

#include <array>

// The pages of the main window, in sidebar order.
enum class SidebarItem { home, music, todo, launcher, shortcuts, pomodoro, notifications, settings, about };

struct SidebarItemRow {
    SidebarItem value;
    const char *raw;
    const char *title;
    const char *systemImage;
};

inline constexpr std::array<SidebarItemRow, 9> kSidebarItemRows{{
    {SidebarItem::home, "home", "主页", "house.fill"},
    {SidebarItem::music, "music", "dodu", "music.note.list"},
    {SidebarItem::todo, "todo", "待办事项", "checklist"},
    {SidebarItem::launcher, "launcher", "快捷启动", "square.grid.3x3.fill"},
    {SidebarItem::shortcuts, "shortcuts", "快捷指令", "command.square.fill"},
    {SidebarItem::pomodoro, "pomodoro", "番茄钟", "timer"},
    {SidebarItem::notifications, "notifications", "实时通知", "bell.badge.fill"},
    {SidebarItem::settings, "settings", "通用设置", "slider.horizontal.3"},
    {SidebarItem::about, "about", "关于", "sun.max.fill"},
}};

template <> struct EnumTraits<SidebarItem> {
    static constexpr const auto &rows = kSidebarItemRows;
};

inline QString title(SidebarItem item)
{
    return QString::fromUtf8(enumRow(item).title);
}
inline QString systemImage(SidebarItem item)
{
    return QString::fromUtf8(enumRow(item).systemImage);
}
