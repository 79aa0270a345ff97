#include "DynamicIsland/IslandWindowController.h"
#include "Services/Settings/IslandSettingsNotice.h"

#include "DynamicIsland/IslandPanel.h"
#include "DynamicIsland/IslandRootViewModel.h"
#include "Platform/WindowSystem/EwmhConnection.h"
#include "support/EventLoop.h"
#include "support/ForeignWindow.h"
#include "support/MemoryWindowSystem.h"
#include "support/RootWindowArea.h"
#include "support/TestAppSettings.h"
#include "support/XvfbSession.h"

#include <QQuickItem>
#include <QTest>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

class ReduceMotionScope {
public:
    explicit ReduceMotionScope(bool on) { qputenv("CORVANE_REDUCE_MOTION", on ? "1" : "0"); }
    ~ReduceMotionScope() { qputenv("CORVANE_REDUCE_MOTION", "1"); }
};

// The real controller and panel (offscreen), real settings on temporary
// preferences, window-system facts in memory, time under the test's control.
class IslandWindow : public ::testing::Test {
protected:
    TestAppSettings store;
    ManualClock &clock = store.clock;
    AppSettings &settings = store.settings;
    AppState app{settings};
    MemoryWindowSystem ws;
    std::unique_ptr<EwmhConnection> ewmh; // on a real X server only
    std::unique_ptr<IslandWindowController> controller;

    static constexpr qint32 ownPid = 1000;
    static constexpr qint32 otherPid = 4242;

    void SetUp() override
    {
        ws.useScreen(1512, 982);
        settings.setEnabledModules({});
        controller = std::make_unique<IslandWindowController>(
            app, IslandWindowController::Environment{&ws, ewmh.get(), &clock, nullptr, ownPid});
        controller->frameAnimator().setTimerEnabled(false);
        controller->show();
        drainEvents();
    }

    IslandPanel &panel() { return *controller->panel(); }
    QRect frame() { return controller->islandFrame(); }

    // The window spans the widest island of the screen (the home strip with every
    // card) at every size of the island: only its height changes.
    static constexpr int stageLeft = 206;
    static constexpr int stageWidth = 1100;
    static QRect stage(int height) { return {stageLeft, 0, stageWidth, height}; }

    // Runs the running frame animation to its end, recording every frame (and
    // every geometry of the window in `windows`).
    QList<QRect> finishAnimation(QList<QRect> *windows = nullptr)
    {
        QList<QRect> frames;
        while (controller->frameAnimator().isRunning()) {
            controller->frameAnimator().tick();
            frames.append(controller->islandFrame());
            if (windows)
                windows->append(panel().geometry());
        }
        drainEvents();
        return frames;
    }

    void coverScreenWith(qint32 pid, QRect bounds = {0, 0, 1512, 982})
    {
        ws.activePid = pid;
        ws.windows = {WindowInfo{7, pid, 0, bounds, true}};
    }
};

TEST_F(IslandWindow, CollapsedPanelSitsTopCentreAndFollowsOffsetsAndTheTopStrip)
{
    EXPECT_TRUE(panel().isVisible());
    EXPECT_EQ(frame(), QRect(676, 0, 160, 50));
    EXPECT_EQ(panel().geometry(), stage(50));
    EXPECT_EQ(panel().mask(), QRegion(470, 0, 160, 50)) << "the window shows the pill alone";
    EXPECT_EQ(panel().inputRegion(), QRegion(470, 0, 160, 50));
    EXPECT_EQ(controller->panel()->contentItem()->position(), QPointF(470, 0));
    EXPECT_EQ(controller->panel()->rootObject()->size(), QSizeF(160, 50));
    EXPECT_EQ(controller->rootViewModel()->pillHeight(), 22);

    settings.setIslandWidthOffset(10);
    drainEvents();
    EXPECT_EQ(frame(), QRect(686, 0, 160, 50));
    EXPECT_EQ(panel().geometry(), stage(50).translated(10, 0));

    // A top panel of 24 px: the pill is 24 high and the collapsed panel 52.
    ws.useScreen(1512, 982, 24);
    Q_EMIT ws.screensChanged();
    drainEvents();
    EXPECT_EQ(frame().height(), 52);
    EXPECT_EQ(panel().geometry().height(), 52);
    EXPECT_EQ(controller->rootViewModel()->pillHeight(), 24);
}

TEST_F(IslandWindow, ExpandAndCollapseMorphStepWithTheTopEdgeFixed)
{
    ReduceMotionScope motion(false);
    EXPECT_TRUE(app.performIslandEvent(IslandExpandEvent::clickToggle()));
    EXPECT_TRUE(settings.islandExpanded());
    EXPECT_TRUE(app.islandFrameAnimating());
    EXPECT_TRUE(app.islandContentGated()) << "heavy cards wait for the first expanded layout";
    drainEvents();
    ASSERT_TRUE(controller->frameAnimator().isRunning());
    // The scene takes the whole morph's box at once, and the window grows down
    // to its height without moving its origin: each step only reshapes it.
    QList<QRect> windows{panel().geometry()};
    const QRect box(546, 0, 420, 256);
    const QPoint boxInWindow = box.topLeft() - stage(256).topLeft();
    for (int step = 0; step < 3; ++step) {
        controller->frameAnimator().tick();
        windows.append(panel().geometry());
        EXPECT_EQ(panel().geometry(), stage(256));
        EXPECT_EQ(panel().contentItem()->position(), QPointF(boxInWindow));
        EXPECT_TRUE(box.contains(frame()));
        EXPECT_LT(frame().width(), box.width());
        const QRegion shown = panel().mask();
        EXPECT_EQ(shown.boundingRect(), frame().translated(-stage(256).topLeft())) << "step " << step;
        EXPECT_EQ(panel().inputRegion(), shown);
        EXPECT_FALSE(shown.contains(frame().translated(-stage(256).topLeft()).bottomLeft()))
            << "the corners are rounded as the open island's";
    }
    const QList<QRect> grow = finishAnimation(&windows);
    EXPECT_EQ(grow.size(), 21 - 3);
    for (const QRect &f : grow)
        EXPECT_EQ(f.top(), 0);
    EXPECT_EQ(frame(), box);
    EXPECT_EQ(panel().geometry(), stage(256));
    EXPECT_EQ(panel().mask(), QRegion(QRect(boxInWindow, box.size()))) << "the whole island shows once the morph ended";
    EXPECT_FALSE(app.islandFrameAnimating());
    EXPECT_FALSE(app.islandContentGated());
    EXPECT_TRUE(app.islandExpandPrewarmed());
    EXPECT_FALSE(panel().inputRegion().contains(boxInWindow + QPoint(2, 254))) << "rounded corners let clicks through";

    EXPECT_TRUE(app.performIslandEvent(IslandExpandEvent::clickToggle()));
    EXPECT_TRUE(settings.islandExpanded()) << "the content stays while the frame shrinks";
    EXPECT_TRUE(app.islandCollapseMorphing());
    for (int step = 0; step < 10; ++step) // the collapse eases in
        controller->frameAnimator().tick();
    EXPECT_EQ(panel().geometry(), stage(256));
    EXPECT_EQ(panel().contentItem()->size(), QSizeF(box.size()))
        << "the open content stays laid out while the frame shrinks";
    EXPECT_LT(panel().mask().boundingRect().height(), 256);
    const QList<QRect> shrink = finishAnimation(&windows);
    EXPECT_EQ(shrink.size(), 17 - 10);
    EXPECT_FALSE(settings.islandExpanded());
    EXPECT_FALSE(app.islandCollapseMorphing());
    EXPECT_FALSE(app.islandFrameAnimating());
    EXPECT_EQ(frame(), QRect(676, 0, 160, 50));
    windows.append(panel().geometry());
    EXPECT_EQ(panel().mask(), QRegion(470, 0, 160, 50));
    // A window manager that frames the window carries a move of its origin out
    // in steps that show its frame in between: the window never moves.
    for (const QRect &w : windows)
        EXPECT_EQ(QRect(w.x(), w.y(), w.width(), 1), QRect(stageLeft, 0, stageWidth, 1));
}

TEST_F(IslandWindow, PlacementWithoutAnimationDuringACollapseFinishesIt)
{
    ReduceMotionScope motion(false);
    app.performIslandEvent(IslandExpandEvent::clickToggle());
    drainEvents();
    finishAnimation();
    app.performIslandEvent(IslandExpandEvent::clickToggle());
    controller->frameAnimator().tick();
    controller->frameAnimator().tick();
    Q_EMIT ws.screensChanged();
    drainEvents();
    EXPECT_FALSE(controller->frameAnimator().isRunning());
    EXPECT_FALSE(settings.islandExpanded());
    EXPECT_FALSE(app.islandCollapseMorphing());
    EXPECT_FALSE(app.islandFrameAnimating());
    EXPECT_EQ(frame(), QRect(676, 0, 160, 50));
    EXPECT_EQ(panel().geometry(), stage(50));
    EXPECT_EQ(panel().mask(), QRegion(470, 0, 160, 50)) << "no shape is left from the cut-off morph";
    // And the next expansion animates normally again.
    EXPECT_TRUE(app.performIslandEvent(IslandExpandEvent::clickToggle()));
}

TEST_F(IslandWindow, LeaveFromItsOwnResizeWaitsUntilThePointerMoves)
{
    ReduceMotionScope motion(false);
    IslandRootViewModel &root = *controller->rootViewModel();
    // Open on the AI panel, 960 wide, the pointer resting near its left edge.
    app.setIslandPanel(IslandPanelMode::ai);
    drainEvents();
    finishAnimation();
    ASSERT_EQ(frame(), QRect(276, 0, 960, 500));
    ws.pointer = QPoint(300, 120);
    root.handleHover(true);
    clock.advance(1000ms);
    drainEvents();

    // Back to home: the panel shrinks to 420 wide and out from under the resting
    // pointer; the window system reports a leave while it shrinks.
    app.setIslandPanel(IslandPanelMode::home);
    drainEvents();
    controller->frameAnimator().tick();
    controller->frameAnimator().tick();
    root.handleHover(false);
    finishAnimation();
    ASSERT_EQ(frame(), QRect(546, 0, 420, 256));
    clock.advance(5000ms);
    drainEvents();
    EXPECT_TRUE(settings.islandExpanded()) << "the pointer never moved";
    EXPECT_FALSE(controller->frameAnimator().isRunning());

    // Its first move afterwards is the real leave.
    ws.pointer = QPoint(300, 700);
    clock.advance(IslandRootViewModel::leftBehindPollInterval);
    drainEvents();
    EXPECT_TRUE(settings.islandExpanded());
    clock.advance(320ms);
    drainEvents();
    EXPECT_TRUE(app.islandCollapseMorphing());
    finishAnimation();
    EXPECT_FALSE(settings.islandExpanded());

    // A pointer that moves out while the panel grows has left for real, as before.
    app.setIslandPanel(IslandPanelMode::home);
    drainEvents();
    finishAnimation();
    ws.pointer = QPoint(756, 100);
    root.handleHover(true);
    clock.advance(1000ms);
    app.setIslandPanel(IslandPanelMode::ai);
    drainEvents();
    controller->frameAnimator().tick();
    ws.pointer = QPoint(100, 800);
    root.handleHover(false); // checked 0.32 s later, plus the expand time while the frame moves
    finishAnimation();
    clock.advance(660ms);
    drainEvents();
    EXPECT_TRUE(app.islandCollapseMorphing());
    finishAnimation();
    EXPECT_FALSE(settings.islandExpanded());
}

TEST_F(IslandWindow, ReduceMotionJumpsWithoutATimer)
{
    ReduceMotionScope motion(true);
    EXPECT_FALSE(app.performIslandEvent(IslandExpandEvent::clickToggle()));
    drainEvents();
    EXPECT_FALSE(controller->frameAnimator().isRunning());
    EXPECT_EQ(frame(), QRect(546, 0, 420, 256));
    // Escape on the panel collapses an expanded island, and does nothing when collapsed.
    QTest::keyClick(&panel(), Qt::Key_Escape);
    drainEvents();
    EXPECT_FALSE(settings.islandExpanded());
    EXPECT_EQ(frame(), QRect(676, 0, 160, 50));
    QTest::keyClick(&panel(), Qt::Key_Escape);
    drainEvents();
    EXPECT_FALSE(settings.islandExpanded());
}

TEST_F(IslandWindow, PanelModesSizeTheIslandAndResetOnCollapse)
{
    app.setIslandPanel(IslandPanelMode::launchpad);
    drainEvents();
    EXPECT_EQ(frame(), QRect(756 - 490, 0, 980, 520));
    app.performIslandEvent(IslandExpandEvent::clickToggle());
    drainEvents();
    EXPECT_EQ(app.islandPanelMode(), IslandPanelMode::home);
    EXPECT_EQ(frame(), QRect(676, 0, 160, 50));
}

// Closing resets the panel mode to home; the step that closes places the island,
// and the mode's own change adds no second placement.
TEST_F(IslandWindow, TheResetToHomeOnClosingPlacesTheIslandOnce)
{
    ReduceMotionScope motion(true);
    // A second screen: each placement asks where the pointer is.
    ws.screenList.append(ScreenInfo{QStringLiteral("DP-2"), QRect(1512, 0, 1920, 1080), QRect(1512, 0, 1920, 1080)});
    ws.pointer = QPoint(700, 500);
    app.setIslandPanel(IslandPanelMode::launchpad);
    drainEvents();
    ASSERT_EQ(frame(), QRect(266, 0, 980, 520));
    ws.pointerReads = 0;
    app.performIslandEvent(IslandExpandEvent::clickToggle());
    drainEvents();
    EXPECT_EQ(app.islandPanelMode(), IslandPanelMode::home);
    EXPECT_EQ(frame(), QRect(676, 0, 160, 50));
    EXPECT_EQ(ws.pointerReads, 1);
}

// A tab picked on the shrinking island changes the mode while the collapse runs:
// the collapse goes on to its end (and the mode goes back to home there).
TEST_F(IslandWindow, APanelModeChangeDuringACollapseLetsItRun)
{
    ReduceMotionScope motion(false);
    app.setIslandPanel(IslandPanelMode::ai);
    drainEvents();
    finishAnimation();
    ASSERT_TRUE(app.performIslandEvent(IslandExpandEvent::clickToggle()));
    controller->frameAnimator().tick();
    controller->frameAnimator().tick();
    const QRect shrinking = controller->islandFrame();
    app.setIslandPanel(IslandPanelMode::launchpad);
    drainEvents();
    EXPECT_TRUE(controller->frameAnimator().isRunning());
    EXPECT_TRUE(app.islandCollapseMorphing());
    EXPECT_EQ(controller->islandFrame(), shrinking);
    const QList<QRect> rest = finishAnimation();
    EXPECT_EQ(rest.size(), 17 - 2);
    EXPECT_FALSE(settings.islandExpanded());
    EXPECT_EQ(app.islandPanelMode(), IslandPanelMode::home);
    EXPECT_EQ(frame(), QRect(676, 0, 160, 50));
}

TEST_F(IslandWindow, FullScreenWindowOnTheIslandsScreenHidesIt)
{
    settings.setHideOnFullscreen(true);
    coverScreenWith(otherPid, {1512, 0, 1920, 1080}); // full screen, but on another monitor
    controller->reposition(false);
    EXPECT_TRUE(panel().isVisible());

    // The front window going full screen is noticed at once, whatever was cached.
    coverScreenWith(otherPid);
    Q_EMIT ws.activeWindowFullScreenChanged();
    drainEvents();
    EXPECT_FALSE(panel().isVisible());
    EXPECT_TRUE(controller->islandPolicyHidden());

    // Within the cache lifetime the old list stands; afterwards the new one counts.
    ws.windows.clear();
    clock.advance(1400ms);
    controller->reposition(false);
    EXPECT_FALSE(panel().isVisible());
    clock.advance(100ms);
    controller->reposition(false);
    EXPECT_TRUE(panel().isVisible());

    // Never over our own windows, and not when the setting is off.
    coverScreenWith(ownPid);
    Q_EMIT ws.activeWindowChanged();
    drainEvents();
    EXPECT_TRUE(panel().isVisible());
    coverScreenWith(otherPid);
    settings.setHideOnFullscreen(false);
    drainEvents();
    EXPECT_TRUE(panel().isVisible());
}

TEST_F(IslandWindow, DesktopChangeCollapsesAndRechecksWhenTheIgnoreWindowEnds)
{
    settings.setHideOnFullscreen(true);
    app.performIslandEvent(IslandExpandEvent::setPinned(true));
    drainEvents();
    coverScreenWith(otherPid);
    Q_EMIT ws.currentDesktopChanged();
    drainEvents();
    EXPECT_FALSE(settings.islandExpanded());
    EXPECT_FALSE(settings.islandPinned());
    EXPECT_TRUE(panel().isVisible()) << "the full-screen rule waits 0.85 s after a desktop change";
    clock.advance(800ms);
    drainEvents();
    EXPECT_TRUE(panel().isVisible());
    clock.advance(100ms);
    drainEvents();
    EXPECT_FALSE(panel().isVisible()) << "checked again once the ignore window ended";
}

TEST_F(IslandWindow, PanelTakesFocusOnlyWhileATextFieldEdits)
{
    EXPECT_FALSE(panel().acceptsFocus());
    app.setIslandTextEditing(true);
    drainEvents();
    EXPECT_TRUE(panel().acceptsFocus());
    app.setIslandTextEditing(false);
    drainEvents();
    EXPECT_FALSE(panel().acceptsFocus());
}

TEST_F(IslandWindow, DisabledIslandStaysOutUntilEnabled)
{
    settings.setIslandEnabled(false);
    drainEvents();
    EXPECT_FALSE(panel().isVisible());
    Q_EMIT ws.screensChanged();
    drainEvents();
    EXPECT_FALSE(panel().isVisible());
    settings.setIslandEnabled(true);
    drainEvents();
    EXPECT_TRUE(panel().isVisible());
    EXPECT_EQ(frame(), QRect(676, 0, 160, 50));

    // The settings notice re-applies the switch, on a later turn: a panel that went
    // out comes back, and with the island off it stays out.
    panel().hide();
    IslandSettingsNotice::post();
    EXPECT_FALSE(panel().isVisible());
    drainEvents();
    EXPECT_TRUE(panel().isVisible());
    settings.setIslandEnabled(false);
    app.setIslandExpandImminent(true);
    IslandSettingsNotice::post();
    drainEvents();
    EXPECT_FALSE(panel().isVisible());
    EXPECT_FALSE(app.islandExpandImminent());
}

TEST_F(IslandWindow, CompactInputsPlaceThePanelOnlyWhenTheyChange)
{
    IslandCompactWidthInputs inputs;
    controller->compactWidthInputs = [&inputs] { return inputs; };
    controller->reposition(false);
    // The polls report every sample; an unchanged answer places nothing, so a
    // panel moved behind the controller's back stays where it is.
    panel().setGeometry(QRect(600, 0, 160, 50));
    controller->compactInputsChanged();
    drainEvents();
    EXPECT_EQ(panel().geometry(), QRect(600, 0, 160, 50));

    inputs.musicLive = true;
    controller->compactInputsChanged();
    drainEvents();
    EXPECT_EQ(frame(), QRect(546, 0, 420, 50));
    EXPECT_EQ(panel().geometry(), stage(50));
}

// The shapes the X server gives a window, seen from a connection of our own:
// what the server really has, whatever this process still holds back.
class ServerShapes {
public:
    explicit ServerShapes(quint32 window) : m_c(xcb_connect(nullptr, nullptr)), m_window(window)
    {
        std::free(xcb_shape_query_version_reply(m_c, xcb_shape_query_version(m_c), nullptr));
        m_event = xcb_get_extension_data(m_c, &xcb_shape_id)->first_event + XCB_SHAPE_NOTIFY;
        xcb_shape_select_input(m_c, m_window, 1);
        std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
    }
    ~ServerShapes() { xcb_disconnect(m_c); }
    ServerShapes(const ServerShapes &) = delete;
    ServerShapes &operator=(const ServerShapes &) = delete;

    // Whether the server sets a shape with these bounds within a second, waiting
    // without running this process's event loop (earlier steps' shapes may come first).
    bool sets(const QRect &bounds)
    {
        pollfd pfd{xcb_get_file_descriptor(m_c), POLLIN, 0};
        for (int waited = 0; waited < 1000; waited += 10) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_c)) {
                const auto *shape = reinterpret_cast<xcb_shape_notify_event_t *>(event);
                const bool match =
                    (event->response_type & 0x7f) == m_event && shape->shape_kind == XCB_SHAPE_SK_BOUNDING &&
                    QRect(shape->extents_x, shape->extents_y, shape->extents_width, shape->extents_height) == bounds;
                std::free(event);
                if (match)
                    return true;
            }
            poll(&pfd, 1, 10);
        }
        return false;
    }

private:
    xcb_connection_t *m_c;
    quint32 m_window;
    uint8_t m_event = 0;
};

class IslandWindowOnX : public IslandWindow {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "runs on a private X server, started by MorphOnARealXServer";
        // The panel talks to the window manager as in the program.
        ewmh = EwmhConnection::open();
        ASSERT_TRUE(ewmh);
        IslandWindow::SetUp();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel()));
    }
};

// Each step of the morph is on screen when it is made: a collapse step uncovers
// nothing, so nothing is drawn and Qt has no reason of its own to send it.
TEST_F(IslandWindowOnX, EachMorphStepReachesTheServerWhenItIsMade)
{
    ReduceMotionScope motion(false);
    ServerShapes server(quint32(panel().winId()));
    ASSERT_TRUE(app.performIslandEvent(IslandExpandEvent::clickToggle()));
    drainEvents();
    ASSERT_TRUE(controller->frameAnimator().isRunning());
    const auto stepAndCompare = [&](const char *morph, int steps) {
        for (int step = 0; step < steps; ++step) {
            controller->frameAnimator().tick();
            EXPECT_TRUE(server.sets(panel().mask().boundingRect())) << morph << " step " << step;
        }
    };
    stepAndCompare("expand", 3);
    finishAnimation();
    ASSERT_TRUE(app.performIslandEvent(IslandExpandEvent::clickToggle()));
    drainEvents();
    ASSERT_TRUE(app.islandCollapseMorphing());
    stepAndCompare("collapse", 5);
    finishAnimation();
}

// Where the window is now on the server (root coordinates), read without this
// process's event loop.
QRect serverGeometry(xcb_connection_t *c, xcb_window_t window)
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    auto *geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    auto *place = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr);
    QRect bounds;
    if (geometry && place)
        bounds = QRect(place->dst_x, place->dst_y, geometry->width, geometry->height);
    std::free(geometry);
    std::free(place);
    return bounds;
}

// The island grows to the morph's box at its first step, and the window manager
// carries that out at once; the program draws the box only later (under load,
// hundreds of milliseconds later). Until then the island shows what it showed or
// black, never the window manager's frame behind it (white in openbox's theme).
TEST_F(IslandWindowOnX, GrowingShowsNothingOfWhatIsBehindTheWindowBeforeItsFrame)
{
    ReduceMotionScope motion(false);
    const auto c =
        std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t *)>(xcb_connect(nullptr, nullptr), xcb_disconnect);
    const QRect pill = panel().geometry();
    ASSERT_TRUE(app.performIslandEvent(IslandExpandEvent::clickToggle()));
    // Only the subscription that starts the morph: nothing reads the server's
    // events or draws from here on.
    QCoreApplication::sendPostedEvents(controller.get(), QEvent::MetaCall);
    ASSERT_TRUE(controller->frameAnimator().isRunning());
    const QRect box = panel().geometry();
    ASSERT_NE(box, pill);
    bool grown = false;
    for (int waited = 0; waited < 3000 && !grown; waited += 10) {
        grown = serverGeometry(c.get(), xcb_window_t(panel().winId())) == box;
        if (!grown)
            usleep(10000);
    }
    ASSERT_TRUE(grown) << "the window manager did not carry the growth out";
    const QImage shown = rootWindowArea(qgetenv("DISPLAY"), controller->islandFrame());
    ASSERT_FALSE(shown.isNull());
    int white = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QColor pixel = shown.pixelColor(x, y);
            white += pixel.red() >= 240 && pixel.green() >= 240 && pixel.blue() >= 240;
        }
    EXPECT_EQ(white, 0) << "of " << shown.width() * shown.height() << " pixels";
    finishAnimation();
}

// The panel rises over a dock that the window manager stacks above it, at most
// three times in two seconds of the clock it was given: a dock that keeps
// raising itself ends up over it, until that clock says the span is over.
TEST_F(IslandWindowOnX, RisesOverADockAtMostThreeTimesInTwoSecondsOfItsClock)
{
    const std::unique_ptr<EwmhConnection> ewmh = EwmhConnection::open();
    ASSERT_TRUE(ewmh);
    IslandPanel island(nullptr, ewmh.get(), clock);
    island.setGeometry(QRect(676, 0, 160, 50));
    island.showOnTop();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&island));
    const quint32 id = quint32(island.winId());
    ForeignWindow dock(qgetenv("DISPLAY"), 4242, {0, 0, 1512, 24}, ForeignWindow::Kind::dock, 24);
    // The dock's width as the window manager shows it, and whether the island is over it.
    const auto look = [&](int *dockWidth) {
        bool dockSeen = false;
        bool over = false;
        for (const WindowInfo &w : ewmh->clientWindows(false)) { // bottom to top
            if (w.id == dock.id()) {
                dockSeen = true;
                if (dockWidth && w.bounds)
                    *dockWidth = w.bounds->width();
            }
            over = over || (w.id == id && dockSeen);
        }
        return over;
    };
    ASSERT_TRUE(spinUntil([&] { return look(nullptr); }, 10000)) << "the first rise";
    bool heldBack = false;
    for (int raise = 1; raise <= 6 && !heldBack; ++raise) {
        const int width = 1512 - raise;
        int shown = 0;
        dock.raise(width);
        ASSERT_TRUE(spinUntil([&] { return !look(&shown) && shown == width; }, 10000) || look(nullptr));
        heldBack = !spinUntil([&] { return look(nullptr); }, 1500);
    }
    ASSERT_TRUE(heldBack) << "the island rose over every raise";
    EXPECT_FALSE(spinUntil([&] { return look(nullptr); }, 1000)) << "its clock did not move";
    clock.advance(2000ms);
    EXPECT_TRUE(spinUntil([&] { return look(nullptr); }, 10000)) << "once its clock says the span is over";
}

TEST(IslandWindowUnderX, MorphOnARealXServer)
{
    expectTestsPassOnPrivateX(QStringLiteral("IslandWindowOnX.*"));
}

} // namespace
