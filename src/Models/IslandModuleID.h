#pragma once

#include "Models/EnumTable.h"
#include "Models/IslandPanelMode.h"
#include "Models/SidebarItem.h"

#include <array>

// The island's module cards. Declaration order is display order everywhere.
enum class IslandModuleID {
    musicStream,
    calendarWeather,
    systemMonitor,
    appLauncher,
    shortcuts,
    todos,
    quickNote,
    mirror,
    pomodoro,
    photos,
    fileStaging,
    aiChat
};

struct IslandModuleIDRow {
    IslandModuleID value;
    const char *raw;
    const char *title;
    const char *subtitle;
    std::optional<SidebarItem> settingsRoute;
    std::optional<IslandPanelMode> islandPanel;
};

inline constexpr std::array<IslandModuleIDRow, 12> kIslandModuleIDRows{{
    {IslandModuleID::musicStream, "musicStream", "dodu", "灵动音乐歌词显示", SidebarItem::music, std::nullopt},
    {IslandModuleID::calendarWeather, "calendarWeather", "日历天气", "掌握天气和日程", std::nullopt, std::nullopt},
    {IslandModuleID::systemMonitor, "systemMonitor", "系统状态", "CPU / 内存 / 网络一览", std::nullopt, std::nullopt},
    {IslandModuleID::appLauncher, "appLauncher", "快捷启动", "启动应用快人一步", SidebarItem::launcher, std::nullopt},
    {IslandModuleID::shortcuts, "shortcuts", "快捷指令", "自定义快捷操作", SidebarItem::shortcuts, std::nullopt},
    {IslandModuleID::todos, "todos", "待办事项", "高效管理你的任务", SidebarItem::todo, std::nullopt},
    {IslandModuleID::quickNote, "quickNote", "临时笔记", "随手记录好想法", std::nullopt, std::nullopt},
    {IslandModuleID::mirror, "mirror", "镜子", "随时查看仪容仪表", std::nullopt, std::nullopt},
    {IslandModuleID::pomodoro, "pomodoro", "番茄钟", "专注时间管理", SidebarItem::pomodoro, std::nullopt},
    {IslandModuleID::photos, "photos", "照片", "快速浏览照片", std::nullopt, std::nullopt},
    {IslandModuleID::fileStaging, "fileStaging", "文件暂存", "中转文件与预览", std::nullopt, IslandPanelMode::files},
    {IslandModuleID::aiChat, "aiChat", "AI 协作", "多模型智能对话", std::nullopt, IslandPanelMode::ai},
}};

template <> struct EnumTraits<IslandModuleID> {
    static constexpr const auto &rows = kIslandModuleIDRows;
};

inline QString title(IslandModuleID id)
{
    return QString::fromUtf8(enumRow(id).title);
}
inline QString subtitle(IslandModuleID id)
{
    return QString::fromUtf8(enumRow(id).subtitle);
}
inline std::optional<SidebarItem> settingsRoute(IslandModuleID id)
{
    return enumRow(id).settingsRoute;
}
inline std::optional<IslandPanelMode> islandPanel(IslandModuleID id)
{
    return enumRow(id).islandPanel;
}
