#include "Platform/SingleInstance/SingleInstance.h"
#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

// A peer that connects and never says a word.
int silentPeer(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    EXPECT_EQ(::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0) << std::strerror(errno);
    return fd;
}

bool hungUpOn(int fd)
{
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0)
        return false;
    char byte = 0;
    return ::recv(fd, &byte, 1, MSG_DONTWAIT) <= 0;
}

int openDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

// Lowers this process's descriptor limit so that only `free` more descriptors can be opened.
class DescriptorLimit {
public:
    explicit DescriptorLimit(int free)
    {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        int fd = 0;
        for (int found = 0;; ++fd)
            if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF && ++found == free)
                break;
        rlimit lowered = m_saved;
        lowered.rlim_cur = rlim_t(fd + 1);
        m_lowered = ::setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    }
    ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &m_saved); }
    [[nodiscard]] bool lowered() const { return m_lowered; }

private:
    rlimit m_saved{};
    bool m_lowered = false;
};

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

// Peers that never send their line must not keep the window out of reach: each
// is dropped after a second, few are held at once, and running out of
// descriptors pauses the socket instead of losing it.
TEST(SingleInstance, SilentPeersAndADescriptorShortageDoNotLockOutTheNextStart)
{
    QTemporaryDir runtime;
    SingleInstance first(runtime.path());
    ASSERT_TRUE(first.claim());
    QSignalSpy shown(&first, &SingleInstance::showRequested);
    const auto allHungUp = [](const std::vector<int> &peers) {
        return std::all_of(peers.cbegin(), peers.cend(), hungUpOn);
    };
    const auto closeAll = [](const std::vector<int> &peers) {
        for (const int fd : peers)
            ::close(fd);
    };

    // Twice as many silent peers as are held at once: each one taken over the cap
    // drops the one silent longest, so no more than maxPeers stay open here.
    const int before = openDescriptors();
    std::vector<int> burst;
    for (int i = 0; i < 2 * SingleInstance::maxPeers; ++i)
        burst.push_back(silentPeer(first.socketPath()));
    const auto served = [&] { return openDescriptors() - before - int(burst.size()); };
    ASSERT_TRUE(spinUntil([&] { return served() >= SingleInstance::maxPeers; }));
    drainEvents();
    EXPECT_EQ(served(), SingleInstance::maxPeers);
    ASSERT_TRUE(spinUntil([&] { return allHungUp(burst); }, 10 * SingleInstance::peerTimeoutMs));
    closeAll(burst);

    // The same with three descriptors left to the process: accepting fails until peers are dropped.
    burst.clear();
    {
        DescriptorLimit limit(3 + SingleInstance::maxPeers + 4);
        ASSERT_TRUE(limit.lowered());
        for (int i = 0; i < SingleInstance::maxPeers + 4; ++i)
            burst.push_back(silentPeer(first.socketPath()));
        ASSERT_TRUE(spinUntil([&] { return allHungUp(burst); }, 20 * SingleInstance::peerTimeoutMs));
    }
    closeAll(burst);

    SingleInstance later(runtime.path());
    EXPECT_FALSE(later.claim());
    EXPECT_TRUE(spinUntil([&] { return shown.size() == 1; }));
}

// Silent peers queued ahead of a later start cost it no wait: it is answered at
// once, not after each batch of them has timed out.
TEST(SingleInstance, ALaterStartBehindManySilentPeersIsAnsweredAtOnce)
{
    QTemporaryDir runtime;
    SingleInstance first(runtime.path());
    ASSERT_TRUE(first.claim());
    QSignalSpy shown(&first, &SingleInstance::showRequested);
    constexpr int kBatches = 16; // served a batch per time-out, they would hold it off for 16 of them
    std::vector<int> silent;
    for (int i = 0; i < kBatches * SingleInstance::maxPeers; ++i)
        silent.push_back(silentPeer(first.socketPath()));

    SingleInstance later(runtime.path());
    EXPECT_FALSE(later.claim());
    EXPECT_TRUE(spinUntil([&] { return shown.size() == 1; }, kBatches / 4 * SingleInstance::peerTimeoutMs));
    for (const int fd : silent)
        ::close(fd);
}

// The socket file removed or replaced while the first instance runs (a cleaner of
// the runtime folder): it makes a new one, and later starts still reach it.
TEST(SingleInstance, ASocketFileThatGoesIsMadeAgain)
{
    const struct {
        const char *what;
        std::function<bool(const QString &path)> remove;
    } cases[] = {
        {"removed", [](const QString &path) { return QFile::remove(path); }},
        {"replaced by a file",
         [](const QString &path) {
             QFile other(path + QStringLiteral(".other"));
             return other.open(QIODevice::WriteOnly) &&
                    ::rename(QFile::encodeName(other.fileName()).constData(), QFile::encodeName(path).constData()) == 0;
         }},
    };
    for (const auto &c : cases) {
        QTemporaryDir runtime;
        SingleInstance first(runtime.path());
        ASSERT_TRUE(first.claim());
        QSignalSpy shown(&first, &SingleInstance::showRequested);
        const auto isSocket = [&] {
            struct stat info {};
            return ::lstat(QFile::encodeName(first.socketPath()).constData(), &info) == 0 && S_ISSOCK(info.st_mode);
        };
        for (int round = 1; round <= 2; ++round) {
            ASSERT_TRUE(c.remove(first.socketPath())) << c.what;
            EXPECT_TRUE(spinUntil(isSocket)) << c.what;
            SingleInstance later(runtime.path());
            EXPECT_FALSE(later.claim());
            EXPECT_TRUE(spinUntil([&] { return shown.size() == round; })) << c.what;
        }
    }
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
