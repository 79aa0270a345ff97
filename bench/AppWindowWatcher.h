#pragma once

// Watches an X display from outside for the windows of one process: the map of
// its first top-level window and every drawing the server does into it (X
// DAMAGE), so start-up and redraws are measured without help from the program.

#include <QByteArray>
#include <QHash>
#include <QSet>

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <optional>
#include <utility>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

inline double monotonicMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Selects SubstructureNotify on the root before the process starts, follows each
// new top-level window and takes its damage (every drawing the server does into it).
class AppWindowWatcher {
public:
    explicit AppWindowWatcher(const QByteArray &display) : m_c(xcb_connect(display.constData(), nullptr))
    {
        if (xcb_connection_has_error(m_c))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        const xcb_query_extension_reply_t *ext = xcb_get_extension_data(m_c, &xcb_damage_id);
        if (!ext || !ext->present)
            return;
        m_damageEvent = ext->first_event + XCB_DAMAGE_NOTIFY;
        std::free(xcb_damage_query_version_reply(m_c, xcb_damage_query_version(m_c, 1, 1), nullptr));
        m_pidAtom = atom("_NET_WM_PID");
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_c, m_root, XCB_CW_EVENT_MASK, &mask);
        // The pointer stays away from the top centre: hovering the island expands it.
        xcb_warp_pointer(m_c, XCB_NONE, m_root, 0, 0, 0, 0, 20, 900);
        xcb_aux_sync();
        m_ok = true;
    }
    ~AppWindowWatcher() { xcb_disconnect(m_c); }
    AppWindowWatcher(const AppWindowWatcher &) = delete;
    AppWindowWatcher &operator=(const AppWindowWatcher &) = delete;

    [[nodiscard]] bool ok() const { return m_ok; }

    void watchPid(pid_t pid) { m_pid = pid; }
    // Time of the first mapped window's map and of its first drawn frame, once seen.
    [[nodiscard]] std::optional<double> mappedAt() const { return m_mappedAt; }
    [[nodiscard]] std::optional<double> firstFrameAt() const { return m_firstFrameAt; }
    // Drawing bursts into that window (damage with distinct server times).
    [[nodiscard]] int frames() const { return m_frames; }
    [[nodiscard]] xcb_window_t window() const { return m_window; }
    // Drawing bursts into each mapped window of the process (the first one included),
    // so a second window (the main window, a lyric window) is measured alike.
    [[nodiscard]] const QHash<xcb_window_t, int> &windowFrames() const { return m_windowFrames; }

    // Handles events until `done` holds or the time runs out.
    bool runUntil(const std::function<bool()> &done, double deadlineMs)
    {
        pollfd pfd{xcb_get_file_descriptor(m_c), POLLIN, 0};
        while (!done()) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_c)) {
                handle(event);
                std::free(event);
            }
            if (done())
                return true;
            const double left = deadlineMs - monotonicMs();
            if (left <= 0 || xcb_connection_has_error(m_c))
                return false;
            poll(&pfd, 1, int(std::min(left, 100.0)) + 1);
        }
        return true;
    }

private:
    void xcb_aux_sync() { std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr)); }

    xcb_atom_t atom(const char *name)
    {
        auto *reply = xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return result;
    }

    pid_t windowPid(xcb_window_t window)
    {
        auto *reply =
            xcb_get_property_reply(m_c, xcb_get_property(m_c, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        pid_t pid = -1;
        if (reply && xcb_get_property_value_length(reply) == 4)
            pid = pid_t(*static_cast<const uint32_t *>(xcb_get_property_value(reply)));
        std::free(reply);
        return pid;
    }

    void follow(xcb_window_t window)
    {
        // The window manager reparents client windows, so their map is seen on the window itself.
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_c, window, XCB_CW_EVENT_MASK, &mask);
        xcb_damage_create(m_c, xcb_generate_id(m_c), window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        // Mapped before the selection took effect: count the map from now.
        auto *attrs = xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, window), nullptr);
        if (attrs && attrs->map_state == XCB_MAP_STATE_VIEWABLE)
            noteMapped(window);
        std::free(attrs);
    }

    // Tray icons (embedded in a tray host, a few dozen pixels square) are not
    // the window being measured.
    bool trayIconSized(xcb_window_t window)
    {
        auto *geometry = xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, window), nullptr);
        const bool small = geometry && geometry->width <= 32 && geometry->height <= 32;
        std::free(geometry);
        return small;
    }

    void noteMapped(xcb_window_t window)
    {
        if (m_windowFrames.contains(window) || windowPid(window) != m_pid || trayIconSized(window))
            return;
        m_windowFrames.insert(window, 0);
        if (m_window == XCB_NONE) {
            m_window = window;
            m_mappedAt = monotonicMs();
        }
    }

    void handle(xcb_generic_event_t *event)
    {
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            const auto *create = reinterpret_cast<xcb_create_notify_event_t *>(event);
            if (create->parent == m_root && !m_followed.contains(create->window)) {
                m_followed.insert(create->window);
                follow(create->window);
            }
        } else if (type == XCB_MAP_NOTIFY) {
            noteMapped(reinterpret_cast<xcb_map_notify_event_t *>(event)->window);
        } else if (type == m_damageEvent) {
            const auto *damage = reinterpret_cast<xcb_damage_notify_event_t *>(event);
            const auto counted = m_windowFrames.find(damage->drawable);
            if (counted == m_windowFrames.end())
                return;
            xcb_timestamp_t &last = m_lastDamageTimes[damage->drawable];
            if (damage->timestamp == last)
                return;
            last = damage->timestamp;
            ++*counted;
            if (damage->drawable == m_window) {
                if (!m_firstFrameAt)
                    m_firstFrameAt = monotonicMs();
                ++m_frames;
            }
        }
    }

    xcb_connection_t *m_c;
    xcb_window_t m_root = XCB_NONE;
    xcb_atom_t m_pidAtom = XCB_ATOM_NONE;
    uint8_t m_damageEvent = 0;
    bool m_ok = false;
    pid_t m_pid = -1;
    QSet<xcb_window_t> m_followed;
    xcb_window_t m_window = XCB_NONE;
    std::optional<double> m_mappedAt;
    std::optional<double> m_firstFrameAt;
    int m_frames = 0;
    QHash<xcb_window_t, int> m_windowFrames;
    QHash<xcb_window_t, xcb_timestamp_t> m_lastDamageTimes;
};

// The island benchmarks' command line: numbers, "--", then the program to start.
struct IslandBenchCommand {
    std::vector<double> numbers;
    char **program = nullptr;
    [[nodiscard]] double number(size_t index, double fallback) const
    {
        return numbers.size() > index ? numbers[index] : fallback;
    }
};

// Null program (and the usage printed) when nothing follows "--".
inline IslandBenchCommand islandBenchCommand(int argc, char **argv, const char *numbersUsage)
{
    IslandBenchCommand command;
    int first = 1;
    while (first < argc && std::strcmp(argv[first], "--") != 0)
        command.numbers.push_back(std::atof(argv[first++]));
    if (first < argc)
        ++first;
    if (first >= argc)
        std::fprintf(stderr, "usage: %s %s -- program [arguments...]\n", argv[0], numbersUsage);
    else
        command.program = argv + first;
    return command;
}

// Starts `program` and waits for the island, its first window, to show its first
// frame, then 3 s more (start-up settles; the first opening still finds the open
// island unbuilt). The child's pid, or -1 (said why) when the island never shows.
inline pid_t startIsland(AppWindowWatcher &watcher, char **program)
{
    if (!watcher.ok()) {
        std::fprintf(stderr, "no X display with the DAMAGE extension on DISPLAY\n");
        return -1;
    }
    const pid_t child = fork();
    if (child == 0) {
        execvp(program[0], program);
        std::perror(program[0]);
        _exit(127);
    }
    watcher.watchPid(child);
    if (!watcher.runUntil([&] { return watcher.firstFrameAt().has_value(); }, monotonicMs() + 20000)) {
        std::fprintf(stderr, "the island did not show\n");
        kill(child, SIGTERM);
        return -1;
    }
    usleep(3000 * 1000);
    return child;
}

// A point on the collapsed island's pill, in root coordinates.
inline std::pair<int16_t, int16_t> pillPoint(xcb_connection_t *c, xcb_window_t island)
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    auto *geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, island), nullptr);
    auto *place = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, island, root, 0, 0), nullptr);
    std::pair<int16_t, int16_t> point{0, 0};
    if (geometry && place)
        point = {int16_t(place->dst_x + geometry->width / 2), int16_t(place->dst_y + 12)};
    std::free(geometry);
    std::free(place);
    return point;
}

// The island of a program started from a bench's command line on $DISPLAY, seen
// over a connection of the bench's own: its window, the root and a point on its
// pill. Going, it ends the program (SIGTERM) and waits for it.
class WatchedIsland {
public:
    explicit WatchedIsland(char **program) : m_watcher(qgetenv("DISPLAY"))
    {
        m_child = startIsland(m_watcher, program);
        if (m_child < 0)
            return;
        connection = xcb_connect(qgetenv("DISPLAY").constData(), nullptr);
        screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        root = screen->root;
        window = m_watcher.window();
        pill = pillPoint(connection, window);
    }
    ~WatchedIsland()
    {
        if (m_child < 0)
            return;
        xcb_disconnect(connection);
        kill(m_child, SIGTERM);
        int status = 0;
        waitpid(m_child, &status, 0);
    }
    WatchedIsland(const WatchedIsland &) = delete;
    WatchedIsland &operator=(const WatchedIsland &) = delete;

    [[nodiscard]] bool started() const { return m_child >= 0; }
    [[nodiscard]] pid_t pid() const { return m_child; }
    // Moves the pointer to a root point and returns the time of the move.
    double movePointer(int16_t x, int16_t y) const
    {
        xcb_warp_pointer(connection, XCB_NONE, root, 0, 0, 0, 0, x, y);
        xcb_flush(connection);
        return monotonicMs();
    }

    xcb_connection_t *connection = nullptr;
    const xcb_screen_t *screen = nullptr;
    xcb_window_t root = XCB_NONE;
    xcb_window_t window = XCB_NONE;
    std::pair<int16_t, int16_t> pill;

private:
    AppWindowWatcher m_watcher;
    pid_t m_child = -1;
};
