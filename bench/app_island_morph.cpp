// Times the island's expand and collapse from outside, as a user sees them: starts
// the program on $DISPLAY, moves the pointer onto the pill and away again, and
// watches the island window through X DAMAGE and SHAPE.
//   bench_app_island_morph [cycles [open-ms [closed-ms]]] -- program [arguments...]
// Per cycle and direction it prints
//   - start_ms: from the pointer's move to the first change of the window's size
//     or shape (the hover delay is in it);
//   - morph_ms: from that change to the end of the morph (the window's shape is its
//     frame whole again, one rectangle);
//   - frames and fps: what the screen showed in between, a frame being a burst of
//     damage or shape changes (events closer than 8 ms apart, half a step, are one frame);
//   - cpu_s: CPU of the program and its waited-for children from the pointer's
//     move to the end of the morph; cycle_cpu_s adds the open and closed waits.
// then the medians, the first cycle apart (it builds the open island's view).

#include "AppWindowWatcher.h"

#include <xcb/shape.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

double treeCpuSeconds(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::vector<std::string> fields;
    std::string field;
    for (char ch : text.substr(close + 2)) {
        if (ch == ' ') {
            fields.push_back(field);
            field.clear();
        } else {
            field += ch;
        }
    }
    // Fields 14-17 of the whole line (utime, stime, cutime, cstime), counted after the name.
    if (fields.size() < 15)
        return 0;
    double ticks = 0;
    for (size_t i = 11; i <= 14; ++i)
        ticks += std::stod(fields[i]);
    return ticks / double(sysconf(_SC_CLK_TCK));
}

struct Morph {
    double startMs = -1; // from the pointer's move
    double morphMs = -1;
    int frames = 0;
    double cpu = 0;
    [[nodiscard]] double fps() const { return morphMs > 0 ? frames * 1000.0 / morphMs : 0; }
};

class MorphWatcher {
public:
    MorphWatcher(xcb_connection_t *c, xcb_window_t window) : m_c(c), m_window(window)
    {
        const xcb_query_extension_reply_t *damage = xcb_get_extension_data(m_c, &xcb_damage_id);
        const xcb_query_extension_reply_t *shape = xcb_get_extension_data(m_c, &xcb_shape_id);
        m_damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
        m_shapeEvent = shape->first_event + XCB_SHAPE_NOTIFY;
        // Each client asks for the versions before it uses the extensions.
        std::free(xcb_damage_query_version_reply(m_c, xcb_damage_query_version(m_c, 1, 1), nullptr));
        std::free(xcb_shape_query_version_reply(m_c, xcb_shape_query_version(m_c), nullptr));
        xcb_damage_create(m_c, xcb_generate_id(m_c), m_window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        xcb_shape_select_input(m_c, m_window, 1);
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_c, m_window, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_c);
    }

    // Follows one morph that the caller's pointer move at `movedAt` starts.
    Morph follow(double movedAt, pid_t pid, double cpuAtMove, double timeoutMs)
    {
        Morph morph;
        double lastFrame = -1e9;
        const double deadline = movedAt + timeoutMs;
        static const bool verbose = qEnvironmentVariableIsSet("MORPH_VERBOSE");
        const auto note = [&](bool ends, const char *what = "") {
            const double now = monotonicMs();
            if (verbose)
                std::printf("  %7.1f %s%s\n", now - movedAt, what, ends ? " (end)" : "");
            if (morph.startMs < 0)
                morph.startMs = now - movedAt;
            if (now - lastFrame >= 8) {
                ++morph.frames;
                lastFrame = now;
            }
            if (ends)
                morph.morphMs = now - movedAt - morph.startMs;
        };
        pollfd pfd{xcb_get_file_descriptor(m_c), POLLIN, 0};
        while (morph.morphMs < 0 && monotonicMs() < deadline) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_c)) {
                const uint8_t type = event->response_type & 0x7f;
                if (type == m_damageEvent && morph.startMs >= 0) {
                    note(false, "damage");
                } else if (type == m_shapeEvent) {
                    const auto *shape = reinterpret_cast<xcb_shape_notify_event_t *>(event);
                    if (shape->shape_kind == XCB_SHAPE_SK_BOUNDING) {
                        const bool rests = !shape->shaped || shapedToOneRectangle();
                        note(morph.startMs >= 0 && rests, rests ? "resting shape" : "shape");
                    }
                } else if (type == XCB_CONFIGURE_NOTIFY) {
                    note(false, "configure");
                }
                std::free(event);
            }
            poll(&pfd, 1, 5);
        }
        morph.cpu = treeCpuSeconds(pid) - cpuAtMove;
        return morph;
    }

    // At rest the island shows its frame whole, a rectangle; a morph's steps
    // show the open island's outline, rounded at its lower corners.
    bool shapedToOneRectangle()
    {
        auto *reply = xcb_shape_get_rectangles_reply(
            m_c, xcb_shape_get_rectangles(m_c, m_window, XCB_SHAPE_SK_BOUNDING), nullptr);
        const bool one = reply && xcb_shape_get_rectangles_rectangles_length(reply) == 1;
        std::free(reply);
        return one;
    }

    // Drops what arrived while nobody followed (the open island's own frames).
    void drain()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_c))
            std::free(event);
    }

private:
    xcb_connection_t *m_c;
    xcb_window_t m_window;
    uint8_t m_damageEvent = 0;
    uint8_t m_shapeEvent = 0;
};

void wait(double ms)
{
    usleep(useconds_t(ms * 1000));
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    const IslandBenchCommand command = islandBenchCommand(argc, argv, "[cycles [open-ms [closed-ms]]]");
    if (!command.program)
        return 2;
    const int cycles = int(command.number(0, 8));
    const double openMs = command.number(1, 1600);
    const double closedMs = command.number(2, 1600);

    const WatchedIsland island(command.program);
    if (!island.started())
        return 1;
    const pid_t child = island.pid();
    const auto [pillX, pillY] = island.pill;
    MorphWatcher morphs(island.connection, island.window);

    std::vector<Morph> expands, collapses;
    std::vector<double> cycleCpu;
    for (int i = 0; i < cycles; ++i) {
        morphs.drain();
        const double cycleStart = treeCpuSeconds(child);
        const double in = island.movePointer(pillX, pillY);
        expands.push_back(morphs.follow(in, child, cycleStart, 5000));
        wait(std::max(0.0, openMs - (monotonicMs() - in)));
        morphs.drain();
        const double cpuOut = treeCpuSeconds(child);
        const double out = island.movePointer(20, 900);
        collapses.push_back(morphs.follow(out, child, cpuOut, 5000));
        wait(std::max(0.0, closedMs - (monotonicMs() - out)));
        cycleCpu.push_back(treeCpuSeconds(child) - cycleStart);
        for (const auto &[name, m] : {std::pair{"expand", expands.back()}, std::pair{"collapse", collapses.back()}})
            std::printf("cycle %d %-8s start_ms %6.1f morph_ms %6.1f frames %3d fps %5.1f cpu_s %.2f\n", i, name,
                        m.startMs, m.morphMs, m.frames, m.fps(), m.cpu);
        std::printf("cycle %d cycle_cpu_s %.2f\n", i, cycleCpu.back());
        std::fflush(stdout);
    }
    const auto summary = [&](const char *name, const std::vector<Morph> &list) {
        std::vector<double> start, fps, cpu;
        for (size_t i = 1; i < list.size(); ++i) {
            start.push_back(list[i].startMs);
            fps.push_back(list[i].fps());
            cpu.push_back(list[i].cpu);
        }
        std::printf("%-8s first: start_ms %.1f fps %.1f cpu_s %.2f | later (median of %zu): start_ms %.1f fps %.1f "
                    "cpu_s %.2f\n",
                    name, list[0].startMs, list[0].fps(), list[0].cpu, start.size(), median(start), median(fps),
                    median(cpu));
    };
    summary("expand", expands);
    summary("collapse", collapses);
    std::printf("cycle cpu_s: first %.2f, later median %.2f\n", cycleCpu[0],
                median(std::vector<double>(cycleCpu.begin() + 1, cycleCpu.end())));
    return 0;
}
