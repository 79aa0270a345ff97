/*
 * Talks to the X server over a private xcb connection, answering window queries and sending
 * requests to the window manager. open() connects, and the constructor subscribes to root property
 * changes and hangs a socket notifier on readEvents, which folds a batch of events into at most
 * one signal of each kind. Waiting for a reply can pull events off the socket unnoticed, so
 * queries and sends end in takeQueuedEvents, which parks them and schedules readEvents. A few
 * static helpers work on Qt's own connection instead, because this program's windows live there.
 */
#include "Platform/WindowSystem/EwmhConnection.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QWindow>

#include <xcb/shape.h>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
// libxcb allocates replies and events with malloc, so they must be released with free, not delete.
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T> Reply<T> own(T *reply)
{
    return Reply<T>(reply, &std::free);
}

bool hasAtom(const xcb_ewmh_get_atoms_reply_t &atoms, xcb_atom_t atom)
{
    for (uint32_t i = 0; i < atoms.atoms_len; ++i)
        if (atoms.atoms[i] == atom)
            return true;
    return false;
}

// Qt's own connection (the one its windows live on); null without X11 (the
// offscreen platform answers as an X11 application without a connection).
xcb_connection_t *qtConnection()
{
    // There is no interface to ask before the application object exists, so qGuiApp is checked
    // first.
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The window manager asks a window to close with a WM_DELETE_WINDOW message,
// which Qt turns into closing the window. The windows watched here decline it,
// before Qt sees it; the program's own close at quit takes another road.
class DeclineWindowManagerClose final : public QAbstractNativeEventFilter {
public:
    static void watch(QWindow *window)
    {
        // Made once, at the first call. A null result is kept as well, so the first call must come
        // after the application object exists, or later windows are not watched either.
        static DeclineWindowManagerClose *filter = [] {
            xcb_connection_t *connection = qtConnection();
            if (!connection)
                return static_cast<DeclineWindowManagerClose *>(nullptr);
            auto *made = new DeclineWindowManagerClose(connection);
            qGuiApp->installNativeEventFilter(made);
            return made;
        }();
        if (!filter)
            return;
        filter->m_windows.append(window);
        // The list holds plain pointers. Dropping a window when it is destroyed keeps
        // nativeEventFilter from touching freed memory.
        QObject::connect(window, &QObject::destroyed, qGuiApp,
                         [window] { filter->m_windows.removeAll(window); });
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        // The top bit marks events that a client sent with SendEvent, as window managers do here.
        // Masking it makes 161 (33 with the bit set) compare equal to XCB_CLIENT_MESSAGE, which is
        // 33.
        if ((event->response_type & ~0x80) != XCB_CLIENT_MESSAGE)
            return false;
        const auto *request = reinterpret_cast<const xcb_client_message_event_t *>(event);
        // data32 is meaningful only for format 32, and its first value says which protocol is
        // meant. Other WM_PROTOCOLS messages fall through to Qt.
        if (request->format != 32 || request->type != m_protocols || request->data.data32[0] != m_deleteWindow)
            return false;
        return std::any_of(m_windows.begin(), m_windows.end(), [&](QWindow *window) {
            // handle() is tested first because winId() would create a native window for a QWindow
            // that has none yet. A match returns true, which stops Qt from handling the event.
            return window->handle() && quint32(window->winId()) == request->window;
        });
    }

private:
    explicit DeclineWindowManagerClose(xcb_connection_t *connection)
    {
        const auto intern = [connection](const char *name) {
            return xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
        };
        // Both names are sent before either reply is awaited, so the two lookups share one round
        // trip.
        const xcb_intern_atom_cookie_t protocols = intern("WM_PROTOCOLS");
        const xcb_intern_atom_cookie_t deleteWindow = intern("WM_DELETE_WINDOW");
        const auto atom = [connection](xcb_intern_atom_cookie_t cookie) {
            xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
            const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
            std::free(reply);
            return value;
        };
        m_protocols = atom(protocols);
        m_deleteWindow = atom(deleteWindow);
    }

    xcb_atom_t m_protocols = XCB_ATOM_NONE;
    xcb_atom_t m_deleteWindow = XCB_ATOM_NONE;
    QList<QWindow *> m_windows;
};
} // namespace

struct EwmhConnection::Private {
    xcb_connection_t *conn = nullptr;
    xcb_ewmh_connection_t ewmh{};
    int screenNumber = 0;
    xcb_window_t root = 0;
    // The client window whose property changes are selected, or none. Only watchActiveWindow moves
    // it, so it always matches the event mask that was set last.
    xcb_window_t watchedActive = XCB_WINDOW_NONE;
    // Events that xcb read off the socket while waiting for a reply. The socket
    // notifier will not fire for them, so they are handed over here.
    std::vector<xcb_generic_event_t *> queued;
    // True from the moment a readEvents call is queued until it runs, so that many queries in a
    // row queue just one.
    bool drainScheduled = false;
    // The full-screen state that listeners were last told, or the starting state; a signal goes
    // out only when a fresh reading differs from it.
    bool watchedActiveFullScreen = false;

    ~Private()
    {
        // The connection goes last, after the data tied to it. A Private that open() abandons
        // half-way is also cleaned up here, hence the null checks.
        for (auto *e : queued)
            std::free(e);
        if (ewmh.connection)
            xcb_ewmh_connection_wipe(&ewmh);
        if (conn)
            xcb_disconnect(conn);
    }

    void selectEvents(xcb_window_t window, uint32_t mask) const
    {
        // The mask replaces whatever this connection had selected on the window before. The
        // request is only buffered; the caller has to see that it is flushed.
        xcb_change_window_attributes(conn, window, XCB_CW_EVENT_MASK, &mask);
    }

    // On success the caller owns the reply and must release it with xcb_ewmh_get_atoms_reply_wipe;
    // on nullopt there is nothing to release. The casts are needed because the library takes a
    // non-const pointer even for reading.
    std::optional<xcb_ewmh_get_atoms_reply_t> states(xcb_window_t window) const
    {
        xcb_ewmh_get_atoms_reply_t atoms;
        if (!xcb_ewmh_get_wm_state_reply(const_cast<xcb_ewmh_connection_t *>(&ewmh),
                                         xcb_ewmh_get_wm_state(const_cast<xcb_ewmh_connection_t *>(&ewmh), window),
                                         &atoms, nullptr))
            return std::nullopt;
        return atoms;
    }

    // The managed clients, bottom to top; empty when the list cannot be read.
    std::vector<xcb_window_t> clientStacking() const
    {
        auto *e = const_cast<xcb_ewmh_connection_t *>(&ewmh);
        xcb_ewmh_get_windows_reply_t list;
        if (!xcb_ewmh_get_client_list_stacking_reply(e, xcb_ewmh_get_client_list_stacking(e, screenNumber), &list,
                                                     nullptr))
            return {};
        // list.windows points into the reply, so the ids are copied out before the wipe.
        std::vector<xcb_window_t> windows(list.windows, list.windows + list.windows_len);
        xcb_ewmh_get_windows_reply_wipe(&list);
        return windows;
    }

    // A window whose state cannot be read, for example because it has just closed, counts as not
    // full-screen.
    bool fullScreen(xcb_window_t window) const
    {
        auto s = states(window);
        if (!s)
            return false;
        const bool on = hasAtom(*s, ewmh._NET_WM_STATE_FULLSCREEN);
        xcb_ewmh_get_atoms_reply_wipe(&*s);
        return on;
    }
};

std::unique_ptr<EwmhConnection> EwmhConnection::open(const QByteArray &displayName)
{
    auto d = std::make_unique<Private>();
    // xcb_connect returns an object even when it fails, so the error check decides. It also fills
    // in the screen number: a display of ":0.1" gives 1. Returning early lets ~Private disconnect.
    d->conn = xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), &d->screenNumber);
    if (!d->conn || xcb_connection_has_error(d->conn))
        return nullptr;
    xcb_intern_atom_cookie_t *cookies = xcb_ewmh_init_atoms(d->conn, &d->ewmh);
    if (!xcb_ewmh_init_atoms_replies(&d->ewmh, cookies, nullptr)) {
        // Clearing this makes ~Private skip the EWMH wipe while it still disconnects.
        d->ewmh.connection = nullptr;
        return nullptr;
    }
    d->root = d->ewmh.screens[d->screenNumber]->root;
    return std::unique_ptr<EwmhConnection>(new EwmhConnection(std::move(d)));
}

EwmhConnection::EwmhConnection(std::unique_ptr<Private> priv) : d(std::move(priv))
{
    // Root events are selected before the active window is first read. A change after that read
    // then arrives as an event; the other way round, one in between would be lost.
    d->selectEvents(d->root, XCB_EVENT_MASK_PROPERTY_CHANGE);
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(d->conn), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &EwmhConnection::readEvents);
    watchActiveWindow();
    // Recorded without a signal, as the starting point that readEvents compares with.
    d->watchedActiveFullScreen = d->watchedActive != XCB_WINDOW_NONE && d->fullScreen(d->watchedActive);
    sendRequests();
}

// Defined here because destroying the unique_ptr needs the complete Private type, which the header
// only declares.
EwmhConnection::~EwmhConnection() = default;

void EwmhConnection::watchActiveWindow()
{
    // A failed read counts as no active window, and so ends the current watch.
    const xcb_window_t active = activeWindow().value_or(XCB_WINDOW_NONE);
    if (active == d->watchedActive)
        return;
    // The old window may already be gone. The server's error for such a request then arrives as an
    // event of type 0, which readEvents skips.
    if (d->watchedActive != XCB_WINDOW_NONE)
        d->selectEvents(d->watchedActive, XCB_EVENT_MASK_NO_EVENT);
    d->watchedActive = active;
    if (active != XCB_WINDOW_NONE)
        d->selectEvents(active, XCB_EVENT_MASK_PROPERTY_CHANGE);
}

void EwmhConnection::takeQueuedEvents() const
{
    // This call looks only at what libxcb has already read and never touches the socket, so it
    // cannot block.
    while (xcb_generic_event_t *e = xcb_poll_for_queued_event(d->conn))
        d->queued.push_back(e);
    if (d->queued.empty() || d->drainScheduled)
        return;
    // The events are handled from the event loop rather than here, so no signal is emitted in the
    // middle of a query, while its caller is still working with the answer.
    d->drainScheduled = true;
    QMetaObject::invokeMethod(const_cast<EwmhConnection *>(this), &EwmhConnection::readEvents, Qt::QueuedConnection);
}

void EwmhConnection::readEvents()
{
    // Cleared before anything else, so that queries made below, or by slots connected to the
    // signals, can schedule another run for the events they turn up.
    d->drainScheduled = false;
    bool activeChanged = false, desktopChanged = false, stateChanged = false, stackingChanged = false;
    std::vector<xcb_generic_event_t *> events;
    // The parked events were read earlier, so they go ahead of those still to be polled. The swap
    // also leaves the queue empty for whatever the queries below add.
    events.swap(d->queued);
    while (xcb_generic_event_t *raw = xcb_poll_for_event(d->conn))
        events.push_back(raw);
    // The batch is reduced to flags: five changes of the active window in one batch cause one new
    // query and one signal, and only the final state counts.
    for (xcb_generic_event_t *raw : events) {
        // Taking ownership here frees the event on each path, including the early continue.
        auto event = own(raw);
        if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY)
            continue;
        const auto *e = reinterpret_cast<const xcb_property_notify_event_t *>(event.get());
        // State events further down are matched against the window that was watched before this
        // batch, since the watch moves only after the loop.
        if (e->window == d->root && e->atom == d->ewmh._NET_ACTIVE_WINDOW)
            activeChanged = true;
        else if (e->window == d->root && e->atom == d->ewmh._NET_CURRENT_DESKTOP)
            desktopChanged = true;
        else if (e->window == d->root && e->atom == d->ewmh._NET_CLIENT_LIST_STACKING)
            stackingChanged = true;
        else if (e->window == d->watchedActive && e->atom == d->ewmh._NET_WM_STATE)
            stateChanged = true;
    }
    if (activeChanged) {
        // The watch moves before the signal, so a slot that calls trackedActiveWindow gets the new
        // window. The flush then sends the changed event masks.
        watchActiveWindow();
        xcb_flush(d->conn);
        Q_EMIT activeWindowChanged();
    }
    // A new active window may differ in full-screen state, and a batch can hold
    // both kinds of change, so look whenever either happened.
    if (activeChanged || stateChanged) {
        // The event mask was selected before this reading, so a later change of state still
        // arrives as an event. With no active window the state is false.
        const bool now = d->watchedActive != XCB_WINDOW_NONE && d->fullScreen(d->watchedActive);
        if (now != d->watchedActiveFullScreen) {
            d->watchedActiveFullScreen = now;
            Q_EMIT activeWindowFullScreenChanged();
        }
    }
    if (desktopChanged)
        Q_EMIT currentDesktopChanged();
    if (stackingChanged)
        Q_EMIT clientStackingChanged();
    // The full-screen reading above goes straight to Private without a QueryScope, so events it
    // pulled in are collected here.
    takeQueuedEvents();
}

// Sending waits until the socket takes the requests, and libxcb reads whatever
// arrived meanwhile into its queue, where the socket notifier never sees it.
void EwmhConnection::sendRequests() const
{
    xcb_flush(d->conn);
    takeQueuedEvents();
}

// Every query waits for replies; events that arrive meanwhile are handed over.
struct EwmhConnection::QueryScope {
    const EwmhConnection *self;
    // Runs on each way out of a query, early returns included, and after the result has been
    // computed.
    ~QueryScope() { self->takeQueuedEvents(); }
};

std::optional<quint32> EwmhConnection::activeWindow() const
{
    QueryScope scope{this};
    // A failed request and a root property that holds no window both end as nullopt.
    xcb_window_t window = XCB_WINDOW_NONE;
    if (!xcb_ewmh_get_active_window_reply(&d->ewmh, xcb_ewmh_get_active_window(&d->ewmh, d->screenNumber), &window,
                                          nullptr) ||
        window == XCB_WINDOW_NONE)
        return std::nullopt;
    return window;
}

std::optional<quint32> EwmhConnection::trackedActiveWindow() const
{
    if (d->watchedActive == XCB_WINDOW_NONE)
        return std::nullopt;
    return d->watchedActive;
}

std::optional<qint32> EwmhConnection::windowPid(quint32 window) const
{
    QueryScope scope{this};
    uint32_t pid = 0;
    // A pid of 0 is treated like a missing property.
    if (!xcb_ewmh_get_wm_pid_reply(&d->ewmh, xcb_ewmh_get_wm_pid(&d->ewmh, window), &pid, nullptr) || pid == 0)
        return std::nullopt;
    return qint32(pid);
}

std::optional<quint32> EwmhConnection::currentDesktop() const
{
    QueryScope scope{this};
    uint32_t desktop = 0;
    if (!xcb_ewmh_get_current_desktop_reply(&d->ewmh, xcb_ewmh_get_current_desktop(&d->ewmh, d->screenNumber), &desktop,
                                            nullptr))
        return std::nullopt;
    return desktop;
}

bool EwmhConnection::isFullScreen(quint32 window) const
{
    // Private::fullScreen does not hand over events itself, so the scope has to be opened here.
    QueryScope scope{this};
    return d->fullScreen(window);
}

QList<WindowInfo> EwmhConnection::clientWindows(bool onlyShownNow) const
{
    QueryScope scope{this};
    // Windows can close between this list and the replies below. Such a window stays in the result
    // with the fields that could not be read at their defaults.
    const std::vector<xcb_window_t> windows = d->clientStacking();
    const std::optional<quint32> desktop = currentDesktop();

    // Send every request first, then collect: one round trip for the whole list.
    struct Pending {
        xcb_get_property_cookie_t pid, state, type, desktop;
        xcb_get_geometry_cookie_t geometry;
        xcb_translate_coordinates_cookie_t origin;
    };
    // Entry i belongs to windows[i]; the collecting loop relies on the two lists keeping the same
    // order.
    std::vector<Pending> pending;
    pending.reserve(windows.size());
    for (xcb_window_t w : windows)
        pending.push_back({xcb_ewmh_get_wm_pid(&d->ewmh, w), xcb_ewmh_get_wm_state(&d->ewmh, w),
                           xcb_ewmh_get_wm_window_type(&d->ewmh, w), xcb_ewmh_get_wm_desktop(&d->ewmh, w),
                           xcb_get_geometry(d->conn, w), xcb_translate_coordinates(d->conn, w, d->root, 0, 0)});

    QList<WindowInfo> out;
    for (size_t i = 0; i < windows.size(); ++i) {
        const Pending &p = pending[i];
        WindowInfo info;
        info.id = windows[i];
        uint32_t pid = 0;
        if (xcb_ewmh_get_wm_pid_reply(&d->ewmh, p.pid, &pid, nullptr) && pid != 0)
            info.pid = qint32(pid);

        bool hidden = false, special = false;
        // One variable serves both atom lists, so the first reply is wiped before the second is
        // read into it.
        xcb_ewmh_get_atoms_reply_t atoms;
        if (xcb_ewmh_get_wm_state_reply(&d->ewmh, p.state, &atoms, nullptr)) {
            info.fullScreen = hasAtom(atoms, d->ewmh._NET_WM_STATE_FULLSCREEN);
            hidden = hasAtom(atoms, d->ewmh._NET_WM_STATE_HIDDEN);
            // Above or below takes a window off the normal layer, just as the special window types
            // do.
            special = hasAtom(atoms, d->ewmh._NET_WM_STATE_ABOVE) || hasAtom(atoms, d->ewmh._NET_WM_STATE_BELOW);
            xcb_ewmh_get_atoms_reply_wipe(&atoms);
        }
        if (xcb_ewmh_get_wm_window_type_reply(&d->ewmh, p.type, &atoms, nullptr)) {
            for (xcb_atom_t t : {d->ewmh._NET_WM_WINDOW_TYPE_DOCK, d->ewmh._NET_WM_WINDOW_TYPE_DESKTOP,
                                 d->ewmh._NET_WM_WINDOW_TYPE_NOTIFICATION, d->ewmh._NET_WM_WINDOW_TYPE_SPLASH,
                                 d->ewmh._NET_WM_WINDOW_TYPE_TOOLTIP, d->ewmh._NET_WM_WINDOW_TYPE_DROPDOWN_MENU,
                                 d->ewmh._NET_WM_WINDOW_TYPE_POPUP_MENU})
                special = special || hasAtom(atoms, t);
            xcb_ewmh_get_atoms_reply_wipe(&atoms);
        }
        info.layer = special ? 1 : 0;

        uint32_t windowDesktop = 0;
        const bool hasDesktop = xcb_ewmh_get_wm_desktop_reply(&d->ewmh, p.desktop, &windowDesktop, nullptr);
        auto geometry = own(xcb_get_geometry_reply(d->conn, p.geometry, nullptr));
        // xcb_get_geometry gives a position relative to the parent, which is usually the window
        // manager's frame. Translating the window's own point (0, 0) to the root gives the global
        // position, so only the size comes from the geometry.
        auto origin = own(xcb_translate_coordinates_reply(d->conn, p.origin, nullptr));
        if (geometry && origin)
            info.bounds = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);

        // 0xFFFFFFFF means all desktops. With desktop 1 current, a window on 2 counts as
        // elsewhere, while one on 0xFFFFFFFF does not. If either desktop is unknown, the window is
        // kept rather than dropped.
        const bool otherDesktop = hasDesktop && desktop && windowDesktop != 0xFFFFFFFF && windowDesktop != *desktop;
        // Skipping comes only after all six replies have been collected, so none is left waiting
        // inside libxcb.
        if (onlyShownNow && (hidden || otherDesktop))
            continue;
        out.append(info);
    }
    return out;
}

QList<quint32> EwmhConnection::docksAbove(quint32 window) const
{
    QueryScope scope{this};
    const std::vector<xcb_window_t> stacking = d->clientStacking();
    const auto at = std::find(stacking.begin(), stacking.end(), xcb_window_t(window));
    if (at == stacking.end())
        return {};
    // Mostly nothing lies above a window kept above the others; else one round
    // trip for the types of all that do.
    std::vector<xcb_get_property_cookie_t> types;
    for (auto it = at + 1; it != stacking.end(); ++it)
        types.push_back(xcb_ewmh_get_wm_window_type(&d->ewmh, *it));
    QList<quint32> docks;
    for (size_t i = 0; i < types.size(); ++i) {
        xcb_ewmh_get_atoms_reply_t atoms;
        if (!xcb_ewmh_get_wm_window_type_reply(&d->ewmh, types[i], &atoms, nullptr))
            continue;
        // types starts just above the window, hence the offset of one. With the stacking A, B, C,
        // D and B as the window, types[0] belongs to C and types[1] to D.
        if (hasAtom(atoms, d->ewmh._NET_WM_WINDOW_TYPE_DOCK))
            docks.append(*(at + 1 + std::ptrdiff_t(i)));
        xcb_ewmh_get_atoms_reply_wipe(&atoms);
    }
    return docks;
}

void EwmhConnection::applyPanelStates(quint32 window)
{
    // One request carries at most two states, so the four states go out as two pairs. These are
    // messages asking the window manager for the change; the property is not written directly.
    auto request = [&](xcb_atom_t a, xcb_atom_t b) {
        xcb_ewmh_request_change_wm_state(&d->ewmh, d->screenNumber, window, XCB_EWMH_WM_STATE_ADD, a, b,
                                         XCB_EWMH_CLIENT_SOURCE_TYPE_NORMAL);
    };
    request(d->ewmh._NET_WM_STATE_ABOVE, d->ewmh._NET_WM_STATE_STICKY);
    request(d->ewmh._NET_WM_STATE_SKIP_TASKBAR, d->ewmh._NET_WM_STATE_SKIP_PAGER);
    // 0xFFFFFFFF asks for all desktops. It goes together with the sticky state because window
    // managers differ in which of the two they use.
    xcb_ewmh_request_change_wm_desktop(&d->ewmh, d->screenNumber, window, 0xFFFFFFFF,
                                       XCB_EWMH_CLIENT_SOURCE_TYPE_NORMAL);
    sendRequests();
}

void EwmhConnection::setInputRegion(quint32 window, const QRegion &region)
{
    // The protocol's rectangles have 16-bit fields, so the region has to stay within that range.
    std::vector<xcb_rectangle_t> rects;
    for (const QRect &r : region)
        rects.push_back({int16_t(r.x()), int16_t(r.y()), uint16_t(r.width()), uint16_t(r.height())});
    // SET replaces the earlier input shape. An empty region sends zero rectangles, after which the
    // window receives no pointer input at all.
    xcb_shape_rectangles(d->conn, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, window, 0, 0,
                         uint32_t(rects.size()), rects.data());
    sendRequests();
}

QRegion EwmhConnection::inputRegion(quint32 window) const
{
    QueryScope scope{this};
    auto reply = own(xcb_shape_get_rectangles_reply(
        d->conn, xcb_shape_get_rectangles(d->conn, window, XCB_SHAPE_SK_INPUT), nullptr));
    // A failed request returns the same empty region as a window without any input area, so
    // callers cannot tell the two apart.
    QRegion region;
    if (!reply)
        return region;
    const xcb_rectangle_t *rects = xcb_shape_get_rectangles_rectangles(reply.get());
    for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(reply.get()); ++i)
        region += QRect(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
    return region;
}

QList<QByteArray> EwmhConnection::windowStateNames(quint32 window) const
{
    QueryScope scope{this};
    QList<QByteArray> names;
    auto s = d->states(window);
    if (!s)
        return names;
    // All names are requested before the first is awaited, which makes one round trip for the list
    // instead of one for each state.
    std::vector<xcb_get_atom_name_cookie_t> cookies;
    for (uint32_t i = 0; i < s->atoms_len; ++i)
        cookies.push_back(xcb_get_atom_name(d->conn, s->atoms[i]));
    // The atoms live in the reply, so it is released only after the last of them has been used.
    xcb_ewmh_get_atoms_reply_wipe(&*s);
    for (auto cookie : cookies) {
        auto reply = own(xcb_get_atom_name_reply(d->conn, cookie, nullptr));
        // The name in the reply is not NUL-terminated, so its length has to be passed along.
        if (reply)
            names.append(QByteArray(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get())));
    }
    return names;
}

bool EwmhConnection::isOnAllDesktops(quint32 window) const
{
    QueryScope scope{this};
    // The desktop number is tried first. Only if it does not settle the matter are the state names
    // fetched, which costs two more round trips.
    uint32_t desktop = 0;
    if (xcb_ewmh_get_wm_desktop_reply(&d->ewmh, xcb_ewmh_get_wm_desktop(&d->ewmh, window), &desktop, nullptr) &&
        desktop == 0xFFFFFFFF)
        return true;
    return windowStateNames(window).contains("_NET_WM_STATE_STICKY");
}

void EwmhConnection::keepUnpaintedDark(quint32 window)
{
    // Black in the window's own depth: opaque in a 32-bit (translucent) window.
    QueryScope scope{this};
    auto geometry = own(xcb_get_geometry_reply(d->conn, xcb_get_geometry(d->conn, window), nullptr));
    if (!geometry)
        return;
    // The values must follow the order of the mask bits, lowest first: background pixel, then bit
    // gravity. Static gravity is what keeps the old contents in place on the screen during a
    // resize.
    const uint32_t values[] = {geometry->depth == 32 ? 0xFF000000u : 0u, XCB_GRAVITY_STATIC};
    xcb_change_window_attributes(d->conn, window, XCB_CW_BACK_PIXEL | XCB_CW_BIT_GRAVITY, values);
    sendRequests();
}

void EwmhConnection::sendQueuedWindowChanges()
{
    // This flushes Qt's connection; sendRequests would flush only ours, where these changes are
    // not queued.
    if (xcb_connection_t *connection = qtConnection())
        xcb_flush(connection);
}

void EwmhConnection::declineCloseRequests(QWindow *window)
{
    DeclineWindowManagerClose::watch(window);
}

void EwmhConnection::activateForUser(quint32 window, quint32 userTime)
{
    // The window's own changes (its input hint above all) go out on Qt's
    // connection; the window manager must see them before this request, which
    // goes out on ours, or it refuses a window that takes no input.
    if (xcb_connection_t *qt = qtConnection())
        std::free(xcb_get_input_focus_reply(qt, xcb_get_input_focus(qt), nullptr));
    // The last argument names the window that is active now, taken from the tracked value to save
    // a round trip.
    xcb_ewmh_request_change_active_window(&d->ewmh, d->screenNumber, window, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER,
                                          userTime, d->watchedActive);
    sendRequests();
}

void EwmhConnection::releaseFocus()
{
    // The first constant says where focus reverts to, the second where it goes now; both are the
    // pointer's root.
    xcb_set_input_focus(d->conn, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_CURRENT_TIME);
    sendRequests();
}

bool EwmhConnection::isViewable(quint32 window) const
{
    QueryScope scope{this};
    auto reply = own(xcb_get_window_attributes_reply(d->conn, xcb_get_window_attributes(d->conn, window), nullptr));
    // Viewable is stronger than mapped: a mapped window inside an unmapped frame fails here. A
    // window that no longer exists gives no reply and so false.
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

QImage EwmhConnection::windowIcon(quint32 window, int pixels) const
{
    // Outside data: read at most this many 32-bit values (2 MB, a 512 x 512 icon
    // and its smaller sizes), and take only entries that lie whole inside them.
    static constexpr uint32_t maxValues = 1U << 19;
    static constexpr uint32_t maxSide = 1024;
    QueryScope scope{this};
    auto reply = own(xcb_get_property_reply(
        d->conn, xcb_get_property(d->conn, 0, window, d->ewmh._NET_WM_ICON, XCB_ATOM_CARDINAL, 0, maxValues), nullptr));
    // The data is read as 32-bit values below, so another format is refused. A size below 1 could
    // not be scaled to.
    if (!reply || reply->format != 32 || pixels < 1)
        return {};
    const auto *values = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
    // The length comes in bytes, hence the division. An index equal to count lies past the data,
    // so best starts there to mean that no entry has been found.
    const quint64 count = quint64(xcb_get_property_value_length(reply.get())) / 4;
    // Each entry: width, height, then width x height ARGB pixels, row by row.
    quint64 best = count;
    uint32_t bestSide = 0;
    // The condition guarantees that both size values are present and keeps count - at - 2 below
    // from wrapping around.
    for (quint64 at = 0; at + 2 <= count;) {
        const uint32_t w = values[at];
        const uint32_t h = values[at + 1];
        // An entry's size is the only way to find the next one, so a bad entry ends the walk
        // instead of being skipped. Entries found before it still count. The product is taken in
        // 64 bits so it cannot overflow.
        if (w == 0 || h == 0 || w > maxSide || h > maxSide || quint64(w) * h > count - at - 2)
            break;
        const uint32_t side = std::min(w, h);
        const bool large = side >= uint32_t(pixels);
        const bool bestLarge = bestSide >= uint32_t(pixels);
        // An entry that is large enough beats one that is not; among large ones the smaller wins,
        // among small ones the larger. For 48 pixels and sides 16, 32, 64 and 128, the choice
        // moves from 16 to 32 to 64 and stays there. For 256 pixels it ends at 128.
        const bool better = bestSide == 0 || (large ? !bestLarge || side < bestSide : !bestLarge && side > bestSide);
        if (better) {
            best = at;
            bestSide = side;
        }
        // Steps over the two size values and the pixels: a 16 x 16 entry at 0 puts the next at
        // 258.
        at += 2 + quint64(w) * h;
    }
    if (best == count)
        return {};
    const int w = int(values[best]);
    const int h = int(values[best + 1]);
    QImage icon(w, h, QImage::Format_ARGB32);
    // Copied because the reply is freed on return, and row by row because QImage decides where
    // each row starts.
    for (int y = 0; y < h; ++y)
        std::memcpy(icon.scanLine(y), values + best + 2 + quint64(y) * quint64(w), std::size_t(w) * 4);
    // Only ever scales down, keeping the proportions: for 48 pixels, 128 x 64 becomes 48 x 24,
    // while a 32 x 32 icon stays as it is.
    if (std::max(w, h) > pixels)
        icon = icon.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return icon;
}

QString EwmhConnection::windowClass(quint32 window) const
{
    QueryScope scope{this};
    // The length is counted in 32-bit units, so 256 allows up to 1024 bytes.
    auto reply = own(xcb_get_property_reply(
        d->conn, xcb_get_property(d->conn, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr));
    if (!reply || reply->format != 8)
        return {};
    // Two NUL-terminated strings: instance, then class. Outside text: bounded by the
    // request length and decoded leniently.
    const QByteArray raw(static_cast<const char *>(xcb_get_property_value(reply.get())),
                         xcb_get_property_value_length(reply.get()));
    // "Navigator\0Firefox\0" splits into "Navigator", "Firefox" and an empty part, so index 1 is
    // the class. Text without a NUL gives a single part and an empty result.
    const QList<QByteArray> parts = raw.split('\0');
    return parts.size() >= 2 ? QString::fromLocal8Bit(parts.at(1)) : QString();
}
