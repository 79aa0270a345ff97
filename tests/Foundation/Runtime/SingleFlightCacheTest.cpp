/*
 * Checks that requests made during a run share its result, that cached values arrive later through
 * the event loop, and that a request after clearing runs the work again. The cache's work blocks
 * on a Gate, so a test can hold a run open while it queues more requests, then end it with
 * finishRun. Completions append to log, whose order and size the tests compare, while runs counts
 * how often the work really executed.
 */
#include "Foundation/Runtime/SingleFlightCache.h"
#include "Foundation/Runtime/BackgroundWork.h"
#include "support/EventLoop.h"

#include <QSemaphore>
#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// Work that numbers its runs and waits for the test to let each run finish.
struct Gate {
    QSemaphore started;
    QSemaphore finish;
    std::atomic<int> runs{0};
    bool empty = false;
};

class SingleFlightCacheTest : public ::testing::Test {
protected:
    ~SingleFlightCacheTest() override
    {
        gate->finish.release(16); // never leave a pool thread blocked after a failure
        BackgroundWork::pool().waitForDone(5000);
    }

    // Records "tag:value" and whether it ran on the GUI thread.
    SingleFlightCache<QList<int>>::Completion record(const QString &tag)
    {
        return [this, tag](const QList<int> &value) {
            offGuiThread = offGuiThread || QThread::currentThread() != qApp->thread();
            log.append(tag + ":" + (value.isEmpty() ? QStringLiteral("empty") : QString::number(value.first())));
        };
    }

    // Lets one run through, then waits until log holds expectedLogSize entries in total, not that
    // many new ones.
    void finishRun(int expectedLogSize)
    {
        gate->finish.release();
        ASSERT_TRUE(spinUntil([&] { return log.size() == expectedLogSize; }));
    }

    // Must stay declared before cache: members initialise in order, and the cache's work copies
    // this pointer. That copy keeps the Gate alive for a run still on the pool.
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
    SingleFlightCache<QList<int>> cache{[g = gate] {
                                            const int run = ++g->runs;
                                            g->started.release();
                                            g->finish.acquire();
                                            return g->empty ? QList<int>{} : QList<int>{run};
                                        },
                                        BackgroundWork::QoS::userInitiated};
    QStringList log;
    bool offGuiThread = false;
};

TEST_F(SingleFlightCacheTest, WaitersShareOneRunInArrivalOrderOnTheGuiThread)
{
    cache.request(false, record("first"));
    ASSERT_TRUE(gate->started.tryAcquire(1, 5000));
    // Joining here fixes the arrival order, so "second" has to come before "forced" in the log.
    std::thread([&] { cache.request(false, record("second")); }).join();
    cache.request(true, record("forced")); // joins the running work
    drainEvents();
    EXPECT_TRUE(log.isEmpty());

    // A completion may ask again at once: it is not called under the lock.
    bool nestedAnswered = false;
    cache.request(false, [&](const QList<int> &) {
        cache.request(false, [&](const QList<int> &value) { nestedAnswered = value == QList<int>{1}; });
    });
    // Three, not four: the completion that asks again logs nothing itself.
    finishRun(3);
    EXPECT_EQ(log, QStringList({"first:1", "second:1", "forced:1"}));
    EXPECT_TRUE(spinUntil([&] { return nestedAnswered; }));
    EXPECT_EQ(gate->runs, 1);
    EXPECT_FALSE(offGuiThread);
}

TEST_F(SingleFlightCacheTest, CachedAnswersAreLaterAndAForcedRunKeepsServingTheOldValue)
{
    cache.request(false, record("warm"));
    finishRun(1);

    cache.request(false, record("cached"));
    EXPECT_EQ(log.size(), 1) << "answered from inside the call";
    drainEvents();
    EXPECT_EQ(log.last(), "cached:1");

    cache.request(true, record("forced"));
    // Two permits, because the warm run's was never taken: getting both proves that the forced run
    // has begun.
    ASSERT_TRUE(gate->started.tryAcquire(2, 5000));
    cache.request(false, record("meanwhile"));
    cache.request(true, record("forcedAgain"));
    drainEvents();
    EXPECT_EQ(log.last(), "meanwhile:1");

    // Five in all: warm, cached and meanwhile are already logged, and the two forced requests
    // share run 2.
    finishRun(5);
    EXPECT_EQ(log.mid(3), QStringList({"forced:2", "forcedAgain:2"}));
    cache.request(false, record("after"));
    ASSERT_TRUE(spinUntil([&] { return log.size() == 6; }));
    EXPECT_EQ(log.last(), "after:2");
    EXPECT_EQ(gate->runs, 2);
}

TEST_F(SingleFlightCacheTest, AnEmptyResultIsCachedUntilCleared)
{
    gate->empty = true;
    cache.request(false, record("a"));
    finishRun(1);
    cache.request(false, record("b"));
    ASSERT_TRUE(spinUntil([&] { return log.size() == 2; }));
    EXPECT_EQ(gate->runs, 1);

    cache.clear();
    cache.request(false, record("c"));
    finishRun(3);
    EXPECT_EQ(log, QStringList({"a:empty", "b:empty", "c:empty"}));
    EXPECT_EQ(gate->runs, 2);
}

} // namespace
