#include "support/ReadOnlyFolder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

constexpr const char *kInnerVariable = "CORVANE_PRIVATE_MOUNTS";
// The child's status when it could not have a mount namespace of its own.
constexpr int kNoNamespace = 125;

QString tail(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    f.seek(std::max<qint64>(0, f.size() - 4000));
    return QString::fromLocal8Bit(f.readAll());
}

} // namespace

bool ReadOnlyFolder::inHere()
{
    if (::geteuid() != 0 || qEnvironmentVariableIsSet(kInnerVariable))
        return true;

    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    QByteArray program = QFile::encodeName(QCoreApplication::applicationFilePath());
    QByteArray filter = QByteArray("--gtest_filter=") + test->test_suite_name() + '.' + test->name();
    std::vector<QByteArray> environment;
    for (char **e = environ; *e; ++e)
        environment.emplace_back(*e);
    environment.emplace_back(QByteArray(kInnerVariable) + "=1");
    std::vector<char *> argv{program.data(), filter.data(), nullptr};
    std::vector<char *> envp;
    for (QByteArray &e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    QTemporaryDir scratch;
    const QString logPath = scratch.filePath(QStringLiteral("run.log"));
    const int logFd = ::open(QFile::encodeName(logPath).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (!scratch.isValid() || logFd < 0) {
        ADD_FAILURE() << "cannot set up the run in a mount namespace: " << std::strerror(errno);
        return false;
    }
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        // Only async-signal-safe calls until exec.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(126);
        // Mounts made from here on are seen by this process and its threads only.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            ::_exit(kNoNamespace);
        ::dup2(logFd, STDOUT_FILENO);
        ::dup2(logFd, STDERR_FILENO);
        ::execve(program.constData(), argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(logFd);
    if (child < 0) {
        ADD_FAILURE() << "cannot fork: " << std::strerror(errno);
        return false;
    }
    int status = 0;
    const QDeadlineTimer deadline(120000);
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (deadline.hasExpired()) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            ADD_FAILURE() << "the run in a mount namespace did not end; its output:\n" << tail(logPath).toStdString();
            return false;
        }
        ::usleep(5000);
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == kNoNamespace) {
        [] { GTEST_SKIP() << "the superuser may not make a mount namespace here, and permissions do not bind it"; }();
        return false;
    }
    const QString output = tail(logPath);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run in a mount namespace failed; its output:\n"
                                                               << output.toStdString();
    // A run that skipped is a skip here too.
    if (output.contains(QStringLiteral("[  SKIPPED ]")))
        [] { GTEST_SKIP() << "skipped in the mount namespace"; }();
    return false;
}

ReadOnlyFolder::ReadOnlyFolder(QString path) : m_path(std::move(path))
{
    const QByteArray folder = QFile::encodeName(m_path);
    if (::geteuid() == 0) {
        m_mounted = ::mount(folder.constData(), folder.constData(), nullptr, MS_BIND | MS_REC, nullptr) == 0;
        if (m_mounted && ::mount(nullptr, folder.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            ADD_FAILURE() << "cannot make " << m_path.toStdString() << " read-only: " << std::strerror(errno);
        else if (!m_mounted)
            ADD_FAILURE() << "cannot bind " << m_path.toStdString() << ": " << std::strerror(errno);
        return;
    }
    QStringList folders{m_path};
    QDirIterator it(m_path, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        folders << it.next();
    for (const QString &f : std::as_const(folders)) {
        const QByteArray name = QFile::encodeName(f);
        struct stat st {};
        if (::lstat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
            continue;
        m_modes.append({name, st.st_mode & 07777});
        ::chmod(name.constData(), st.st_mode & 07555);
    }
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    release();
}

bool ReadOnlyFolder::refusesWrites() const
{
    const QByteArray probe = QFile::encodeName(QDir(m_path).filePath(QStringLiteral(".write-probe")));
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno == EROFS || errno == EACCES;
    ::close(fd);
    ::unlink(probe.constData());
    return false;
}

void ReadOnlyFolder::release()
{
    if (m_mounted) {
        if (::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH) != 0)
            ADD_FAILURE() << "cannot unmount " << m_path.toStdString() << ": " << std::strerror(errno);
        m_mounted = false;
    }
    for (const auto &[name, mode] : std::as_const(m_modes))
        ::chmod(name.constData(), mode);
    m_modes.clear();
}
