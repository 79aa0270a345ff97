#pragma once

#include "Models/EnumTable.h"

#include <array>

// The rhythm the user chose. It only changes the texts and the suggested break,
// never the length of a run.
enum class PomodoroFlowPreset { classic, light, focusOnly };

struct PomodoroFlowPresetRow {
    PomodoroFlowPreset value;
    const char *raw;
    const char *title;
    const char *subtitle;
    int suggestedBreakMinutes; // 0: no break is suggested
};

inline constexpr std::array<PomodoroFlowPresetRow, 3> kPomodoroFlowPresetRows{{
    {PomodoroFlowPreset::classic, "classic", "经典循环", "25 分钟专注 · 建议短休 5 分钟", 5},
    {PomodoroFlowPreset::light, "light", "轻量循环", "更短节奏 · 建议短休 3 分钟", 3},
    {PomodoroFlowPreset::focusOnly, "focusOnly", "专注单轮", "只跑专注轮，完成后自行安排休息", 0},
}};

template <> struct EnumTraits<PomodoroFlowPreset> {
    static constexpr const auto &rows = kPomodoroFlowPresetRows;
};

inline QString title(PomodoroFlowPreset v)
{
    return QString::fromUtf8(enumRow(v).title);
}
inline QString subtitle(PomodoroFlowPreset v)
{
    return QString::fromUtf8(enumRow(v).subtitle);
}
inline int suggestedBreakMinutes(PomodoroFlowPreset v)
{
    return enumRow(v).suggestedBreakMinutes;
}
