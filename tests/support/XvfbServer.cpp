/*
 * Runs an Xvfb process and the X programs that use it. start() launches the server with a pipe,
 * reads the display number from it and keeps it in m_display. environment() turns that into the
 * DISPLAY that run() and startClient() give their programs, so both need a successful start()
 * first. stop() serves the destructor, a restart and a failed start alike.
 */
#include "support/XvfbServer.h"

#include <QDeadlineTimer>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

XvfbServer::~XvfbServer()
{
    stop();
}

bool XvfbServer::start(const QString &screenGeometry)
{
    stop();
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        m_error = QStringLiteral("Xvfb is not installed");
        return false;
    }

    // Xvfb picks a free display itself and writes its number to -displayfd once it
    // accepts connections, so there is no guessing and no race with other servers.
    int fds[2];
    if (::pipe(fds) != 0) {
        m_error = QStringLiteral("pipe failed");
        return false;
    }
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    m_process.setProgram(xvfb);
    // Xvfb can use this descriptor number because it inherits the write end; only the read end is
    // close-on-exec.
    m_process.setArguments({QStringLiteral("-displayfd"), QString::number(fds[1]), QStringLiteral("-screen"),
                            QStringLiteral("0"), screenGeometry, QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                            QStringLiteral("-noreset")});
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.start();
    ::close(fds[1]);
    if (!m_process.waitForStarted(5000)) {
        ::close(fds[0]);
        m_error = QStringLiteral("Xvfb did not start");
        return false;
    }

    QByteArray number;
    QDeadlineTimer deadline(10000);
    // The number may arrive in pieces, so only the newline completes it: "1" then "07\n" gives
    // ":107". All passes share the one 10 s deadline.
    while (!number.endsWith('\n')) {
        pollfd p{fds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, int(deadline.remainingTime()));
        if (ready <= 0)
            break;
        char buffer[16];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero is end of file: the server closed its end, usually by exiting.
        if (n <= 0)
            break;
        number.append(buffer, n);
    }
    ::close(fds[0]);
    if (!number.endsWith('\n')) {
        m_error = QStringLiteral("Xvfb reported no display");
        stop();
        return false;
    }
    m_display = ':' + number.trimmed();
    return true;
}

void XvfbServer::stop()
{
    // Clients go before the server, so none outlives its display. Pointers from startClient()
    // dangle after this.
    for (QProcess *client : std::as_const(m_clients)) {
        client->kill();
        client->waitForFinished(3000);
        delete client;
    }
    m_clients.clear();
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
    m_display.clear();
}

QProcessEnvironment XvfbServer::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(m_display));
    // Toolkits that prefer Wayland would otherwise open their windows in the user's own session.
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return env;
}

int XvfbServer::run(const QString &program, const QStringList &arguments, int timeoutMs) const
{
    QProcess tool;
    tool.setProcessEnvironment(environment());
    tool.setProcessChannelMode(QProcess::ForwardedChannels);
    tool.start(program, arguments);
    // Also false when the program could not be started.
    if (!tool.waitForFinished(timeoutMs)) {
        tool.kill();
        tool.waitForFinished(1000);
        return -1;
    }
    return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

QProcess *XvfbServer::startClient(const QString &program, const QStringList &arguments)
{
    auto *client = new QProcess;
    client->setProcessEnvironment(environment());
    client->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    client->setStandardOutputFile(QProcess::nullDevice());
    client->start(program, arguments);
    // Listed without waiting for the start, so stop() frees a client that failed too; callers must
    // not delete it.
    m_clients.append(client);
    return client;
}
