#pragma once

#include "Models/IslandExpand.h"

#include <QDateTime>

// What can open, close or pin the island.
struct IslandExpandEvent {
    enum class Kind { setPinned, clickToggle, hoverEnter, hoverLeave, forceExpand, forceCollapse };

    Kind kind = Kind::clickToggle;
    bool pinned = false; // payload of setPinned only

    static IslandExpandEvent setPinned(bool p) { return {Kind::setPinned, p}; }
    static IslandExpandEvent clickToggle() { return {Kind::clickToggle, false}; }
    static IslandExpandEvent hoverEnter() { return {Kind::hoverEnter, false}; }
    static IslandExpandEvent hoverLeave() { return {Kind::hoverLeave, false}; }
    static IslandExpandEvent forceExpand() { return {Kind::forceExpand, false}; }
    static IslandExpandEvent forceCollapse() { return {Kind::forceCollapse, false}; }

    friend bool operator==(const IslandExpandEvent &a, const IslandExpandEvent &b)
    {
        return a.kind == b.kind && (a.kind != Kind::setPinned || a.pinned == b.pinned);
    }
};

struct IslandExpandState {
    bool expanded = false;
    bool pinned = false;
    IslandExpand::Mode expandMode = IslandExpand::Mode::hover; // copied unchanged by reduce

    static IslandExpandState defaultState() { return {}; }
    friend bool operator==(const IslandExpandState &, const IslandExpandState &) = default;
};

// The one rule book for expanding, collapsing and pinning the island. Pure.
namespace IslandExpandStateMachine {

[[nodiscard]] IslandExpandState reduce(const IslandExpandState &state, const IslandExpandEvent &event);

[[nodiscard]] IslandExpandState launchDefault(IslandExpand::Mode expandMode);

// Whether a delayed hover-leave check may close the island now.
[[nodiscard]] bool shouldApplyDeferredHoverLeave(bool pointerInside, const QDateTime &now,
                                                 const QDateTime &ignoreLeaveUntil);

} // namespace IslandExpandStateMachine
