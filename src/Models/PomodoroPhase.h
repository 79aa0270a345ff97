#pragma once

#include "Models/EnumTable.h"

#include <array>

// Run state of the focus timer.
enum class PomodoroPhase { idle, running, paused, completed };

struct PomodoroPhaseRow {
    PomodoroPhase value;
    const char *raw;
};

inline constexpr std::array<PomodoroPhaseRow, 4> kPomodoroPhaseRows{{
    {PomodoroPhase::idle, "idle"},
    {PomodoroPhase::running, "running"},
    {PomodoroPhase::paused, "paused"},
    {PomodoroPhase::completed, "completed"},
}};

template <> struct EnumTraits<PomodoroPhase> {
    static constexpr const auto &rows = kPomodoroPhaseRows;
};
