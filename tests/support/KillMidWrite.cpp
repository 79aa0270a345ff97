/*
 * Starts this test program again as a child that writes states, kills it, and checks what it left
 * behind. launchFor() passes the folder, start state and notes path through the environment, and
 * writer() picks them up in the child. Both processes map the same two counters, which the child
 * moves around each write and the parent reads once the child is dead. A round in run() resets the
 * counters, starts the child, waits for its first write, delays, kills and reaps it, then calls
 * check; the state found becomes the next round's start.
 */
#include "support/KillMidWrite.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace KillMidWrite {

namespace {

// launchFor() sets these for the child. The presence of the folder variable alone decides whether
// writer() takes the process for the writer.
constexpr const char *kFolderVariable = "CORVANE_KILL_WRITER_FOLDER";
constexpr const char *kStartVariable = "CORVANE_KILL_WRITER_START";
constexpr const char *kNotesVariable = "CORVANE_KILL_WRITER_NOTES";

// What the writer notes, in a file both processes map.
struct Notes {
    // Stored before a state's write, while `done` is stored after it, so `begun` is the higher of
    // the two exactly while a write is under way: 8 and 7 mean that state 8 was not reported
    // finished.
    std::atomic<qint64> begun;
    std::atomic<qint64> done;
};
static_assert(std::atomic<qint64>::is_always_lock_free, "noted across processes without a lock");

// Maps the notes file; null when it cannot.
Notes *mapNotes(const QByteArray &path, bool create)
{
    // The parent creates and empties the file; the writer opens the one that is there.
    const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC | (create ? O_CREAT | O_TRUNC : 0), 0600);
    if (fd < 0)
        return nullptr;
    void *mapped = nullptr;
    // The new file is empty and must be given its size first, as touching a mapping beyond the
    // file's end raises SIGBUS. The added bytes are zero. If ftruncate() fails, `mapped` stays
    // null, so both kinds of failure return null. The mapping outlives the descriptor closed
    // below.
    if (!create || ::ftruncate(fd, sizeof(Notes)) == 0)
        mapped = ::mmap(nullptr, sizeof(Notes), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    return mapped == MAP_FAILED ? nullptr : static_cast<Notes *>(mapped);
}

// Set by writer() in the child; writeStates() uses it unchecked, so the Writer must come from
// writer().
Notes *writerNotes = nullptr;

// This test program's command line and environment for a writer on `folder`.
struct Launch {
    QByteArray program;
    std::vector<QByteArray> arguments;
    std::vector<QByteArray> environment;

    // The null-terminated array execve() expects. It points into `strings`, so the Launch must
    // stay alive and unchanged until the child has called execve().
    std::vector<char *> pointers(std::vector<QByteArray> &strings)
    {
        std::vector<char *> out;
        for (QByteArray &s : strings)
            out.push_back(s.data());
        out.push_back(nullptr);
        return out;
    }
};

Launch launchFor(const QString &folder, qint64 start, const QString &scratch, const QByteArray &notes)
{
    // There is a current test only while one runs, so run() has to be called from inside a test
    // body.
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    Launch launch;
    launch.program = QFile::encodeName(QCoreApplication::applicationFilePath());
    launch.arguments = {launch.program, QByteArray("--gtest_filter=") + test->test_suite_name() + '.' + test->name()};
    for (char **e = environ; *e; ++e) {
        const QByteArray entry(*e);
        // Old entries of these names are dropped, so that the ones added below are the only ones a
        // lookup can find.
        if (!entry.startsWith(kFolderVariable) && !entry.startsWith(kStartVariable) &&
            !entry.startsWith(kNotesVariable) && !entry.startsWith("TMPDIR="))
            launch.environment.push_back(entry);
    }
    launch.environment.push_back(QByteArray(kFolderVariable) + '=' + QFile::encodeName(folder));
    launch.environment.push_back(QByteArray(kStartVariable) + '=' + QByteArray::number(start));
    launch.environment.push_back(QByteArray(kNotesVariable) + '=' + notes);
    // The writer never ends on its own: whatever temporary folders it makes go
    // where this test removes them.
    launch.environment.push_back("TMPDIR=" + QFile::encodeName(scratch));
    return launch;
}

QString tail(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const qint64 size = f.size();
    // At most the last 2000 bytes: a log of 5000 is read from 3000, one of 500 from 0.
    f.seek(std::max<qint64>(0, size - 2000));
    return QString::fromLocal8Bit(f.readAll());
}

} // namespace

std::optional<Writer> writer()
{
    if (!qEnvironmentVariableIsSet(kFolderVariable))
        return std::nullopt;
    writerNotes = mapNotes(qgetenv(kNotesVariable), false);
    // Leaves at once, without running the test body. The parent sees a child that exited before
    // any write and fails the round.
    if (!writerNotes)
        ::_exit(3);
    return Writer{qEnvironmentVariable(kFolderVariable), qEnvironmentVariable(kStartVariable).toLongLong()};
}

void Writer::writeStates(const std::function<void(qint64)> &write) const
{
    for (qint64 state = start + 1;; ++state) {
        // The order matters: a kill just before or just after the real write still finds `begun`
        // ahead of `done`, and Round::allows() then accepts the old state as well as the new one.
        writerNotes->begun.store(state);
        write(state);
        writerNotes->done.store(state);
    }
}

namespace {

// Whether the child has ended by itself (it is then reaped into `status`).
bool ended(pid_t child, int &status)
{
    // WNOHANG makes this return at once, with 0 while the child runs. After a true result the pid
    // is no longer the child's and must not be waited for or killed again; callers remember that
    // in `gone`.
    return ::waitpid(child, &status, WNOHANG) == child;
}

// Waits until the next replacement of the aimed file shows in the folder, the
// writer ends, or the time is up.
void waitForTheAim(int inotifyFd, const QString &fileName, bool atTheRename, pid_t child, int &status, bool &gone)
{
    // When the 5 seconds pass without a matching event this simply returns, and the caller kills
    // the writer wherever it is.
    const QByteArray name = QFile::encodeName(fileName);
    const QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired() && !(gone = ended(child, status))) {
        // Short waits of 20 ms, so that the writer's end and the deadline are noticed even when
        // the folder stays quiet.
        pollfd p{inotifyFd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0)
            continue;
        alignas(inotify_event) char buffer[4096];
        const ssize_t n = ::read(inotifyFd, buffer, sizeof buffer);
        // Events vary in length: a fixed header, then `len` bytes of name padded with nulls. The
        // comparison stops at the first null, so padding does not matter. A failed read gives -1
        // and skips the loop.
        for (ssize_t at = 0; at < n;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            const bool isTheFile = event->len > 0 && name == event->name;
            if (atTheRename ? (event->mask & IN_MOVED_TO) && isTheFile : (event->mask & IN_CREATE) && !isTheFile)
                return;
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
}

} // namespace

Summary run(const QString &folder, int rounds, const std::function<std::optional<qint64>(const Round &)> &check,
            int maxDelayMs, const std::optional<Aim> &aim)
{
    Summary summary;
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        ADD_FAILURE() << "no temporary folder for the writer";
        return summary;
    }
    const QByteArray notesPath = QFile::encodeName(scratch.filePath(QStringLiteral("notes")));
    Notes *notes = mapNotes(notesPath, true);
    if (!notes) {
        ADD_FAILURE() << "cannot map the writer's notes: " << std::strerror(errno);
        return summary;
    }
    // The child compares this with getppid(): had the parent died before prctl() took effect, no
    // death signal would follow, so the child leaves by itself.
    const pid_t parent = ::getpid();
    qint64 start = 0;
    for (int number = 0; number < rounds; ++number) {
        Round round{number, start, start, start, false};
        // Both counters go back to the start state, so `begun` above `start` means that this
        // round's writer has begun a write, not an earlier one.
        notes->begun.store(start);
        notes->done.store(start);
        const QString logPath = scratch.filePath(QStringLiteral("writer-%1.log").arg(number));
        Launch launch = launchFor(folder, start, scratch.path(), notesPath);
        // Built before the fork, because the child of a process with several threads must not
        // allocate memory before execve().
        std::vector<char *> argv = launch.pointers(launch.arguments);
        std::vector<char *> envp = launch.pointers(launch.environment);
        const QByteArray log = QFile::encodeName(logPath);
        const int logFd = ::open(log.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (logFd < 0) {
            ADD_FAILURE() << "cannot set up the writer: " << std::strerror(errno);
            break;
        }
        // Watched from before the writer starts, so no replacement is missed.
        const int inotifyFd = aim ? ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC) : -1;
        if (aim && (inotifyFd < 0 || ::inotify_add_watch(inotifyFd, QFile::encodeName(folder).constData(),
                                                         IN_CREATE | IN_MOVED_TO) < 0)) {
            ADD_FAILURE() << "cannot watch " << folder.toStdString() << ": " << std::strerror(errno);
            ::close(logFd);
            if (inotifyFd >= 0)
                ::close(inotifyFd);
            break;
        }

        const pid_t child = ::fork();
        if (child == 0) {
            // Only async-signal-safe calls until exec. A writer outlives no test:
            // it goes with the process that started it.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent)
                ::_exit(126);
            ::dup2(logFd, STDOUT_FILENO);
            ::dup2(logFd, STDERR_FILENO);
            ::execve(launch.program.constData(), argv.data(), envp.data());
            ::_exit(127);
        }
        ::close(logFd);
        if (child < 0) {
            ADD_FAILURE() << "cannot fork the writer: " << std::strerror(errno);
            if (inotifyFd >= 0)
                ::close(inotifyFd);
            break;
        }

        int status = 0;
        bool gone = false;
        // Until its first write begins the writer is starting: loading what the
        // last round left, which is the next start this test is about.
        const QDeadlineTimer started(20000);
        while (notes->begun.load() == start && !started.hasExpired() && !(gone = ended(child, status)))
            ::usleep(1000);
        const bool wrote = notes->begun.load() > start;
        // bounded() excludes its upper limit, hence the + 1: with 100 the delay is 0 to 100 ms. A
        // writer that never began a write gets no delay.
        const QDeadlineTimer delay(wrote ? int(QRandomGenerator::global()->bounded(maxDelayMs + 1)) : 0);
        while (!gone && !delay.hasExpired() && !(gone = ended(child, status)))
            ::usleep(1000);
        if (wrote && aim && !gone) {
            // Events queued during the delay are old: only the next replacement counts.
            alignas(inotify_event) char stale[4096];
            // The descriptor is non-blocking, so the read fails once the queue is empty and the
            // loop ends.
            while (::read(inotifyFd, stale, sizeof stale) > 0) {
            }
            // Rounds 0, 2, 4 and so on wait for a new entry, rounds 1, 3, 5 for the rename.
            waitForTheAim(inotifyFd, aim->fileName, number % 2 == 1, child, status, gone);
        }
        // Waiting for the killed child as well as signalling it ensures that nothing changes the
        // counters or the folder when they are read below. A child already reaped by ended() is
        // skipped.
        if (!gone) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
        }
        if (inotifyFd >= 0)
            ::close(inotifyFd);
        round.lastBegun = notes->begun.load();
        round.lastDone = notes->done.load();

        // Only a writer that began a write and died of SIGKILL makes a valid round. `status` comes
        // from whichever waitpid() reaped it.
        if (!wrote || !WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
            ADD_FAILURE() << "round " << number << ": the writer " << (wrote ? "ended on its own" : "began no write")
                          << "; its output:\n"
                          << tail(logPath).toStdString();
            break;
        }
        round.killedMidWrite = round.lastBegun > round.lastDone;
        ++summary.rounds;
        summary.killedMidWrite += round.killedMidWrite ? 1 : 0;

        const std::optional<qint64> found = check(round);
        if (!found)
            break;
        EXPECT_TRUE(round.allows(*found)) << "round " << number << ": found state " << *found << ", written "
                                          << round.lastDone << " and begun " << round.lastBegun;
        // With 7 done and 8 begun, finding either is allowed; the next writer then begins with
        // state 8 or 9.
        start = *found;
    }
    ::munmap(notes, sizeof(Notes));
    return summary;
}

} // namespace KillMidWrite
