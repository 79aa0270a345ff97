/*
 * Tests small runtime helpers that share no state: a cache bounded by entry count, a gate that
 * decides whether a changed value is worth publishing, a runner that does work off the GUI thread
 * and hands the result back to it, and image downscaling. The runner's tests fix the order of
 * events with semaphores instead of delays, and turn the event loop themselves, since a completion
 * arrives on the GUI thread. The image tests compare sizes and cache keys, not pixels.
 */
#include "Services/Runtime/BackgroundWork.h"
#include "Services/Runtime/BoundedLRUCache.h"
#include "Services/Runtime/ImageDownscale.h"
#include "Services/Runtime/PublishGate.h"
#include "support/EventLoop.h"

#include <QBuffer>
#include <QSemaphore>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(BoundedLRUCache, SmallCapacitiesHoldOneEntry)
{
    // A capacity below one is raised to one, so a cache can always hold the entry put in last.
    for (qint64 max : {-3, 0, 1}) {
        BoundedLRUCache<QString, int> cache(max);
        EXPECT_EQ(cache.maxCount(), 1);
        // The value comes first and the key second, in every insert here.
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
    // Reading a made b the oldest entry, so c pushes out b. If reads did not refresh, a would go
    // instead.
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
    // Replacing a keeps the count at 2 and makes a the newest, so the next insert evicts b.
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
                // 7 shares no factor with 40, so each thread keeps walking through all 40 keys,
                // well over the 16 places, and evictions go on throughout.
                cache.insert(i, (i * 7 + t) % 40);
                (void)cache.value(i % 40);
                // True for i = 0, 997, 1994 and so on up to 4985, so each thread empties the cache
                // six times while the others use it.
                if (i % 997 == 0)
                    cache.removeAll();
            }
        });
    for (auto &thread : threads)
        thread.join();
    // Which keys remain depends on how the threads interleave, so only the bound can be asserted.
    EXPECT_LE(cache.count(), 16);
}

TEST(PublishGate, Tests)
{
    // A move of 0.04 or 0.05 is too small to publish, and one of 0.06 is enough.
    EXPECT_FALSE(PublishGate::shouldPublish(0.10, 0.14));
    EXPECT_FALSE(PublishGate::shouldPublish(0.0, 0.05));
    EXPECT_TRUE(PublishGate::shouldPublish(0.10, 0.16));
    // Comparisons with NaN are false, so a NaN on the old side does not publish.
    EXPECT_FALSE(PublishGate::shouldPublish(std::nan(""), 1.0));
    EXPECT_TRUE(PublishGate::shouldPublish(1.0, 2.0, 0.5));

    EXPECT_FALSE(PublishGate::shouldPublish(std::optional<qint64>(), std::optional<qint64>()));
    // Going from no value to 0 is a change; an empty optional must not be treated as zero.
    EXPECT_TRUE(PublishGate::shouldPublish(std::optional<qint64>(), std::optional<qint64>(0)));
    EXPECT_FALSE(PublishGate::shouldPublish(std::optional<qint64>(3), std::optional<qint64>(3)));
    EXPECT_TRUE(PublishGate::shouldPublish(std::optional<qint64>(3), std::optional<qint64>(4)));

    EXPECT_FALSE(PublishGate::shouldPublishString(QString(), QString()));
    // The same word in two Unicode spellings, é as one code point or as e plus an accent.
    // Equivalent text is not published again, though the strings differ in length.
    const QString composed = QStringLiteral("caf\u00e9");
    const QString decomposed = QStringLiteral("cafe\u0301");
    EXPECT_FALSE(PublishGate::shouldPublishString(composed, decomposed));
    EXPECT_TRUE(PublishGate::shouldPublishString(composed, QStringLiteral("cafe")));
}

TEST(BackgroundWork, CompletionRunsOnTheGuiThreadInFinishOrder)
{
    // The slow work waits for a permit that only the fast one's completion gives, so the order of
    // completions is certain. It also means that both pieces of work must be able to run at the
    // same time.
    QSemaphore releaseSlow;
    QList<QString> order;
    QList<bool> onGuiThread;
    BackgroundWork::run(
        [&] {
            releaseSlow.acquire();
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
    // The wait has to turn the event loop, because completions run on this very thread; blocking
    // here would hold them up.
    ASSERT_TRUE(spinUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (QList<QString>{QStringLiteral("fast"), QStringLiteral("slow")}));
    EXPECT_EQ(onGuiThread, (QList<bool>{true, true}));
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
    // Waits until the work has really begun, so that the context is destroyed in the middle of it
    // and not before it starts.
    started.acquire();
    delete context;
    finish.release();
    // The order matters: first the worker ends, then pending events are delivered. Checking sooner
    // could pass merely because the completion had not arrived yet.
    QThreadPool::globalInstance()->waitForDone();
    drainEvents();
    EXPECT_FALSE(delivered);
}

QImage filled(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return image;
}

TEST(ImageDownscale, MaxPixel)
{
    struct Case {
        int w, h;
        double limit;
        int expectW, expectH;
        bool same;
    };
    // 4000 x 3000 at 1024 gives a height of 3000 * 1024 / 4000 = 768. For 3000 x 1 at 1000 the
    // height would be a third of a pixel and is held at 1. A limit of zero or less, or one the
    // image already meets, returns the image itself.
    const Case cases[] = {
        {4000, 3000, 1024, 1024, 768, false}, {4000, 3000, 4000, 4000, 3000, true},
        {4000, 3000, 5000, 4000, 3000, true}, {3000, 1, 1000, 1000, 1, false},
        {300, 200, 0, 300, 200, true},        {300, 200, -5, 300, 200, true},
    };
    for (const Case &c : cases) {
        const QImage source = filled(c.w, c.h);
        const QImage result = ImageDownscale::maxPixel(source, c.limit);
        EXPECT_EQ(result.size(), QSize(c.expectW, c.expectH)) << c.w << "x" << c.h << " @" << c.limit;
        // Equal cache keys mean that both images share their data, so an image that needs no
        // scaling is not copied.
        EXPECT_EQ(result.cacheKey() == source.cacheKey(), c.same) << c.w << "x" << c.h << " @" << c.limit;
    }
    const QImage empty;
    EXPECT_TRUE(ImageDownscale::maxPixel(empty, 10).isNull());
}

TEST(ImageDownscale, ResizeAndDraw)
{
    const QImage source = filled(200, 40);
    // Zero, negative, infinite and too large for an int: all refused before a bitmap is made.
    EXPECT_FALSE(ImageDownscale::resize(source, {0, 10}));
    EXPECT_FALSE(ImageDownscale::resize(source, {10, -1}));
    EXPECT_FALSE(ImageDownscale::resize(source, {std::numeric_limits<double>::infinity(), 10}));
    EXPECT_FALSE(ImageDownscale::resize(source, {1e300, 10}));
    // Sides are rounded, 99.5 to 100 and 10.4 to 10; a side that would round to 0 becomes 1.
    EXPECT_EQ(ImageDownscale::resize(source, {99.5, 10.4})->size(), QSize(100, 10));
    EXPECT_EQ(ImageDownscale::resize(source, {0.2, 0.4})->size(), QSize(1, 1));

    auto icon = ImageDownscale::drawIntoBitmap(source, 56);
    ASSERT_TRUE(icon);
    // The bitmap is square whatever the shape of the source.
    EXPECT_EQ(icon->size(), QSize(56, 56));
    EXPECT_TRUE(icon->hasAlphaChannel());
    EXPECT_FALSE(ImageDownscale::drawIntoBitmap(source, 0));
    // Nothing to draw still gives a (transparent) bitmap of the asked size.
    EXPECT_EQ(ImageDownscale::resize(QImage(), {8, 8})->size(), QSize(8, 8));
}

TEST(ImageDownscale, DecodesOutsideBytesAtReducedSize)
{
    QByteArray png;
    QBuffer buffer(&png);
    // The buffer must be open for writing before the image is saved into it.
    buffer.open(QIODevice::WriteOnly);
    filled(1200, 600).save(&buffer, "PNG");
    auto image = ImageDownscale::decodeMaxPixel(png, 300);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(300, 150));
    EXPECT_FALSE(ImageDownscale::decodeMaxPixel(QByteArray("not an image"), 300));
    // A tiny allocation limit refuses the decode instead of allocating.
    EXPECT_FALSE(ImageDownscale::decodeMaxPixel(png, 0, 1));
}

} // namespace
