#include "Views/QuickMemory.h"

#include "support/EventLoop.h"

#include <QSemaphore>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

namespace {

// Trims that wait until the test lets them go, as a trim of a large heap takes long.
std::atomic<int> running{0};
std::atomic<int> mostAtOnce{0};
std::atomic<int> finished{0};
QSemaphore letGo;

void heldTrim()
{
    const int now = ++running;
    int most = mostAtOnce.load();
    while (most < now && !mostAtOnce.compare_exchange_weak(most, now)) {
    }
    letGo.tryAcquire(1, 10000);
    --running;
    ++finished;
}

// The trim runs beside the caller (the GUI thread goes on while it walks the
// heap), one at a time; asked while one runs, another follows it.
TEST(QuickMemory, HeapTrimsRunBesideTheCallerOneAtATime)
{
    QuickMemory::setHeapTrimForTesting(&heldTrim);
    QuickMemory::trimHeap();
    EXPECT_EQ(finished.load(), 0) << "the caller waited for the trim";
    ASSERT_TRUE(spinUntil([] { return running.load() == 1; }, 10000));
    QuickMemory::trimHeap();
    QuickMemory::trimHeap();
    letGo.release(2);
    EXPECT_TRUE(spinUntil([] { return finished.load() == 2; }, 10000));
    EXPECT_EQ(mostAtOnce.load(), 1);
    ASSERT_TRUE(spinUntil([] { return running.load() == 0; }, 10000));
    QuickMemory::setHeapTrimForTesting(nullptr);
}

} // namespace
