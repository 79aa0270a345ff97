#pragma once

#include <QByteArray>
#include <QRect>
#include <QString>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

// A plain client window owned by a second connection, as another application's;
// or a dock (a desktop panel) that reserves `strutTop` rows at the screen's top.
class ForeignWindow {
public:
    enum class Kind { normal, dock };

    ForeignWindow(const QByteArray &display, qint32 pid, QRect geometry, Kind kind = Kind::normal, int strutTop = 0)
    {
        m_conn = xcb_connect(display.constData(), nullptr);
        xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_conn)).data;
        m_window = xcb_generate_id(m_conn);
        xcb_create_window(m_conn, XCB_COPY_FROM_PARENT, m_window, screen->root, int16_t(geometry.x()),
                          int16_t(geometry.y()), uint16_t(geometry.width()), uint16_t(geometry.height()), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        const uint32_t value = uint32_t(pid);
        xcb_change_property(m_conn, XCB_PROP_MODE_REPLACE, m_window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1,
                            &value);
        static const char wmClass[] = "editor\0Texteditor"; // instance, class
        xcb_change_property(m_conn, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            sizeof wmClass, wmClass);
        if (kind == Kind::dock) {
            const xcb_atom_t type = atom("_NET_WM_WINDOW_TYPE_DOCK");
            xcb_change_property(m_conn, XCB_PROP_MODE_REPLACE, m_window, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32,
                                1, &type);
            const uint32_t strut[4] = {0, 0, uint32_t(strutTop), 0}; // left, right, top, bottom
            xcb_change_property(m_conn, XCB_PROP_MODE_REPLACE, m_window, atom("_NET_WM_STRUT"), XCB_ATOM_CARDINAL, 32,
                                4, strut);
        }
        map();
    }
    // Mapped again after unmap(), as a panel that restarts comes back.
    void map()
    {
        xcb_map_window(m_conn, m_window);
        xcb_flush(m_conn);
    }
    // Asks to be stacked over its siblings, as a panel that restacks itself does,
    // and to take `width` in the same request: once the window manager shows the
    // new width, it has served the raise as well.
    void raise(int width)
    {
        const uint32_t values[] = {uint32_t(width), XCB_STACK_MODE_ABOVE}; // in the order of the mask's bits
        xcb_configure_window(m_conn, m_window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_STACK_MODE, values);
        xcb_flush(m_conn);
    }
    void unmap()
    {
        xcb_unmap_window(m_conn, m_window);
        // A client withdraws its window with a synthetic UnmapNotify to the root (ICCCM).
        char event[32] = {}; // what the server sends is 32 bytes long
        auto *withdrawn = reinterpret_cast<xcb_unmap_notify_event_t *>(event);
        withdrawn->response_type = XCB_UNMAP_NOTIFY;
        withdrawn->event = root();
        withdrawn->window = m_window;
        xcb_send_event(m_conn, 0, root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       event);
        xcb_flush(m_conn);
    }
    ~ForeignWindow() { xcb_disconnect(m_conn); }
    // Sets _NET_WM_ICON to these values as they stand (width, height, pixels, ...).
    void setIconValues(const std::vector<uint32_t> &values)
    {
        xcb_change_property(m_conn, XCB_PROP_MODE_REPLACE, m_window, atom("_NET_WM_ICON"), XCB_ATOM_CARDINAL, 32,
                            uint32_t(values.size()), values.data());
        xcb_flush(m_conn);
    }
    // Square icons, each of one opaque colour (0xRRGGBB), in the order given.
    void setIcons(std::initializer_list<std::pair<uint32_t, uint32_t>> sidesAndColours)
    {
        std::vector<uint32_t> values;
        for (const auto &[side, rgb] : sidesAndColours) {
            values.push_back(side);
            values.push_back(side);
            values.insert(values.end(), std::size_t(side) * side, 0xFF000000U | rgb);
        }
        setIconValues(values);
    }
    [[nodiscard]] quint32 id() const { return m_window; }
    [[nodiscard]] QString hexId() const { return QStringLiteral("0x%1").arg(m_window, 0, 16); }

private:
    xcb_window_t root() const { return xcb_setup_roots_iterator(xcb_get_setup(m_conn)).data->root; }
    xcb_atom_t atom(const char *name)
    {
        auto *r = xcb_intern_atom_reply(m_conn, xcb_intern_atom(m_conn, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r->atom;
        std::free(r);
        return a;
    }
    xcb_connection_t *m_conn = nullptr;
    xcb_window_t m_window = 0;
};
