// Watches one existing window on $DISPLAY from outside (X DAMAGE) and reports
// what the program redrew in it over a span: how many frames, and how much of
// the window each frame covered. A view that draws only what moves shows a small
// area per frame; one that repaints everything under a moving item shows the
// whole item or more.
//   bench_app_window_damage <window id, decimal or 0x hex> <seconds> [<x>,<y>,<w>x<h>]
// Prints one line:
//   frames <n> per_s <f> mean_px <pixels damaged per frame> bounds <x>,<y> <w>x<h>
// where bounds is the rectangle around every damaged pixel (window coordinates).
// With a rectangle (window coordinates, e.g. the one card that should change),
// the line goes on with inside_px and outside_px: the pixels damaged per frame
// inside it and outside it.

#include <QtGlobal>

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <poll.h>

namespace {

double monotonicMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    int wx = 0, wy = 0, ww = 0, wh = 0;
    if ((argc != 3 && argc != 4) || (argc == 4 && std::sscanf(argv[3], "%d,%d,%dx%d", &wx, &wy, &ww, &wh) != 4)) {
        std::fprintf(stderr, "usage: %s <window id> <seconds> [<x>,<y>,<w>x<h>]\n", argv[0]);
        return 2;
    }
    const auto window = xcb_window_t(std::strtoul(argv[1], nullptr, 0));
    const double seconds = std::atof(argv[2]);
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "no X display on DISPLAY\n");
        return 1;
    }
    const xcb_query_extension_reply_t *ext = xcb_get_extension_data(c, &xcb_damage_id);
    if (!ext || !ext->present) {
        std::fprintf(stderr, "the display has no DAMAGE extension\n");
        return 1;
    }
    std::free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
    xcb_damage_create(c, xcb_generate_id(c), window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    // The server reports a window's whole area as damaged the moment a damage
    // object is made on it, whether the program drew or not. That report comes
    // before the reply to a request sent after the creation: drop what arrived
    // until then, so the span measured starts with the program's own drawings.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    while (xcb_generic_event_t *event = xcb_poll_for_queued_event(c))
        std::free(event);

    // CORVANE_DAMAGE_RECTS=n: also the rectangles of the first n frames (3 when
    // set to anything else), each with its time from the start in ms.
    const long shownFrames = qEnvironmentVariableIsSet("CORVANE_DAMAGE_RECTS")
                                 ? std::max(qEnvironmentVariableIntValue("CORVANE_DAMAGE_RECTS"), 3)
                                 : 0;
    const double start = monotonicMs();
    long frames = 0;
    double pixels = 0;
    double inside = 0;
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    xcb_timestamp_t lastTime = 0;
    const uint8_t damageEvent = ext->first_event + XCB_DAMAGE_NOTIFY;
    // The start on the system's monotonic clock, for a script that times its own steps on it.
    if (shownFrames > 0) {
        std::printf("start at %.1f ms\n", start);
        std::fflush(stdout);
    }
    const double end = start + seconds * 1e3;
    pollfd pfd{xcb_get_file_descriptor(c), POLLIN, 0};
    while (monotonicMs() < end && !xcb_connection_has_error(c)) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
            if ((event->response_type & 0x7f) == damageEvent) {
                const auto *damage = reinterpret_cast<xcb_damage_notify_event_t *>(event);
                // One frame's flush arrives as several rectangles with the same server time.
                if (damage->timestamp != lastTime) {
                    lastTime = damage->timestamp;
                    ++frames;
                }
                const xcb_rectangle_t &r = damage->area;
                if (frames <= shownFrames)
                    std::printf("frame %ld at %.0f rect %d,%d %dx%d\n", frames, monotonicMs() - start, r.x, r.y,
                                r.width, r.height);
                pixels += double(r.width) * r.height;
                // Rectangles of one frame do not overlap (they are one region's).
                const int iw = std::min(r.x + r.width, wx + ww) - std::max(int(r.x), wx);
                const int ih = std::min(r.y + r.height, wy + wh) - std::max(int(r.y), wy);
                if (iw > 0 && ih > 0)
                    inside += double(iw) * ih;
                left = std::min(left, int(r.x));
                top = std::min(top, int(r.y));
                right = std::max(right, r.x + r.width);
                bottom = std::max(bottom, r.y + r.height);
            }
            std::free(event);
        }
        poll(&pfd, 1, int(std::clamp(end - monotonicMs(), 0.0, 100.0)) + 1);
    }
    const double perFrame = frames ? 1.0 / double(frames) : 0.0;
    std::printf("frames %ld per_s %.1f mean_px %.0f bounds %d,%d %dx%d", frames, double(frames) / seconds,
                pixels * perFrame, right < 0 ? 0 : left, right < 0 ? 0 : top, std::max(0, right - left),
                std::max(0, bottom - top));
    if (argc == 4)
        std::printf(" inside_px %.0f outside_px %.0f", inside * perFrame, (pixels - inside) * perFrame);
    std::printf("\n");
    xcb_disconnect(c);
    return 0;
}
