#pragma once

#include "Models/EnumTable.h"

#include <QObject>

#include <array>

// The island's expand settings as closed choices. The settings store keeps each
// stored text as it is and reads it as one of these; raw values are the stored texts.
namespace IslandExpand {
Q_NAMESPACE

// How fast the island expands and collapses.
enum class Speed { slow, medium, fast };
Q_ENUM_NS(Speed)

// How far the expand spring overshoots.
enum class Bounce { light, normal, bouncy };
Q_ENUM_NS(Bounce)

// What opens the island: a click only, or also the pointer resting on it.
enum class Mode { click, hover };
Q_ENUM_NS(Mode)

inline constexpr std::array<EnumRawRow<Speed>, 3> kSpeedRows{{
    {Speed::slow, "slow"},
    {Speed::medium, "medium"},
    {Speed::fast, "fast"},
}};

inline constexpr std::array<EnumRawRow<Bounce>, 3> kBounceRows{{
    {Bounce::light, "light"},
    {Bounce::normal, "normal"},
    {Bounce::bouncy, "bouncy"},
}};

inline constexpr std::array<EnumRawRow<Mode>, 2> kModeRows{{
    {Mode::click, "click"},
    {Mode::hover, "hover"},
}};

} // namespace IslandExpand

template <> struct EnumTraits<IslandExpand::Speed> {
    static constexpr const auto &rows = IslandExpand::kSpeedRows;
};
template <> struct EnumTraits<IslandExpand::Bounce> {
    static constexpr const auto &rows = IslandExpand::kBounceRows;
};
template <> struct EnumTraits<IslandExpand::Mode> {
    static constexpr const auto &rows = IslandExpand::kModeRows;
};
