#include "Platform/WindowSystem/EwmhConnection.h"

#include "support/EventLoop.h"
#include "support/ForeignWindow.h"
#include "support/XvfbSession.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

class EwmhConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!XvfbSession::xvfbInstalled())
            GTEST_SKIP() << "Xvfb is not installed";
        session = XvfbSession::start();
        ASSERT_TRUE(session) << "Xvfb with openbox did not start";
        ewmh = EwmhConnection::open(session->display());
        ASSERT_TRUE(ewmh);
    }

    std::optional<WindowInfo> listed(quint32 id) const
    {
        for (const WindowInfo &w : ewmh->clientWindows(true))
            if (w.id == id)
                return w;
        return std::nullopt;
    }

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
    auto activate = [&](const ForeignWindow &w) {
        return session->run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-a"), w.hexId()});
    };
    ASSERT_EQ(activate(other), 0);
    ASSERT_TRUE(spinUntil([&] { return ewmh->activeWindow() == other.id(); }));
    QSignalSpy activeSpy(ewmh.get(), &EwmhConnection::activeWindowChanged);
    ASSERT_EQ(activate(app), 0);
    ASSERT_TRUE(spinUntil([&] { return !activeSpy.isEmpty() && ewmh->activeWindow() == app.id(); }));
    EXPECT_EQ(ewmh->windowPid(app.id()), 4242);
    EXPECT_EQ(ewmh->windowClass(app.id()), QStringLiteral("Texteditor"));

    // Full screen on the active window is announced and the window then covers the screen.
    QSignalSpy fullSpy(ewmh.get(), &EwmhConnection::activeWindowFullScreenChanged);
    ASSERT_EQ(session->run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-r"), app.hexId(),
                                                      QStringLiteral("-b"), QStringLiteral("add,fullscreen")}),
              0);
    ASSERT_TRUE(spinUntil([&] { return !fullSpy.isEmpty(); }));
    EXPECT_TRUE(ewmh->isFullScreen(app.id()));
    ASSERT_TRUE(spinUntil([&] { return listed(app.id())->bounds == QRect(0, 0, 1512, 982); }));

    // Another desktop: announced, and the window is no longer on screen.
    const auto before = ewmh->currentDesktop();
    ASSERT_TRUE(before);
    QSignalSpy desktopSpy(ewmh.get(), &EwmhConnection::currentDesktopChanged);
    ASSERT_EQ(session->run(QStringLiteral("wmctrl"), {QStringLiteral("-s"), QString::number(*before + 1)}), 0);
    ASSERT_TRUE(spinUntil([&] { return !desktopSpy.isEmpty(); }));
    EXPECT_EQ(ewmh->currentDesktop(), *before + 1);
    EXPECT_FALSE(listed(app.id()));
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

    const QRegion strip(0, 0, 300, 52);
    ewmh->setInputRegion(panel.id(), strip);
    EXPECT_EQ(ewmh->inputRegion(panel.id()), strip);
    ewmh->setInputRegion(panel.id(), QRegion());
    EXPECT_TRUE(ewmh->inputRegion(panel.id()).isEmpty());
}

// A request sent while a stacking change waits on the socket reads that change
// off it; it is announced all the same, though the socket stays quiet after.
TEST_F(EwmhConnectionTest, AStackingChangeReadWhileSendingARequestIsAnnounced)
{
    ForeignWindow panel(session->display(), 7, {600, 0, 300, 60});
    // Managed in full once the window manager has given it the keyboard.
    ASSERT_TRUE(spinUntil([&] { return listed(panel.id()).has_value() && ewmh->activeWindow() == panel.id(); }));
    QCoreApplication::processEvents();
    QSignalSpy stackingSpy(ewmh.get(), &EwmhConnection::clientStackingChanged);

    // The list written again as it is: a change all the same. Once the server
    // has answered the writer, it has sent the change to ours, which nothing
    // has read yet as this loop has not run.
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(
        xcb_connect(session->display().constData(), nullptr), &xcb_disconnect);
    xcb_connection_t *writer = connection.get();
    ASSERT_FALSE(xcb_connection_has_error(writer));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(writer)).data->root;
    const char name[] = "_NET_CLIENT_LIST_STACKING";
    xcb_intern_atom_reply_t *atom =
        xcb_intern_atom_reply(writer, xcb_intern_atom(writer, 1, sizeof name - 1, name), nullptr);
    ASSERT_TRUE(atom);
    const xcb_atom_t stacking = atom->atom;
    std::free(atom);
    xcb_change_property(writer, XCB_PROP_MODE_APPEND, root, stacking, XCB_ATOM_WINDOW, 32, 0, nullptr);
    std::free(xcb_get_input_focus_reply(writer, xcb_get_input_focus(writer), nullptr));

    ewmh->setInputRegion(panel.id(), QRegion(0, 0, 300, 52));
    EXPECT_TRUE(spinUntil([&] { return !stackingSpy.isEmpty(); }));
}

// Of the sizes a window's icon comes in, the smallest that is large enough,
// else the largest, no larger than asked; an entry that claims more pixels than
// the property holds is no icon.
TEST_F(EwmhConnectionTest, ReadsTheWindowsOwnIconAtTheSizeAsked)
{
    ForeignWindow app(session->display(), 4242, {100, 120, 400, 300});
    // The window manager gives a window without an icon its own: set ours once it
    // has taken the window in.
    ASSERT_TRUE(spinUntil([&] { return listed(app.id()).has_value(); }));
    app.setIcons({{16, 0xFF0000}, {256, 0x0000FF}, {48, 0x00FF00}});
    ASSERT_TRUE(spinUntil([&] { return ewmh->windowIcon(app.id(), 300).width() == 256; }));
    const struct {
        int asked;
        int side;
        QColor colour;
    } cases[] = {{32, 32, Qt::green}, {48, 48, Qt::green}, {8, 8, Qt::red}, {300, 256, Qt::blue}, {100, 100, Qt::blue}};
    for (const auto &c : cases) {
        const QImage icon = ewmh->windowIcon(app.id(), c.asked);
        ASSERT_EQ(icon.size(), QSize(c.side, c.side)) << c.asked;
        EXPECT_EQ(icon.pixelColor(c.side / 2, c.side / 2), c.colour) << c.asked;
    }

    // The window manager may put its own icon in place of one it cannot read
    // either: what is read is never made of the short entry.
    app.setIconValues({64, 64, 0xFFFFFFFFU, 0xFFFFFFFFU});
    EXPECT_NE(ewmh->windowIcon(app.id(), 100).width(), 64);
    app.setIconValues({16, 16});
    EXPECT_NE(ewmh->windowIcon(app.id(), 100).width(), 16);
}

} // namespace
