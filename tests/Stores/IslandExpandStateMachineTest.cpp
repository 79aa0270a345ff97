#include "Stores/IslandExpandStateMachine.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using Mode = IslandExpand::Mode;

// "--" collapsed and unpinned, "E-" expanded, "-P" pinned only, "EP" expanded and pinned.
IslandExpandState stateFrom(const char *code, Mode mode)
{
    return {code[0] == 'E', code[1] == 'P', mode};
}

const std::array<const char *, 4> kStates{"--", "E-", "-P", "EP"};
const std::array<IslandExpandEvent, 7> kEvents{IslandExpandEvent::setPinned(true), IslandExpandEvent::setPinned(false),
                                               IslandExpandEvent::clickToggle(),   IslandExpandEvent::hoverEnter(),
                                               IslandExpandEvent::hoverLeave(),    IslandExpandEvent::forceExpand(),
                                               IslandExpandEvent::forceCollapse()};

using Table = std::array<std::array<const char *, 7>, 4>;

//                    pin(T) pin(F) click  hEnter hLeave fExp   fColl
const Table kHoverTable{{{"EP", "--", "E-", "E-", "--", "E-", "--"},   // --
                         {"EP", "E-", "--", "E-", "--", "E-", "--"},   // E-
                         {"EP", "--", "EP", "EP", "-P", "EP", "--"},   // -P
                         {"EP", "E-", "--", "EP", "EP", "EP", "--"}}}; // EP

// In click mode the pointer changes nothing.
const Table kClickTable{{{"EP", "--", "E-", "--", "--", "E-", "--"},
                         {"EP", "E-", "--", "E-", "E-", "E-", "--"},
                         {"EP", "--", "EP", "-P", "-P", "EP", "--"},
                         {"EP", "E-", "--", "EP", "EP", "EP", "--"}}};

void checkTable(Mode mode, const Table &table)
{
    for (size_t s = 0; s < kStates.size(); ++s) {
        for (size_t e = 0; e < kEvents.size(); ++e) {
            const IslandExpandState next = IslandExpandStateMachine::reduce(stateFrom(kStates[s], mode), kEvents[e]);
            EXPECT_EQ(next, stateFrom(table[s][e], mode))
                << "mode " << rawValue(mode).toStdString() << ", state " << kStates[s] << ", event #" << e;
        }
    }
}

TEST(IslandExpandStateMachine, ReducesEveryEventInEveryState)
{
    // The mode always comes back unchanged. (Which stored texts read as hover
    // mode is the settings store's part: only exactly "hover".)
    checkTable(Mode::hover, kHoverTable);
    checkTable(Mode::click, kClickTable);
}

TEST(IslandExpandStateMachine, LaunchStateIsCollapsedAndKeepsMode)
{
    EXPECT_EQ(IslandExpandStateMachine::launchDefault(Mode::click), (IslandExpandState{false, false, Mode::click}));
    EXPECT_EQ(IslandExpandState::defaultState(), (IslandExpandState{false, false, Mode::hover}));
    EXPECT_NE(IslandExpandEvent::setPinned(true), IslandExpandEvent::setPinned(false));
}

TEST(IslandExpandStateMachine, DeferredHoverLeaveWaitsForDeadlineAndPointer)
{
    const QDateTime deadline = QDateTime::fromSecsSinceEpoch(1'000'000, Qt::UTC);
    const QDateTime before = deadline.addMSecs(-1);
    using IslandExpandStateMachine::shouldApplyDeferredHoverLeave;
    EXPECT_FALSE(shouldApplyDeferredHoverLeave(true, deadline.addSecs(5), deadline));
    EXPECT_FALSE(shouldApplyDeferredHoverLeave(false, before, deadline));
    EXPECT_TRUE(shouldApplyDeferredHoverLeave(false, deadline, deadline));
    EXPECT_TRUE(shouldApplyDeferredHoverLeave(false, deadline.addSecs(1), deadline));
}

} // namespace
