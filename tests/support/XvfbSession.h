#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <sys/types.h>

// A private X server (Xvfb, display number chosen by the server through
// -displayfd) with an optional openbox window manager and an optional tray host
// (trayer, an XEmbed system tray at the top right), for tests that need a real
// X11 session. Everything started here is stopped by the destructor.
class XvfbSession {
public:
    struct Options {
        QSize screen{1512, 982};
        bool windowManager = true;
        bool trayHost = false;
    };

    // A window on screen now, found by the process that owns it (_NET_WM_PID).
    struct ShownWindow {
        quint32 id = 0;
        QRect bounds;                  // in root coordinates
        bool overrideRedirect = false; // popups and embedded tray icons
        bool childOfRoot = false;      // false when reparented (window manager frame, tray host)
        QByteArray type;               // first _NET_WM_WINDOW_TYPE, e.g. "_NET_WM_WINDOW_TYPE_TOOLTIP"
    };

    // Null when Xvfb is not installed (callers GTEST_SKIP then) or fails to start;
    // why it failed is written to standard error.
    static std::unique_ptr<XvfbSession> start(Options options);
    static std::unique_ptr<XvfbSession> start() { return start(Options{}); }
    static bool xvfbInstalled();
    ~XvfbSession();

    [[nodiscard]] QByteArray display() const { return m_display; }

    // Runs a tool (xdotool, wmctrl, xprop, ...) on this display and waits for it.
    // Returns its exit code (-1 when it could not run); stdout goes to `out`.
    int run(const QString &program, const QStringList &args, QByteArray *out = nullptr) const;
    // Runs the tests of this test program that `gtestFilter` selects in a child
    // process on this display (QT_QPA_PLATFORM=xcb). Returns whether they all ran
    // and passed; their output goes to `out`.
    bool runTestsHere(const QString &gtestFilter, QByteArray *out) const;
    // Starts a long-running program on this display; stopped with the session.
    pid_t spawn(const QString &program, const QStringList &args, const QStringList &extraEnv = {});
    // Every viewable window of process `pid`, at any depth of the window tree.
    [[nodiscard]] QList<ShownWindow> shownWindowsOf(qint32 pid) const;
    // Stops one program started by spawn() now (SIGTERM, then SIGKILL) and reaps it.
    void stopChild(pid_t pid);

private:
    XvfbSession() = default;
    static std::unique_ptr<XvfbSession> startOnce(const Options &options, std::string &problem);
    bool waitForWindowManager(int timeoutMs) const;
    bool waitForTrayHost(int timeoutMs) const;

    QByteArray m_display;
    pid_t m_server = -1;
    QList<pid_t> m_children;
};

// Runs the tests of this test program that `gtestFilter` selects on an X server of
// their own and expects them all to pass; the calling test is skipped where Xvfb
// is not installed.
void expectTestsPassOnPrivateX(const QString &gtestFilter, XvfbSession::Options options = {});
