#include "Platform/SingleInstance/SingleInstance.h"
#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(SingleInstance, ALaterStartAsksTheFirstToShowItself)
{
    QTemporaryDir runtime;
    SingleInstance first(runtime.path());
    ASSERT_TRUE(first.claim());
    EXPECT_TRUE(first.claim()); // asking again changes nothing
    QSignalSpy shown(&first, &SingleInstance::showRequested);

    for (int start = 1; start <= 2; ++start) {
        SingleInstance later(runtime.path());
        EXPECT_FALSE(later.claim());
        ASSERT_TRUE(spinUntil([&] { return shown.size() == start; }));
    }
    // Only the owner may reach the socket.
    EXPECT_EQ(QFile(first.socketPath()).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup),
              QFile::Permissions());
}

TEST(SingleInstance, AnythingButTheShowRequestIsIgnored)
{
    QTemporaryDir runtime;
    SingleInstance first(runtime.path());
    ASSERT_TRUE(first.claim());
    QSignalSpy shown(&first, &SingleInstance::showRequested);

    for (QByteArray junk : {QByteArray("shoW\n"), QByteArray("quit\n"), QByteArray(100000, 'x')}) {
        QLocalSocket peer;
        peer.connectToServer(first.socketPath());
        ASSERT_TRUE(peer.waitForConnected(1000));
        peer.write(junk);
        peer.waitForBytesWritten(1000);
        ASSERT_TRUE(
            spinUntil([&] { return peer.state() == QLocalSocket::UnconnectedState || peer.waitForDisconnected(10); }));
    }
    drainEvents();
    EXPECT_TRUE(shown.isEmpty());
}

TEST(SingleInstance, TheNextStartTakesOverOnceTheFirstHasGone)
{
    QTemporaryDir runtime;
    {
        SingleInstance first(runtime.path());
        ASSERT_TRUE(first.claim());
        // The kernel holds the lock: nothing is written, so nothing waits for a
        // sync to the disk at start.
        EXPECT_EQ(QFileInfo(runtime.filePath("corvane.lock")).size(), 0);
    }
    // A crash leaves the socket file and a lock of a dead process behind; neither
    // may block the next start.
    QFile leftover(runtime.filePath("corvane.socket"));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    QFile lock(runtime.filePath("corvane.lock"));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write("4194000\n" + QCoreApplication::applicationName().toUtf8() + "\n" +
               QSysInfo::machineHostName().toUtf8() + "\n");
    lock.close();

    SingleInstance next(runtime.path());
    ASSERT_TRUE(next.claim());
    QSignalSpy shown(&next, &SingleInstance::showRequested);
    SingleInstance later(runtime.path());
    EXPECT_FALSE(later.claim());
    EXPECT_TRUE(spinUntil([&] { return shown.size() == 1; }));
}

} // namespace
