// Starts a program on $DISPLAY and reports, from outside, what bench/compare.sh
// compares between Corvane and a reference window: when its first window was
// mapped and first drawn, and how many times that window was drawn since.
//   bench_app_window_probe -- program [arguments...]
// Prints, one line each as they become known:
//   pid <pid of the program>
//   window <id> map_ms <ms> first_frame_ms <ms> cpu_ms <ms>
//                                                 (from the fork; cpu_ms: the CPU time
//                                                  the program's threads had taken by
//                                                  the time its first drawing was seen)
//   window_frames <id> <drawing bursts so far>    (on SIGUSR1, one per window of the
//                                                  program, before the line below)
//   frames <drawing bursts so far>                (on SIGUSR1, of the first window)
// SIGTERM or SIGINT stops the program and then the probe; the probe ends with
// the program.

#include "AppWindowWatcher.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t reportAsked = 0;
volatile std::sig_atomic_t stopAsked = 0;

void onSignal(int signal)
{
    if (signal == SIGUSR1)
        reportAsked = 1;
    else
        stopAsked = 1;
}

// The CPU time all threads of `pid` have run so far, in ms (their schedstat's
// first field, in ns): finer than the clock ticks of /proc/<pid>/stat.
double threadsCpuMs(pid_t pid)
{
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    double ns = 0;
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile file(tasks + QLatin1Char('/') + task + QStringLiteral("/schedstat"));
        if (file.open(QIODevice::ReadOnly))
            ns += file.readAll().split(' ').value(0).toDouble();
    }
    return ns / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    int first = 1;
    if (first < argc && std::strcmp(argv[first], "--") == 0)
        ++first;
    if (first >= argc) {
        std::fprintf(stderr, "usage: %s -- program [arguments...]\n", argv[0]);
        return 2;
    }
    AppWindowWatcher watcher(qgetenv("DISPLAY"));
    if (!watcher.ok()) {
        std::fprintf(stderr, "no X display with the DAMAGE extension on DISPLAY\n");
        return 1;
    }
    struct sigaction action {};
    action.sa_handler = onSignal;
    for (const int signal : {SIGUSR1, SIGTERM, SIGINT})
        sigaction(signal, &action, nullptr);

    const double start = monotonicMs();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[first], argv + first);
        std::perror(argv[first]);
        _exit(127);
    }
    if (child < 0) {
        std::perror("fork");
        return 1;
    }
    watcher.watchPid(child);
    std::printf("pid %d\n", int(child));
    std::fflush(stdout);

    bool frameReported = false;
    int status = 0;
    for (;;) {
        watcher.runUntil(
            [&] { return reportAsked || stopAsked || (!frameReported && watcher.firstFrameAt().has_value()); },
            monotonicMs() + 200);
        if (!frameReported && watcher.firstFrameAt()) {
            frameReported = true;
            std::printf("window %u map_ms %.1f first_frame_ms %.1f cpu_ms %.1f\n", unsigned(watcher.window()),
                        *watcher.mappedAt() - start, *watcher.firstFrameAt() - start, threadsCpuMs(child));
        }
        if (reportAsked) {
            reportAsked = 0;
            const auto &perWindow = watcher.windowFrames();
            for (auto it = perWindow.cbegin(); it != perWindow.cend(); ++it)
                std::printf("window_frames %u %d\n", unsigned(it.key()), it.value());
            std::printf("frames %d\n", watcher.frames());
        }
        std::fflush(stdout);
        if (stopAsked) {
            kill(child, SIGTERM);
            waitpid(child, &status, 0);
            break;
        }
        if (waitpid(child, &status, WNOHANG) == child)
            break;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
