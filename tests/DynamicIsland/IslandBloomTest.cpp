#include "DynamicIsland/IslandBloom.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

// Steps are queued here and run when the test says, never on a timer.
struct ManualSteps {
    std::deque<std::pair<int, std::function<void()>>> queue;
    void install(IslandBloom &bloom)
    {
        bloom.setScheduler([this](int delayMs, std::function<void()> step) { queue.emplace_back(delayMs, step); });
    }
    bool runOne()
    {
        if (queue.empty())
            return false;
        auto step = std::move(queue.front().second);
        queue.pop_front();
        step();
        return true;
    }
    void runAll()
    {
        while (runOne()) {
        }
    }
};

TEST(IslandBloom, FirstExpansionStepsOneCardAtATimeThenLaterOnesJumpToFull)
{
    IslandBloom bloom;
    ManualSteps steps;
    steps.install(bloom);
    bloom.setModuleCount(3);

    bloom.setContentBloomed(true);
    EXPECT_EQ(bloom.stage(), 0);
    ASSERT_EQ(steps.queue.front().first, 0); // the first step on the next turn
    QList<int> stages;
    while (steps.runOne())
        stages.append(bloom.stage());
    EXPECT_EQ(stages, (QList<int>{1, 2, 3, 4, 5}));

    bloom.setContentBloomed(false);
    EXPECT_EQ(bloom.stage(), 0);
    bloom.setPrewarmed(true);
    bloom.setContentBloomed(true);
    EXPECT_EQ(bloom.stage(), 5);
    EXPECT_TRUE(steps.queue.empty());
}

TEST(IslandBloom, StaleStepsCannotLowerTheStageAfterTheFinalJump)
{
    IslandBloom bloom;
    ManualSteps steps;
    steps.install(bloom);
    bloom.setModuleCount(4);
    bloom.setContentBloomed(true);
    steps.runOne();
    steps.runOne();
    ASSERT_EQ(bloom.stage(), 2);

    // The island got prewarmed meanwhile and the shell appeared again: full at once.
    bloom.setPrewarmed(true);
    bloom.appear();
    ASSERT_EQ(bloom.stage(), 6);
    steps.runAll(); // the pending step of the first bloom
    EXPECT_EQ(bloom.stage(), 6);

    // A collapse in mid-bloom resets; the pending step finds nothing to do.
    IslandBloom other;
    ManualSteps otherSteps;
    otherSteps.install(other);
    other.setModuleCount(2);
    other.setContentBloomed(true);
    otherSteps.runOne();
    other.setContentBloomed(false);
    otherSteps.runAll();
    EXPECT_EQ(other.stage(), 0);
}

TEST(IslandBloom, ACardEnabledWhileOpenShowsAtOnce)
{
    IslandBloom bloom;
    ManualSteps steps;
    steps.install(bloom);
    bloom.setPrewarmed(true);
    bloom.setModuleCount(1);
    bloom.setContentBloomed(true);
    ASSERT_EQ(bloom.stage(), 3);
    bloom.setModuleCount(2);
    EXPECT_EQ(bloom.stage(), 4);
}

} // namespace
