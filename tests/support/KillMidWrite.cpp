#include "support/KillMidWrite.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace KillMidWrite {

namespace {

constexpr const char *kFolderVariable = "CORVANE_KILL_WRITER_FOLDER";
constexpr const char *kStartVariable = "CORVANE_KILL_WRITER_START";
constexpr int kReportFd = 3;

// One report: what happened (begun or done) and the state, small enough that a
// pipe write is atomic and a kill never leaves half of one.
enum Kind : qint64 { begun = 1, done = 2 };
using Report = std::array<qint64, 2>;

void report(Kind kind, qint64 state)
{
    const Report r{kind, state};
    const char *p = reinterpret_cast<const char *>(r.data());
    if (::write(kReportFd, p, sizeof r) != ssize_t(sizeof r))
        ::_exit(3); // the test that started us is gone
}

// Reads the writer's reports as they come.
class Reports {
public:
    Reports(int fd, Round &round) : m_fd(fd), m_round(round) {}

    // Reads what arrives within the time; false once the writer's end is closed.
    bool pump(int timeoutMs)
    {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0)
            return true;
        char chunk[4096];
        const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
        if (n < 0)
            return errno == EINTR || errno == EAGAIN;
        if (n == 0)
            return false;
        m_pending.append(chunk, n);
        while (m_pending.size() >= qsizetype(sizeof(Report))) {
            Report r{};
            std::memcpy(r.data(), m_pending.constData(), sizeof r);
            m_pending.remove(0, sizeof r);
            if (r[0] == begun)
                m_round.lastBegun = r[1];
            else if (r[0] == done)
                m_round.lastDone = r[1];
        }
        return true;
    }

private:
    int m_fd;
    Round &m_round;
    QByteArray m_pending;
};

// This test program's command line and environment for a writer on `folder`.
struct Launch {
    QByteArray program;
    std::vector<QByteArray> arguments;
    std::vector<QByteArray> environment;

    std::vector<char *> pointers(std::vector<QByteArray> &strings)
    {
        std::vector<char *> out;
        for (QByteArray &s : strings)
            out.push_back(s.data());
        out.push_back(nullptr);
        return out;
    }
};

Launch launchFor(const QString &folder, qint64 start, const QString &scratch)
{
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    Launch launch;
    launch.program = QFile::encodeName(QCoreApplication::applicationFilePath());
    launch.arguments = {launch.program, QByteArray("--gtest_filter=") + test->test_suite_name() + '.' + test->name()};
    for (char **e = environ; *e; ++e) {
        const QByteArray entry(*e);
        if (!entry.startsWith(kFolderVariable) && !entry.startsWith(kStartVariable) && !entry.startsWith("TMPDIR="))
            launch.environment.push_back(entry);
    }
    launch.environment.push_back(QByteArray(kFolderVariable) + '=' + QFile::encodeName(folder));
    launch.environment.push_back(QByteArray(kStartVariable) + '=' + QByteArray::number(start));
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
    f.seek(std::max<qint64>(0, size - 2000));
    return QString::fromLocal8Bit(f.readAll());
}

} // namespace

std::optional<Writer> writer()
{
    if (!qEnvironmentVariableIsSet(kFolderVariable))
        return std::nullopt;
    // Whatever the store starts must not hold the pipe open after the writer is killed.
    ::fcntl(kReportFd, F_SETFD, FD_CLOEXEC);
    return Writer{qEnvironmentVariable(kFolderVariable), qEnvironmentVariable(kStartVariable).toLongLong()};
}

void Writer::writeStates(const std::function<void(qint64)> &write) const
{
    for (qint64 state = start + 1;; ++state) {
        report(begun, state);
        write(state);
        report(done, state);
    }
}

Summary run(const QString &folder, int rounds, const std::function<std::optional<qint64>(const Round &)> &check,
            int maxDelayMs)
{
    Summary summary;
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        ADD_FAILURE() << "no temporary folder for the writer";
        return summary;
    }
    qint64 start = 0;
    for (int number = 0; number < rounds; ++number) {
        Round round{number, start, start, start, false};
        const QString logPath = scratch.filePath(QStringLiteral("writer-%1.log").arg(number));
        Launch launch = launchFor(folder, start, scratch.path());
        std::vector<char *> argv = launch.pointers(launch.arguments);
        std::vector<char *> envp = launch.pointers(launch.environment);
        const QByteArray log = QFile::encodeName(logPath);
        const int logFd = ::open(log.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        int fds[2];
        if (logFd < 0 || ::pipe2(fds, O_CLOEXEC) != 0) {
            if (logFd >= 0)
                ::close(logFd);
            ADD_FAILURE() << "cannot set up the writer: " << std::strerror(errno);
            return summary;
        }

        const pid_t child = ::fork();
        if (child == 0) {
            // Only async-signal-safe calls until exec. The log first: it may be
            // the descriptor the reports are about to take.
            ::dup2(logFd, STDOUT_FILENO);
            ::dup2(logFd, STDERR_FILENO);
            if (fds[1] == kReportFd)
                ::fcntl(kReportFd, F_SETFD, 0);
            else
                ::dup2(fds[1], kReportFd);
            ::execve(launch.program.constData(), argv.data(), envp.data());
            ::_exit(127);
        }
        ::close(fds[1]);
        ::close(logFd);
        if (child < 0) {
            ::close(fds[0]);
            ADD_FAILURE() << "cannot fork the writer: " << std::strerror(errno);
            return summary;
        }

        Reports reports(fds[0], round);
        bool open = true;
        // Until its first write begins the writer is starting: loading what the
        // last round left, which is the next start this test is about.
        const QDeadlineTimer started(20000);
        while (open && round.lastBegun == start && !started.hasExpired())
            open = reports.pump(20);
        const bool wrote = round.lastBegun > start;
        const QDeadlineTimer delay(wrote ? int(QRandomGenerator::global()->bounded(maxDelayMs + 1)) : 0);
        while (open && !delay.hasExpired())
            open = reports.pump(int(std::max<qint64>(0, delay.remainingTime())));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // The writer is gone, so its end of the pipe is closed: read to the end.
        const QDeadlineTimer drained(5000);
        while (reports.pump(100) && !drained.hasExpired()) {
        }
        ::close(fds[0]);

        if (!wrote || !WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
            ADD_FAILURE() << "round " << number << ": the writer " << (wrote ? "ended on its own" : "began no write")
                          << "; its output:\n"
                          << tail(logPath).toStdString();
            return summary;
        }
        round.killedMidWrite = round.lastBegun > round.lastDone;
        ++summary.rounds;
        summary.killedMidWrite += round.killedMidWrite ? 1 : 0;

        const std::optional<qint64> found = check(round);
        if (!found)
            return summary;
        EXPECT_TRUE(round.allows(*found)) << "round " << number << ": found state " << *found << ", written "
                                          << round.lastDone << " and begun " << round.lastBegun;
        start = *found;
    }
    return summary;
}

} // namespace KillMidWrite
