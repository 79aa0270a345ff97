#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// A private X server for window and input tests. Each instance starts its own
// Xvfb on a free display number (chosen by the server itself) and stops it on
// destruction. Tests drive it with X tools (xdotool, wmctrl, ...) through run().
//
//   XvfbServer x;
//   if (!x.start()) GTEST_SKIP() << x.error();
//   x.run("xdotool", {"key", "shift+super+i"});
class XvfbServer {
public:
    XvfbServer() = default;
    ~XvfbServer();
    XvfbServer(const XvfbServer &) = delete;
    XvfbServer &operator=(const XvfbServer &) = delete;

    // Starts the server and waits until it accepts clients. False (with error())
    // when Xvfb is missing or does not come up.
    bool start(const QString &screenGeometry = QStringLiteral("1280x800x24"));
    void stop();

    [[nodiscard]] bool isRunning() const { return m_process.state() == QProcess::Running; }
    // ":N", for $DISPLAY or xcb_connect().
    [[nodiscard]] QByteArray display() const { return m_display; }
    [[nodiscard]] QString error() const { return m_error; }

    // Runs a tool against this display and waits for it to exit. Returns its exit
    // code, or -1 when it could not run or timed out.
    int run(const QString &program, const QStringList &arguments, int timeoutMs = 10000) const;

    // Starts a long-running client (a window manager, xterm, ...) against this
    // display. The fixture owns the process and kills it when the server stops.
    QProcess *startClient(const QString &program, const QStringList &arguments);

private:
    QProcessEnvironment environment() const;

    QProcess m_process;
    QByteArray m_display;
    QString m_error;
    QList<QProcess *> m_clients;
};
