/*
 * Checks an X11 window-manager connection against a real server: every test gets its own virtual
 * display, and a second client plays the other application. Changes are made from outside, by that
 * client or by wmctrl, and then read back through the connection under test. Client, window
 * manager and server run asynchronously, so a test waits for each such change to show before it
 * relies on it. The signal spies are created before the command that should trigger them, or the
 * announcement could be missed.
 */
#include "Platform/WindowSystem/EwmhConnection.h"
#include "Platform/WindowSystem/EwmhActiveWindowSource.h"

#include "support/EventLoop.h"
#include "support/XvfbSession.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

// A plain client window owned by a second connection, as another application's.
class ForeignWindow {
public:
    ForeignWindow(const QByteArray &display, qint32 pid, QRect geometry)
    {
        m_conn = xcb_connect(display.constData(), nullptr);
        xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_conn)).data;
        m_window = xcb_generate_id(m_conn);
        xcb_create_window(m_conn, XCB_COPY_FROM_PARENT, m_window, screen->root, int16_t(geometry.x()),
                          int16_t(geometry.y()), uint16_t(geometry.width()), uint16_t(geometry.height()), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        // The properties are set before the window is mapped, so the window manager finds them
        // when it takes the window on.
        const uint32_t value = uint32_t(pid);
        xcb_change_property(m_conn, XCB_PROP_MODE_REPLACE, m_window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1,
                            &value);
        // WM_CLASS holds two strings, instance then class, each ended by a NUL. sizeof counts the
        // literal's own final NUL too: 6 + 1 + 10 + 1 = 18 bytes.
        static const char wmClass[] = "editor\0Texteditor";
        xcb_change_property(m_conn, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            sizeof wmClass, wmClass);
        xcb_map_window(m_conn, m_window);
        // xcb buffers requests; without the flush the map request could stay in this process and
        // the window never appear.
        xcb_flush(m_conn);
    }
    // Closing the connection makes the server destroy the window, so it lasts as long as this
    // object.
    ~ForeignWindow() { xcb_disconnect(m_conn); }
    [[nodiscard]] quint32 id() const { return m_window; }
    // The numeric form that wmctrl accepts when given -i.
    [[nodiscard]] QString hexId() const { return QStringLiteral("0x%1").arg(m_window, 0, 16); }

private:
    xcb_atom_t atom(const char *name)
    {
        // Waits for the server's answer. The 0 asks for the atom to be created if it does not
        // exist yet; the reply is malloc'ed and the caller's to free.
        auto *r = xcb_intern_atom_reply(m_conn, xcb_intern_atom(m_conn, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r->atom;
        std::free(r);
        return a;
    }
    xcb_connection_t *m_conn = nullptr;
    xcb_window_t m_window = 0;
};

class EwmhConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip or a fatal failure in here keeps the test body from running, so the tests can use
        // both pointers unchecked.
        if (!XvfbSession::xvfbInstalled())
            GTEST_SKIP() << "Xvfb is not installed";
        session = XvfbSession::start();
        ASSERT_TRUE(session) << "Xvfb with openbox did not start";
        ewmh = EwmhConnection::open(session->display());
        ASSERT_TRUE(ewmh);
    }

    // Looks only among the windows on screen: nullopt for one on another desktop as well as for
    // one not managed yet.
    std::optional<WindowInfo> listed(quint32 id) const
    {
        for (const WindowInfo &w : ewmh->clientWindows(true))
            if (w.id == id)
                return w;
        return std::nullopt;
    }

    // Declared before the connection so that it is destroyed after it: the display outlives its
    // client.
    std::unique_ptr<XvfbSession> session;
    std::unique_ptr<EwmhConnection> ewmh;
};

TEST_F(EwmhConnectionTest, FollowsActiveWindowFullScreenAndDesktops)
{
    ForeignWindow app(session->display(), 4242, {100, 120, 400, 300});
    ASSERT_TRUE(spinUntil([&] { return listed(app.id()).has_value(); }));
    const WindowInfo info = *listed(app.id());
    EXPECT_EQ(info.pid, 4242);
    EXPECT_EQ(info.layer, 0);
    EXPECT_FALSE(info.fullScreen);
    ASSERT_TRUE(info.bounds);
    EXPECT_EQ(info.bounds->size(), QSize(400, 300));

    // Switching the active window between two applications is announced.
    ForeignWindow other(session->display(), 5151, {700, 300, 200, 200});
    ASSERT_TRUE(spinUntil([&] { return listed(other.id()).has_value(); }));
    // Returns wmctrl's exit code; 0 means the request was sent, not that the window is active yet.
    auto activate = [&](const ForeignWindow &w) {
        return session->run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-a"), w.hexId()});
    };
    ASSERT_EQ(activate(other), 0);
    // The other window must be active first, or activating app might change nothing and announce
    // nothing.
    ASSERT_TRUE(spinUntil([&] { return ewmh->activeWindow() == other.id(); }));
    QSignalSpy activeSpy(ewmh.get(), &EwmhConnection::activeWindowChanged);
    ASSERT_EQ(activate(app), 0);
    ASSERT_TRUE(spinUntil([&] { return !activeSpy.isEmpty() && ewmh->activeWindow() == app.id(); }));
    EXPECT_EQ(ewmh->windowPid(app.id()), 4242);
    EwmhActiveWindowSource source(*ewmh);
    // The name reported is the second WM_CLASS string, the class, not the instance "editor".
    EXPECT_EQ(source.activeWindowOwner(), (ActiveWindowOwner{4242, QStringLiteral("Texteditor")}));

    // Full screen on the active window is announced and the window then covers the screen.
    QSignalSpy fullSpy(ewmh.get(), &EwmhConnection::activeWindowFullScreenChanged);
    ASSERT_EQ(session->run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-r"), app.hexId(),
                                                      QStringLiteral("-b"), QStringLiteral("add,fullscreen")}),
              0);
    ASSERT_TRUE(spinUntil([&] { return !fullSpy.isEmpty(); }));
    EXPECT_TRUE(ewmh->isFullScreen(app.id()));
    // The state and the new geometry arrive separately, so the bounds, here the whole 1512 by 982
    // screen, get a wait of their own.
    ASSERT_TRUE(spinUntil([&] { return listed(app.id())->bounds == QRect(0, 0, 1512, 982); }));

    // Another desktop: announced, and the window is no longer on screen.
    const auto before = ewmh->currentDesktop();
    ASSERT_TRUE(before);
    QSignalSpy desktopSpy(ewmh.get(), &EwmhConnection::currentDesktopChanged);
    // Desktops count from 0, so a start on 0 switches to 1; the session needs at least one desktop
    // after the current one.
    ASSERT_EQ(session->run(QStringLiteral("wmctrl"), {QStringLiteral("-s"), QString::number(*before + 1)}), 0);
    ASSERT_TRUE(spinUntil([&] { return !desktopSpy.isEmpty(); }));
    EXPECT_EQ(ewmh->currentDesktop(), *before + 1);
    EXPECT_FALSE(listed(app.id()));
    // The unfiltered list still has the window: it was left out above for being on another
    // desktop, not for being gone.
    bool stillListed = false;
    for (const WindowInfo &w : ewmh->clientWindows(false))
        stillListed = stillListed || w.id == app.id();
    EXPECT_TRUE(stillListed);
}

TEST_F(EwmhConnectionTest, PanelStatesAndInputShapeReachTheServer)
{
    ForeignWindow panel(session->display(), 7, {600, 0, 300, 60});
    ASSERT_TRUE(spinUntil([&] { return listed(panel.id()).has_value(); }));
    ewmh->applyPanelStates(panel.id());
    ASSERT_TRUE(spinUntil([&] {
        const auto states = ewmh->windowStateNames(panel.id());
        return states.contains("_NET_WM_STATE_ABOVE") && states.contains("_NET_WM_STATE_SKIP_TASKBAR") &&
               ewmh->isOnAllDesktops(panel.id());
    })) << ewmh->windowStateNames(panel.id()).join(' ').constData();
    // An always-on-top window is not on the normal layer.
    EXPECT_EQ(listed(panel.id())->layer, 1);

    // Eight rows less than the window's height of 60, so a region read back as the whole window
    // would not pass.
    const QRegion strip(0, 0, 300, 52);
    ewmh->setInputRegion(panel.id(), strip);
    EXPECT_EQ(ewmh->inputRegion(panel.id()), strip);
    // An empty region means no input at all; it must not read back as the default shape, the full
    // window.
    ewmh->setInputRegion(panel.id(), QRegion());
    EXPECT_TRUE(ewmh->inputRegion(panel.id()).isEmpty());
}

} // namespace
