#include "Services/FrontApp/FrontAppSampler.h"
#include "Foundation/Runtime/BackgroundWork.h"
#include "Platform/WindowSystem/X11WindowSystem.h"
#include "Services/Icons/AppIconLoader.h"
#include "support/EventLoop.h"
#include "support/ForeignWindow.h"
#include "support/XvfbSession.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

TEST(FrontAppSampler, NamesTheActiveWindowsProcessAndReadsItsMemory)
{
    const auto session = XvfbSession::start();
    if (!session)
        GTEST_SKIP() << "no Xvfb with openbox";
    const auto windows = X11WindowSystem::open(session->display());
    ASSERT_TRUE(windows);

    // A window that says it belongs to this test program, which has no desktop
    // entry, and carries its own icon.
    ForeignWindow window(session->display(), qint32(::getpid()), {100, 100, 300, 200});
    ASSERT_TRUE(spinUntil([&] { return windows->activeWindowPid() == ::getpid(); }));
    // Set once the window manager has taken the window in (it gives one without an icon its own).
    window.setIcons({{16, 0xFF0000}, {64, 0x0000FF}});
    ASSERT_TRUE(spinUntil([&] { return windows->windowIcon(window.id(), 128).width() == 64; }));

    FrontAppSampler sampler(windows.get());
    QSignalSpy sampled(&sampler, &FrontAppSampler::sampled);
    ASSERT_TRUE(sampler.sample());
    EXPECT_FALSE(sampler.sample()); // still busy: skipped, not queued
    ASSERT_TRUE(spinUntil([&] { return !sampled.isEmpty(); }));
    drainEvents();
    ASSERT_EQ(sampled.size(), 1);

    const auto sample = sampled.takeFirst().at(0).value<FrontAppSample>();
    const QString program = QCoreApplication::applicationFilePath();
    EXPECT_EQ(sample.app.name, "Texteditor"); // the class the window gives itself
    EXPECT_EQ(sample.app.path, program);
    // Known by its program file, it shows its window's icon, the largest it offers.
    const QImage icon = AppIconLoader::nsImage(program, 14);
    EXPECT_EQ(icon.pixelColor(icon.width() / 2, icon.height() / 2), QColor(Qt::blue));
    EXPECT_EQ(sample.app.pid, ::getpid());
    EXPECT_GT(sample.memoryMB, 1.0);
}

TEST(FrontAppSampler, WithoutAWindowSystemNothingIsInFrontAndResetDropsASampleInFlight)
{
    FrontAppSampler sampler(nullptr);
    QSignalSpy sampled(&sampler, &FrontAppSampler::sampled);
    ASSERT_TRUE(sampler.sample());
    sampler.reset();
    ASSERT_TRUE(sampler.sample());
    ASSERT_TRUE(spinUntil([&] { return !sampled.isEmpty(); }));
    BackgroundWork::pool().waitForDone();
    drainEvents();
    ASSERT_EQ(sampled.size(), 1); // only the sample taken after the reset
    EXPECT_EQ(sampled.at(0).at(0).value<FrontAppSample>(), FrontAppSample{});
}

} // namespace
