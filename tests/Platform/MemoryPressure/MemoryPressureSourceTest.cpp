#include "Platform/MemoryPressure/MemoryPressureSource.h"
#include "Foundation/Runtime/BackgroundWork.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using L = MemoryPressureLevel;

QByteArray psi(double someAvg10, double fullAvg10)
{
    return QStringLiteral("some avg10=%1 avg60=0.00 avg300=0.00 total=123\nfull avg10=%2 avg60=0.00 avg300=0.00 "
                          "total=45\n")
        .arg(someAvg10, 0, 'f', 2)
        .arg(fullAvg10, 0, 'f', 2)
        .toLatin1();
}

QByteArray meminfo(qint64 totalKb, qint64 availableKb)
{
    return QStringLiteral("MemTotal:       %1 kB\nMemFree:          1000 kB\nMemAvailable:   %2 kB\n")
        .arg(totalKb)
        .arg(availableKb)
        .toLatin1();
}

TEST(MemoryPressureSource, ReadsLevelsFromPressureStallAndMeminfo)
{
    EXPECT_EQ(MemoryPressureSource::levelFromPressureStall(psi(0, 0)), L::normal);
    EXPECT_EQ(MemoryPressureSource::levelFromPressureStall(psi(9.99, 0)), L::normal);
    EXPECT_EQ(MemoryPressureSource::levelFromPressureStall(psi(10, 0)), L::warning);
    EXPECT_EQ(MemoryPressureSource::levelFromPressureStall(psi(30, 10)), L::critical);
    EXPECT_EQ(MemoryPressureSource::levelFromPressureStall("some avg10=12.50 avg60=1\n"), L::warning); // old kernels
    EXPECT_EQ(MemoryPressureSource::levelFromPressureStall(""), std::nullopt);
    EXPECT_EQ(MemoryPressureSource::levelFromPressureStall("some avg10=x\n"), std::nullopt);

    EXPECT_EQ(MemoryPressureSource::levelFromMeminfo(meminfo(1000000, 500000)), L::normal);
    EXPECT_EQ(MemoryPressureSource::levelFromMeminfo(meminfo(1000000, 99999)), L::warning);
    EXPECT_EQ(MemoryPressureSource::levelFromMeminfo(meminfo(1000000, 49999)), L::critical);
    EXPECT_EQ(MemoryPressureSource::levelFromMeminfo("MemTotal: 1000 kB\n"), std::nullopt);
    EXPECT_EQ(MemoryPressureSource::levelFromMeminfo(meminfo(0, 0)), std::nullopt);
}

class FakeProc {
public:
    void write(const QString &name, const QByteArray &text)
    {
        QDir().mkpath(QFileInfo(dir.filePath(name)).path());
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    void remove(const QString &name) { QFile::remove(dir.filePath(name)); }
    QTemporaryDir dir;
};

// Collects the handler's calls, which arrive on a pool thread.
struct Calls {
    QMutex lock;
    QList<L> levels;
    QList<bool> onGuiThread;
};

// Takes one sample and waits for it to finish on its pool thread.
void sampleNow(MemoryPressureSource &source)
{
    source.poll();
    BackgroundWork::pool().waitForDone();
}

TEST(MemoryPressureSource, CallsTheHandlerOffTheGuiThreadOnEachRise)
{
    FakeProc proc;
    proc.write("pressure/memory", psi(0, 0));
    proc.write("meminfo", meminfo(1000000, 10)); // ignored while the stall figures are readable
    MemoryPressureSource source(proc.dir.path());
    Calls calls;
    source.setHandler([&calls, gui = QThread::currentThread()](L level) {
        QMutexLocker l(&calls.lock);
        calls.levels << level;
        calls.onGuiThread << (QThread::currentThread() == gui);
    });

    // Each step: the stall figures, then what the handler has seen so far.
    struct Step {
        QByteArray text;
        L level;
        QList<L> seen;
    };
    const QList<Step> steps{
        {psi(0, 0), L::normal, {}},
        {psi(20, 0), L::warning, {L::warning}},
        {psi(25, 0), L::warning, {L::warning}}, // still warning: no new event
        {psi(40, 15), L::critical, {L::warning, L::critical}},
        {psi(20, 0), L::warning, {L::warning, L::critical}}, // easing is not an event
        {psi(0, 0), L::normal, {L::warning, L::critical}},
        {psi(0, 50), L::critical, {L::warning, L::critical, L::critical}},
    };
    for (const Step &step : steps) {
        proc.write("pressure/memory", step.text);
        sampleNow(source);
        EXPECT_EQ(source.level(), step.level);
        QMutexLocker l(&calls.lock);
        EXPECT_EQ(calls.levels, step.seen);
    }
    QMutexLocker l(&calls.lock);
    EXPECT_FALSE(calls.onGuiThread.contains(true));
}

// Where the kernel takes a stall trigger nothing is read on a timer while the
// pressure is normal; a copied tree (or a kernel without triggers) is read on one.
TEST(MemoryPressureSource, WaitsForTheKernelsTriggerWhereItIsTaken)
{
    FakeProc proc;
    proc.write("pressure/memory", psi(0, 0));
    MemoryPressureSource copied(proc.dir.path());
    copied.start();
    EXPECT_FALSE(copied.isWaitingForTrigger());
    QFile written(proc.dir.filePath("pressure/memory"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), psi(0, 0)); // nothing written into the copy
    copied.stop();

    QFile kernel(QStringLiteral("/proc/pressure/memory"));
    if (!kernel.open(QIODevice::ReadWrite | QIODevice::Unbuffered) || kernel.write("some 150000 2000000", 20) != 20)
        GTEST_SKIP() << "this kernel takes no memory stall trigger here";
    kernel.close();
    MemoryPressureSource live;
    live.start();
    EXPECT_TRUE(live.isWaitingForTrigger());
    BackgroundWork::pool().waitForDone();
}

TEST(MemoryPressureSource, FallsBackToMemAvailableWithoutStallFigures)
{
    FakeProc proc;
    proc.write("pressure/memory", ""); // present but unsupported by the kernel
    proc.write("meminfo", meminfo(1000000, 80000));
    MemoryPressureSource source(proc.dir.path());
    std::atomic<int> called{0};
    source.setHandler([&](L) { ++called; });
    sampleNow(source);
    EXPECT_EQ(source.level(), L::warning);
    EXPECT_EQ(called, 1);

    proc.remove("pressure/memory");
    proc.write("meminfo", meminfo(1000000, 10000));
    sampleNow(source);
    EXPECT_EQ(source.level(), L::critical);

    // Nothing readable: the last level stands and nothing is called.
    proc.remove("meminfo");
    sampleNow(source);
    EXPECT_EQ(source.level(), L::critical);
    EXPECT_EQ(called, 2);
}

} // namespace
