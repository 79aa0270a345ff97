#include "support/XvfbSession.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A process that is not ours, started with a given number where the kernel lets
// the superuser choose the next one (ns_last_pid): it leads its own group, as a
// program a session starts does, and writes "T" for every SIGTERM it gets and
// ends at SIGRTMIN, writing "E". Its pid, or 0 when the number could not be had; `log`
// is the pipe it writes to (read end).
pid_t strangerWithNumber(pid_t wanted, int &log)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        int fds[2];
        if (pipe(fds) != 0)
            return 0;
        // Made before the fork: the child of a process with threads may not allocate.
        const QByteArray before = QByteArray::number(wanted - 1);
        const pid_t middle = fork();
        if (middle == 0) {
            // Asked for right before the fork, so that other processes of a busy
            // machine seldom take the number first; then it is tried again.
            const int last = ::open("/proc/sys/kernel/ns_last_pid", O_WRONLY);
            if (last < 0 || write(last, before.constData(), size_t(before.size())) != before.size())
                _exit(1);
            if (fork() == 0) {
                setpgid(0, 0);
                static int out;
                out = fds[1];
                std::signal(SIGTERM, [](int) { (void)!write(out, "T", 1); });
                std::signal(SIGRTMIN, [](int) {
                    (void)!write(out, "E", 1);
                    _exit(0);
                });
                const pid_t self = getpid();
                (void)!write(out, &self, sizeof self);
                for (;;)
                    pause();
            }
            _exit(0);
        }
        int status = 0;
        ::close(fds[1]);
        waitpid(middle, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            ::close(fds[0]);
            return 0;
        }
        pid_t got = 0;
        if (read(fds[0], &got, sizeof got) != sizeof got) {
            ::close(fds[0]);
            continue;
        }
        if (got == wanted) {
            log = fds[0];
            return got;
        }
        ::kill(got, SIGRTMIN);
        ::close(fds[0]);
    }
    return 0;
}

// A test that reaped a program it started through the session leaves its number
// free; tests run side by side, and the number soon belongs to another test's
// program. Ending the session must not signal that one.
TEST(XvfbSessionChildren, EndingTheSessionLeavesAloneWhoeverTookTheNumberOfAChildAlreadyReaped)
{
    if (!XvfbSession::xvfbInstalled())
        GTEST_SKIP() << "Xvfb is not installed";
    XvfbSession::Options options;
    options.windowManager = false;
    std::unique_ptr<XvfbSession> session = XvfbSession::start(options);
    ASSERT_TRUE(session);
    const pid_t child = session->spawn(QStringLiteral("/bin/sleep"), {QStringLiteral("60")}, {});
    ASSERT_GT(child, 0);
    ::kill(child, SIGKILL);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);

    int log = -1;
    const pid_t stranger = strangerWithNumber(child, log);
    if (stranger == 0)
        GTEST_SKIP() << "the next pid cannot be chosen here (it takes the superuser)";
    session.reset();
    // Pending standard signals are handled before real-time ones: a SIGTERM sent
    // above is written before the end.
    ::kill(stranger, SIGRTMIN);
    QByteArray said;
    char c = 0;
    while (read(log, &c, 1) == 1)
        said += c;
    ::close(log);
    EXPECT_EQ(said, QByteArray("E")) << "the stranger was sent SIGTERM";
}

} // namespace
