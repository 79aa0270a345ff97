#pragma once

#include "Models/EnumTable.h"

#include <QObject>

#include <array>

// The namespace only gives the enumeration a meta-object, so views compare it
// by name (`PomodoroEngine.PomodoroPhase.running`); code keeps the plain name.
namespace PomodoroPhases {
Q_NAMESPACE

// Run state of the focus timer.
enum class PomodoroPhase { idle, running, paused, completed };
Q_ENUM_NS(PomodoroPhase)

} // namespace PomodoroPhases

using PomodoroPhases::PomodoroPhase;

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
