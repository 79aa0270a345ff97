#include "Foundation/Runtime/BackgroundWork.h"
#include "Foundation/Runtime/BoundedLRUCache.h"
#include "Foundation/Runtime/PublishGate.h"
#include "support/EventLoop.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <sched.h>

#include <cstdlib>
#include <thread>

namespace {

TEST(BoundedLRUCache, SmallCapacitiesHoldOneEntry)
{
    for (qint64 max : {-3, 0, 1}) {
        BoundedLRUCache<QString, int> cache(max);
        EXPECT_EQ(cache.maxCount(), 1);
        cache.insert(1, QStringLiteral("a"));
        cache.insert(2, QStringLiteral("b"));
        EXPECT_EQ(cache.count(), 1);
        EXPECT_FALSE(cache.value(QStringLiteral("a")));
        EXPECT_EQ(cache.value(QStringLiteral("b")), 2);
    }
}

TEST(BoundedLRUCache, EvictsTheLeastRecentlyUsed)
{
    BoundedLRUCache<QString, int> cache(2);
    cache.insert(1, QStringLiteral("a"));
    cache.insert(2, QStringLiteral("b"));
    EXPECT_EQ(cache.value(QStringLiteral("a")), 1);       // a is now the most recent
    EXPECT_FALSE(cache.value(QStringLiteral("missing"))); // a miss changes nothing
    cache.insert(3, QStringLiteral("c"));
    EXPECT_FALSE(cache.value(QStringLiteral("b")));
    EXPECT_EQ(cache.value(QStringLiteral("a")), 1);
    EXPECT_EQ(cache.value(QStringLiteral("c")), 3);
}

TEST(BoundedLRUCache, ReplacingAKeyRefreshesItWithoutEviction)
{
    BoundedLRUCache<QString, int> cache(2);
    cache.insert(1, QStringLiteral("a"));
    cache.insert(2, QStringLiteral("b"));
    cache.insert(10, QStringLiteral("a"));
    EXPECT_EQ(cache.count(), 2);
    cache.insert(3, QStringLiteral("c"));
    EXPECT_FALSE(cache.value(QStringLiteral("b")));
    EXPECT_EQ(cache.value(QStringLiteral("a")), 10);
    cache.removeAll();
    EXPECT_EQ(cache.count(), 0);
    EXPECT_FALSE(cache.value(QStringLiteral("a")));
}

TEST(BoundedLRUCache, StaysBoundedUnderConcurrentUse)
{
    BoundedLRUCache<int, int> cache(16);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&cache, t] {
            for (int i = 0; i < 5000; ++i) {
                cache.insert(i, (i * 7 + t) % 40);
                (void)cache.value(i % 40);
                if (i % 997 == 0)
                    cache.removeAll();
            }
        });
    for (auto &thread : threads)
        thread.join();
    EXPECT_LE(cache.count(), 16);
}

TEST(PublishGate, Tests)
{
    EXPECT_FALSE(PublishGate::shouldPublish(0.10, 0.14));
    EXPECT_FALSE(PublishGate::shouldPublish(0.0, 0.05));
    EXPECT_TRUE(PublishGate::shouldPublish(0.10, 0.16));
    EXPECT_FALSE(PublishGate::shouldPublish(std::nan(""), 1.0));
    EXPECT_TRUE(PublishGate::shouldPublish(1.0, 2.0, 0.5));

    EXPECT_FALSE(PublishGate::shouldPublish(std::optional<qint64>(), std::optional<qint64>()));
    EXPECT_TRUE(PublishGate::shouldPublish(std::optional<qint64>(), std::optional<qint64>(0)));
    EXPECT_FALSE(PublishGate::shouldPublish(std::optional<qint64>(3), std::optional<qint64>(3)));
    EXPECT_TRUE(PublishGate::shouldPublish(std::optional<qint64>(3), std::optional<qint64>(4)));

    EXPECT_FALSE(PublishGate::shouldPublishString(QString(), QString()));
    const QString composed = QStringLiteral("caf\u00e9");
    const QString decomposed = QStringLiteral("cafe\u0301");
    EXPECT_FALSE(PublishGate::shouldPublishString(composed, decomposed));
    EXPECT_TRUE(PublishGate::shouldPublishString(composed, QStringLiteral("cafe")));
}

// The jobs here wait for each other a bounded time: a job the pool never starts
// fails its test, and does not hold up the ones after it.
constexpr int kWaitMs = 5000;

TEST(BackgroundWork, CompletionRunsOnTheGuiThreadInFinishOrder)
{
    QSemaphore releaseSlow;
    QList<QString> order;
    QList<bool> onGuiThread;
    BackgroundWork::run(
        [&] {
            releaseSlow.tryAcquire(1, kWaitMs);
            return QStringLiteral("slow");
        },
        [&](const QString &r) {
            order.append(r);
            onGuiThread.append(QThread::currentThread() == qApp->thread());
        });
    BackgroundWork::run([] { return QStringLiteral("fast"); },
                        [&](const QString &r) {
                            order.append(r);
                            onGuiThread.append(QThread::currentThread() == qApp->thread());
                            releaseSlow.release();
                        });
    ASSERT_TRUE(spinUntil([&] { return order.size() == 2; }, 2 * kWaitMs));
    EXPECT_EQ(order, (QList<QString>{QStringLiteral("fast"), QStringLiteral("slow")}));
    EXPECT_EQ(onGuiThread, (QList<bool>{true, true}));
}

// Pins the process to the CPU it runs on and starts as many blocking calls as
// the pool keeps threads at the least, each waiting for the others: 0 when they
// all ran at once, else why not.
int blockingCallsSideBySideOnOneCpu()
{
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    if (sched_setaffinity(0, sizeof one, &one) != 0 || QThread::idealThreadCount() != 1)
        return 2;
    const int jobs = BackgroundWork::minimumThreads;
    QSemaphore started, release;
    int finished = 0;
    for (int i = 0; i < jobs; ++i)
        BackgroundWork::run(
            [&] {
                started.release();
                return release.tryAcquire(1, kWaitMs);
            },
            [&](bool) { ++finished; });
    const bool together = started.tryAcquire(jobs, kWaitMs);
    release.release(jobs);
    const bool done = spinUntil([&] { return finished == jobs; }, jobs * kWaitMs);
    return !together ? 3 : !done ? 4 : 0;
}

// However few CPUs the process may use, blocking calls run side by side rather
// than queue behind the one running. In a fresh process of this binary, pinned
// to one CPU before the pool is made, as a program started under taskset is.
TEST(BackgroundWork, CallsRunSideBySideOnASingleCpu)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(blockingCallsSideBySideOnOneCpu()), testing::ExitedWithCode(0), "");
}

// The raster engine waits on Qt's global pool for its split fills, and the
// island keeps that pool at one thread: blocking work must never sit there.
TEST(BackgroundWork, BlockingWorkLeavesQtsGlobalPoolFree)
{
    QSemaphore started, finish;
    int result = 0;
    BackgroundWork::run(
        [&] {
            started.release();
            finish.tryAcquire(1, kWaitMs);
            return 7;
        },
        [&](int r) { result = r; });
    EXPECT_TRUE(started.tryAcquire(1, kWaitMs));
    EXPECT_EQ(QThreadPool::globalInstance()->activeThreadCount(), 0);
    EXPECT_EQ(BackgroundWork::pool().activeThreadCount(), 1);
    finish.release();
    ASSERT_TRUE(spinUntil([&] { return result == 7; }, 2 * kWaitMs));
}

TEST(BackgroundWork, CompletionIsDroppedWhenTheContextIsGone)
{
    auto *context = new QObject;
    QSemaphore started, finish;
    bool delivered = false;
    BackgroundWork::run(
        context, BackgroundWork::QoS::utility,
        [&] {
            started.release();
            finish.acquire();
            return 1;
        },
        [&](int) { delivered = true; });
    started.acquire();
    delete context;
    finish.release();
    BackgroundWork::pool().waitForDone();
    drainEvents();
    EXPECT_FALSE(delivered);
}

} // namespace
