#include "XvfbSession.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <xcb/xcb.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

pid_t spawnWithDisplay(const QByteArray &display, const QString &program, const QStringList &args,
                       const QStringList &extraEnv, int keepFd = -1)
{
    const QByteArray path = QStandardPaths::findExecutable(program).toLocal8Bit();
    if (path.isEmpty())
        return -1;
    QList<QByteArray> argStore{path};
    for (const QString &a : args)
        argStore.append(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // Everything the child needs is built before fork: only async-signal-safe calls after it.
    // extraEnv and DISPLAY replace inherited variables of the same name.
    QList<QByteArray> overridden{"DISPLAY="};
    for (const QString &e : extraEnv)
        overridden.append(e.toLocal8Bit().left(e.indexOf(QLatin1Char('=')) + 1));
    QList<QByteArray> envStore;
    for (char **e = environ; *e; ++e) {
        const QByteArray entry(*e);
        if (std::none_of(overridden.begin(), overridden.end(),
                         [&](const QByteArray &n) { return entry.startsWith(n); }))
            envStore.append(entry);
    }
    if (!display.isEmpty())
        envStore.append("DISPLAY=" + display);
    for (const QString &e : extraEnv)
        envStore.append(e.toLocal8Bit());
    std::vector<char *> envp;
    for (QByteArray &e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    // Child: its own process group so a stray grandchild goes down with it.
    setpgid(0, 0);
    const int devnull = ::open("/dev/null", O_RDWR);
    dup2(devnull, STDIN_FILENO);
    dup2(devnull, STDOUT_FILENO);
    dup2(devnull, STDERR_FILENO);
    for (int fd = 3; fd < 1024; ++fd)
        if (fd != keepFd)
            ::close(fd);
    if (keepFd >= 0)
        fcntl(keepFd, F_SETFD, 0); // made close-on-exec for every other child

    execve(argv[0], argv.data(), envp.data());
    _exit(127);
}

// Whether `pid` is still a child of ours that nobody has reaped (running, or ended
// and waiting to be reaped). Once a caller has reaped it, its number may already
// be another process's (tests side by side wrap the pids within minutes), and a
// signal sent by number would end a stranger: another test's program, say.
bool unreapedChild(pid_t pid)
{
    siginfo_t info{};
    return waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0;
}

void stop(pid_t pid)
{
    if (pid <= 0 || !unreapedChild(pid))
        return;
    ::kill(-pid, SIGTERM);
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        const pid_t reaped = waitpid(pid, nullptr, WNOHANG);
        if (reaped == pid || reaped < 0) // gone, or already reaped by its caller
            return;
        QThread::msleep(10);
    }
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

} // namespace

bool XvfbSession::xvfbInstalled()
{
    return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty();
}

namespace {
// How long each part of a session may take to come up. Xvfb compiles its keymap
// with a child process and openbox reads its themes: on two cores at a load of
// 20 each has taken several seconds, and a start held to 10 s failed there now
// and then. The spans only bound a start that is stuck; a ready part ends the
// wait at once.
constexpr int kPartStartMs = 45'000;

// Whether the server is still running; reaps it when it ended, and says how.
bool serverRunning(pid_t server, std::string &how)
{
    int status = 0;
    const pid_t reaped = waitpid(server, &status, WNOHANG);
    if (reaped == 0)
        return true;
    if (reaped == server)
        how = WIFEXITED(status)     ? "ended with status " + std::to_string(WEXITSTATUS(status))
              : WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status))
                                    : "ended";
    else
        how = "is gone";
    return false;
}
} // namespace

std::unique_ptr<XvfbSession> XvfbSession::start(Options options)
{
    if (!xvfbInstalled())
        return nullptr;
    // A server that ends before it names its display (it found no display number
    // free, or lost a race for one) is tried again with a new one.
    std::string problem;
    for (int attempt = 1; attempt <= 3; ++attempt) {
        std::unique_ptr<XvfbSession> session = startOnce(options, problem);
        if (session)
            return session;
        std::fprintf(stderr, "XvfbSession: attempt %d: %s\n", attempt, problem.c_str());
        if (problem.find("did not name") == std::string::npos)
            break; // the server ran: what did not come up is not the server's doing
    }
    return nullptr;
}

std::unique_ptr<XvfbSession> XvfbSession::startOnce(const Options &options, std::string &problem)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        problem = std::string("no pipe: ") + std::strerror(errno);
        return nullptr;
    }
    std::unique_ptr<XvfbSession> session(new XvfbSession);
    const QString geometry = QStringLiteral("%1x%2x24").arg(options.screen.width()).arg(options.screen.height());
    session->m_server =
        spawnWithDisplay({}, QStringLiteral("Xvfb"),
                         {QStringLiteral("-displayfd"), QString::number(fds[1]), QStringLiteral("-screen"),
                          QStringLiteral("0"), geometry, QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                          QStringLiteral("+extension"), QStringLiteral("RANDR")},
                         {}, fds[1]);
    ::close(fds[1]);
    // The server writes its display number once it accepts connections. A signal
    // (a child of this test program ending) may cut a wait short: wait on.
    QByteArray number;
    pollfd pfd{fds[0], POLLIN, 0};
    QDeadlineTimer deadline(kPartStartMs);
    while (!number.endsWith('\n') && !deadline.hasExpired()) {
        const int ready = poll(&pfd, 1, int(deadline.remainingTime()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        char buf[16];
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        number.append(buf, n);
    }
    ::close(fds[0]);
    if (!number.endsWith('\n')) {
        std::string how;
        if (serverRunning(session->m_server, how)) {
            problem = "Xvfb did not name its display within " + std::to_string(kPartStartMs / 1000) + " s";
        } else {
            problem = "Xvfb " + how + " and did not name its display";
            session->m_server = -1; // nothing left for the destructor to stop
        }
        return nullptr;
    }
    session->m_display = ':' + number.trimmed();
    if (options.windowManager) {
        // The window manager needs the system's data folders (its themes), which
        // test programs may have pointed elsewhere.
        session->spawn(QStringLiteral("openbox"), {}, {QStringLiteral("XDG_DATA_DIRS=/usr/local/share:/usr/share")});
        if (!session->waitForWindowManager(kPartStartMs)) {
            problem = "openbox did not manage a window on " + session->m_display.toStdString() + " within " +
                      std::to_string(kPartStartMs / 1000) + " s";
            return nullptr;
        }
    }
    if (options.trayHost) {
        session->spawn(QStringLiteral("trayer"),
                       {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                        QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("pixel"),
                        QStringLiteral("--width"), QStringLiteral("100"), QStringLiteral("--height"),
                        QStringLiteral("24")});
        if (!session->waitForTrayHost(kPartStartMs)) {
            problem = "trayer did not take the tray on " + session->m_display.toStdString() + " within " +
                      std::to_string(kPartStartMs / 1000) + " s";
            return nullptr;
        }
    }
    return session;
}

XvfbSession::~XvfbSession()
{
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
        stop(*it);
    stop(m_server);
}

pid_t XvfbSession::spawn(const QString &program, const QStringList &args, const QStringList &extraEnv)
{
    const pid_t pid = spawnWithDisplay(m_display, program, args, extraEnv);
    if (pid > 0)
        m_children.append(pid);
    return pid;
}

void XvfbSession::stopChild(pid_t pid)
{
    if (m_children.removeAll(pid) > 0)
        stop(pid);
}

int XvfbSession::run(const QString &program, const QStringList &args, QByteArray *out) const
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QString::fromLocal8Bit(m_display));
    process.setProcessEnvironment(env);
    process.start(program, args);
    // Only a guard against a tool that hangs: on a busy machine import and
    // xdotool have taken seconds.
    if (!process.waitForFinished(60'000))
        return -1;
    if (out)
        *out = process.readAllStandardOutput();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

bool XvfbSession::runTestsHere(const QString &gtestFilter, QByteArray *out) const
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QString::fromLocal8Bit(m_display));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + gtestFilter});
    const bool finished = child.waitForFinished(180'000);
    *out = child.readAll();
    return finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
           !out->contains("[  SKIPPED ]");
}

void expectTestsPassOnPrivateX(const QString &gtestFilter, XvfbSession::Options options)
{
    if (!XvfbSession::xvfbInstalled())
        GTEST_SKIP() << "needs Xvfb";
    auto session = XvfbSession::start(options);
    ASSERT_TRUE(session);
    QByteArray output;
    EXPECT_TRUE(session->runTestsHere(gtestFilter, &output)) << output.toStdString();
}

namespace {
xcb_atom_t internAtom(xcb_connection_t *c, const char *name)
{
    auto *reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

bool listsWindow(xcb_connection_t *c, xcb_window_t root, xcb_atom_t clientList, xcb_window_t window)
{
    auto *reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, clientList, XCB_ATOM_WINDOW, 0, 1024), nullptr);
    bool found = false;
    if (reply) {
        const auto *ids = static_cast<const xcb_window_t *>(xcb_get_property_value(reply));
        for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i)
            found = found || ids[i] == window;
    }
    std::free(reply);
    return found;
}
} // namespace

// The window manager announces itself before it has finished starting, and a
// window mapped in that gap is never managed. Ready means: a probe window gets
// managed. An outside process is starting and sends us nothing to wait on, so
// look again every few milliseconds until the deadline.
bool XvfbSession::waitForWindowManager(int timeoutMs) const
{
    xcb_connection_t *c = xcb_connect(m_display.constData(), nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_atom_t clientList = internAtom(c, "_NET_CLIENT_LIST");
    QDeadlineTimer deadline(timeoutMs);
    bool ready = false;
    while (!ready && !deadline.hasExpired()) {
        const xcb_window_t probe = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, 0, nullptr);
        xcb_map_window(c, probe);
        xcb_flush(c);
        QDeadlineTimer attempt(300);
        while (!ready && !attempt.hasExpired()) {
            ready = listsWindow(c, screen->root, clientList, probe);
            if (!ready)
                QThread::msleep(10);
        }
        xcb_destroy_window(c, probe);
        xcb_flush(c);
    }
    xcb_disconnect(c);
    return ready;
}

// A tray host is ready once it owns the tray selection of screen 0.
bool XvfbSession::waitForTrayHost(int timeoutMs) const
{
    xcb_connection_t *c = xcb_connect(m_display.constData(), nullptr);
    const xcb_atom_t selection =
        xcb_connection_has_error(c) ? xcb_atom_t(XCB_ATOM_NONE) : internAtom(c, "_NET_SYSTEM_TRAY_S0");
    bool ready = false;
    QDeadlineTimer deadline(timeoutMs);
    while (selection != XCB_ATOM_NONE && !ready && !deadline.hasExpired()) {
        auto *reply = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
        ready = reply && reply->owner != XCB_WINDOW_NONE;
        std::free(reply);
        if (!ready)
            QThread::msleep(10);
    }
    xcb_disconnect(c);
    return ready;
}

namespace {
QByteArray windowType(xcb_connection_t *c, xcb_window_t window)
{
    auto *prop = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, internAtom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 0, 1), nullptr);
    QByteArray name;
    if (prop && xcb_get_property_value_length(prop) == 4) {
        const xcb_atom_t type = *static_cast<const xcb_atom_t *>(xcb_get_property_value(prop));
        if (auto *reply = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, type), nullptr)) {
            name = QByteArray(xcb_get_atom_name_name(reply), xcb_get_atom_name_name_length(reply));
            std::free(reply);
        }
    }
    std::free(prop);
    return name;
}
} // namespace

QList<XvfbSession::ShownWindow> XvfbSession::shownWindowsOf(qint32 pid) const
{
    QList<ShownWindow> found;
    xcb_connection_t *c = xcb_connect(m_display.constData(), nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return found;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t pidAtom = internAtom(c, "_NET_WM_PID");
    // Breadth first; only viewable windows can have viewable children.
    QList<xcb_window_t> level{root};
    while (!level.isEmpty()) {
        QList<xcb_window_t> next;
        for (const xcb_window_t parent : level) {
            auto *tree = xcb_query_tree_reply(c, xcb_query_tree(c, parent), nullptr);
            if (!tree)
                continue;
            const xcb_window_t *children = xcb_query_tree_children(tree);
            for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
                const xcb_window_t w = children[i];
                auto *attrs = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
                const bool viewable = attrs && attrs->map_state == XCB_MAP_STATE_VIEWABLE;
                const bool overrideRedirect = attrs && attrs->override_redirect;
                std::free(attrs);
                if (!viewable)
                    continue;
                next.append(w);
                auto *prop =
                    xcb_get_property_reply(c, xcb_get_property(c, 0, w, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
                const bool owned = prop && xcb_get_property_value_length(prop) == 4 &&
                                   *static_cast<const uint32_t *>(xcb_get_property_value(prop)) == uint32_t(pid);
                std::free(prop);
                if (!owned)
                    continue;
                auto *geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
                auto *origin = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, root, 0, 0), nullptr);
                if (geometry && origin)
                    found.append({w, QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height),
                                  overrideRedirect, parent == root, windowType(c, w)});
                std::free(geometry);
                std::free(origin);
            }
            std::free(tree);
        }
        level = next;
    }
    xcb_disconnect(c);
    return found;
}
