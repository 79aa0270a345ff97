#include "Stores/IslandExpandStateMachine.h"

namespace IslandExpandStateMachine {

IslandExpandState reduce(const IslandExpandState &state, const IslandExpandEvent &event)
{
    const bool hoverMode = state.expandMode == IslandExpand::Mode::hover;
    const bool e = state.expanded;
    const bool p = state.pinned;
    IslandExpandState next = state;
    switch (event.kind) {
    case IslandExpandEvent::Kind::setPinned:
        next.expanded = e || event.pinned;
        next.pinned = event.pinned;
        break;
    case IslandExpandEvent::Kind::clickToggle:
        if (p && !e) {
            next.expanded = true;
            next.pinned = true;
        } else {
            next.expanded = !e;
            next.pinned = false;
        }
        break;
    case IslandExpandEvent::Kind::hoverEnter:
        if (hoverMode)
            next.expanded = true;
        break;
    case IslandExpandEvent::Kind::hoverLeave:
        if (hoverMode)
            next.expanded = e && p;
        break;
    case IslandExpandEvent::Kind::forceExpand:
        next.expanded = true;
        break;
    case IslandExpandEvent::Kind::forceCollapse:
        next.expanded = false;
        next.pinned = false;
        break;
    }
    return next;
}

IslandExpandState launchDefault(IslandExpand::Mode expandMode)
{
    return {false, false, expandMode};
}

bool shouldApplyDeferredHoverLeave(bool pointerInside, const QDateTime &now, const QDateTime &ignoreLeaveUntil)
{
    return !pointerInside && now >= ignoreLeaveUntil;
}

} // namespace IslandExpandStateMachine
