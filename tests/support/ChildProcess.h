#pragma once

#include <QDeadlineTimer>

#include <algorithm>
#include <csignal>
#include <functional>
#include <optional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs work in a forked child process; its exit code, or nothing when it did not
// exit by the deadline (it is then killed) or died of a signal: a load that hangs
// or crashes fails its test, not the test run.
inline std::optional<int> exitCodeOfChild(const std::function<int()> &work, int deadlineMs = 30000)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(work());
    if (child < 0)
        return std::nullopt;
    QDeadlineTimer deadline(deadlineMs);
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (deadline.hasExpired()) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return std::nullopt;
        }
        ::usleep(2000);
    }
    return WIFEXITED(status) ? std::optional(WEXITSTATUS(status)) : std::nullopt;
}

// In a child: no file of this process may grow past `bytes` (RLIMIT_FSIZE), and a
// write that would is refused with EFBIG instead of killing the process, as a
// full disk refuses it with ENOSPC. RLIM_INFINITY lifts the limit again (up to
// the hard limit). Returns false when the limit could not be set.
inline bool limitFileSize(rlim_t bytes)
{
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return false;
    limit.rlim_cur = std::min(bytes, limit.rlim_max);
    return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}
