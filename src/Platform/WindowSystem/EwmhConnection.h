#pragma once

#include "Platform/WindowSystem/WindowSystem.h"

#include <QImage>
#include <QObject>
#include <QRegion>

#include <memory>

class QSocketNotifier;
class QWindow;

// Our own xcb connection to the X server, used for EWMH facts (active window,
// client list, desktops, full-screen state) and for the island panel's window
// states and input shape. Events arrive through a socket notifier on the GUI
// thread; nothing here polls.
class EwmhConnection : public QObject {
    Q_OBJECT
public:
    // Connects to `displayName` (empty: $DISPLAY). Null when there is no X server.
    static std::unique_ptr<EwmhConnection> open(const QByteArray &displayName = {});
    ~EwmhConnection() override;

    [[nodiscard]] std::optional<quint32> activeWindow() const;
    // The active window as the root's property events last told it, without a
    // round trip; as current as the events this connection has read.
    [[nodiscard]] std::optional<quint32> trackedActiveWindow() const;
    [[nodiscard]] std::optional<qint32> windowPid(quint32 window) const;
    // The class part of WM_CLASS ("Firefox" of "Navigator\0Firefox"); empty when unset.
    [[nodiscard]] QString windowClass(quint32 window) const;
    // The window's own icon (_NET_WM_ICON): of the sizes it offers, the smallest
    // at least `pixels` wide, else the largest, scaled down to at most `pixels`.
    // Null when it offers none.
    [[nodiscard]] QImage windowIcon(quint32 window, int pixels) const;
    [[nodiscard]] std::optional<quint32> currentDesktop() const;
    // Managed client windows in stacking order (bottom to top), with their facts.
    [[nodiscard]] QList<WindowInfo> clientWindows(bool onlyShownNow) const;
    [[nodiscard]] bool isFullScreen(quint32 window) const;
    // The docks (_NET_WM_WINDOW_TYPE_DOCK: panels, task bars) that the window
    // manager stacks above `window`, bottom to top; empty when `window` is not
    // one of its clients.
    [[nodiscard]] QList<quint32> docksAbove(quint32 window) const;

    // Keeps the panel above other windows, on every desktop and out of task lists.
    // Call after the window is mapped (the window manager owns the state then).
    void applyPanelStates(quint32 window);
    // Only points inside `region` (window coordinates) receive pointer input; the
    // rest passes through to whatever lies below.
    void setInputRegion(quint32 window, const QRegion &region);
    [[nodiscard]] QRegion inputRegion(quint32 window) const;
    // Where `window` grows and its program has not painted yet, it shows black
    // instead of what lies behind it (the window manager's frame, white in many
    // themes), and what it shows keeps its place on screen as the window moves
    // and grows, until its program paints it again. Call once it is mapped.
    void keepUnpaintedDark(quint32 window);
    // Asks the window manager to give `window` the keyboard for the user's action at
    // server time `userTime` (0: now). Sent as a user's request: window managers
    // that prevent focus stealing refuse an application's own request while
    // another window is active.
    void activateForUser(quint32 window, quint32 userTime);
    // Gives the keyboard focus back to whatever is under the pointer.
    void releaseFocus();
    // The window exists and is mapped with all its ancestors (not minimized, not
    // on another desktop, not closed).
    [[nodiscard]] bool isViewable(quint32 window) const;
    [[nodiscard]] QList<QByteArray> windowStateNames(quint32 window) const;
    // Sticky: on every desktop (window managers show it as a state, a desktop of
    // 0xFFFFFFFF, or both).
    [[nodiscard]] bool isOnAllDesktops(quint32 window) const;

    // This process's own window changes (geometry, shape), which Qt queues on its
    // connection until it next reads events or draws, go to the X server now.
    static void sendQueuedWindowChanges();
    // The window manager's requests to close `window` are declined (a program
    // that shows and hides the window itself); nothing without X11.
    static void declineCloseRequests(QWindow *window);

Q_SIGNALS:
    void activeWindowChanged();
    void activeWindowFullScreenChanged();
    void currentDesktopChanged();
    // The window manager restacked its clients, or one came or went.
    void clientStackingChanged();

private:
    struct Private;
    explicit EwmhConnection(std::unique_ptr<Private> d);
    struct QueryScope;
    void readEvents();
    void takeQueuedEvents() const;
    void sendRequests() const;
    void watchActiveWindow();

    std::unique_ptr<Private> d;
    QSocketNotifier *m_notifier = nullptr;
};
