// Watches the island's openings from the screen, as a user sees them: starts the
// program on $DISPLAY, moves the pointer onto the pill and away again, and reads
// the screen over the box the open island takes (GetImage of the root, as fast as
// the server answers) from the pointer's move until the island has been still for
// a while. The island draws white only as text, icons and thin strokes at graded
// opacities over its dark surface; a grab that holds a run of near-white pixels
// (every channel at least 240) as long as `FLASH_RUN` (default 40) in one row
// shows something the island does not draw: an unpainted part of its window.
//   bench_app_island_flash [openings [open-ms [closed-ms]]] -- program [arguments...]
// Per opening and closing it prints the grabs taken, those with a white run, the
// first such grab's time from the pointer's move and the longest run seen; then
// how many openings (and closings) showed one. FLASH_DUMP=dir writes each
// opening's first white grab there (PPM), FLASH_ALL=1 every grab of it.

#include "AppWindowWatcher.h"

#include <QByteArray>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Box {
    int16_t x = 0;
    int16_t y = 0;
    uint16_t width = 0;
    uint16_t height = 0;
};

struct Look {
    int grabs = 0;
    int white = 0;
    double firstWhiteMs = -1;
    int longestRun = 0;
};

class Screen {
public:
    Screen(xcb_connection_t *c, xcb_window_t root, Box box) : m_c(c), m_root(root), m_box(box) {}

    // One grab of the box; the longest near-white run in a row, or -1 when the
    // server gave no image.
    int grab(std::vector<uint8_t> *keep)
    {
        auto *reply = xcb_get_image_reply(m_c,
                                          xcb_get_image(m_c, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, m_box.x, m_box.y,
                                                        m_box.width, m_box.height, ~0u),
                                          nullptr);
        if (!reply)
            return -1;
        const uint8_t *data = xcb_get_image_data(reply);
        const int length = xcb_get_image_data_length(reply);
        const int stride = m_box.width * 4;
        int longest = 0;
        if (length >= stride * m_box.height) {
            for (int row = 0; row < m_box.height; ++row) {
                const uint8_t *p = data + row * stride;
                int run = 0;
                for (int col = 0; col < m_box.width; ++col, p += 4) {
                    // BGRX on a 24-bit TrueColor root.
                    if (p[0] >= 240 && p[1] >= 240 && p[2] >= 240) {
                        longest = std::max(longest, ++run);
                    } else {
                        run = 0;
                    }
                }
            }
            if (keep)
                keep->assign(data, data + stride * m_box.height);
        }
        std::free(reply);
        return longest;
    }

    void write(const std::vector<uint8_t> &pixels, const std::string &path) const
    {
        FILE *out = std::fopen(path.c_str(), "wb");
        if (!out)
            return;
        std::fprintf(out, "P6\n%d %d\n255\n", m_box.width, m_box.height);
        for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
            const uint8_t rgb[3] = {pixels[i + 2], pixels[i + 1], pixels[i]};
            std::fwrite(rgb, 1, 3, out);
        }
        std::fclose(out);
    }

private:
    xcb_connection_t *m_c;
    xcb_window_t m_root;
    Box m_box;
};

// Grabs from now for `ms`, counting the grabs with a run of at least `flashRun`.
Look watch(Screen &screen, double from, double ms, int flashRun, const std::string &dumpPrefix)
{
    Look look;
    static const bool all = qEnvironmentVariableIsSet("FLASH_ALL");
    std::vector<uint8_t> pixels;
    int index = 0;
    while (monotonicMs() - from < ms) {
        const bool dumping = !dumpPrefix.empty();
        const int run = screen.grab(dumping ? &pixels : nullptr);
        const double at = monotonicMs() - from;
        if (run < 0)
            continue;
        ++look.grabs;
        look.longestRun = std::max(look.longestRun, run);
        const bool white = run >= flashRun;
        if (dumping && (all || (white && look.white == 0)))
            screen.write(pixels, dumpPrefix + "-" + std::to_string(index) + "-" + std::to_string(int(at)) + "ms" +
                                     (white ? "-white" : "") + ".ppm");
        ++index;
        if (white) {
            if (look.white == 0)
                look.firstWhiteMs = at;
            ++look.white;
        }
    }
    return look;
}

} // namespace

int main(int argc, char **argv)
{
    const IslandBenchCommand command = islandBenchCommand(argc, argv, "[openings [open-ms [closed-ms]]]");
    if (!command.program)
        return 2;
    const int openings = int(command.number(0, 10));
    const double openMs = command.number(1, 1800);
    const double closedMs = command.number(2, 1500);
    const int flashRun = qEnvironmentVariableIsSet("FLASH_RUN") ? qEnvironmentVariableIntValue("FLASH_RUN") : 40;
    const std::string dump = qEnvironmentVariable("FLASH_DUMP").toStdString();

    const WatchedIsland island(command.program);
    if (!island.started())
        return 1;
    const xcb_screen_t *rootScreen = island.screen;
    const auto [pillX, pillY] = island.pill;
    // The widest open island (1100) and the tallest home strip, centred on the pill.
    Box box;
    box.width = uint16_t(std::min<int>(1120, rootScreen->width_in_pixels));
    box.height = uint16_t(std::min<int>(300, rootScreen->height_in_pixels));
    box.x = int16_t(std::clamp(pillX - box.width / 2, 0, rootScreen->width_in_pixels - box.width));
    box.y = 0;
    Screen screen(island.connection, island.root, box);

    // The settled screen before anything opens: a wallpaper or pill with white runs would count as flashes.
    const int before = screen.grab(nullptr);
    std::printf("box %dx%d at %d,%d; longest white run before opening: %d (a flash: %d or more)\n", box.width,
                box.height, box.x, box.y, before, flashRun);

    int flashedOpenings = 0;
    int flashedClosings = 0;
    for (int i = 0; i < openings; ++i) {
        const double in = island.movePointer(pillX, pillY);
        const Look open =
            watch(screen, in, openMs, flashRun, dump.empty() ? std::string() : dump + "/open" + std::to_string(i));
        const double out = island.movePointer(20, int16_t(rootScreen->height_in_pixels - 60));
        const Look closed = watch(screen, out, closedMs, flashRun, std::string());
        flashedOpenings += open.white > 0;
        flashedClosings += closed.white > 0;
        for (const auto &[name, look] : {std::pair{"opening", open}, std::pair{"closing", closed}})
            std::printf("%2d %-8s grabs %4d white %3d first_white_ms %7.1f longest_run %4d\n", i, name, look.grabs,
                        look.white, look.firstWhiteMs, look.longestRun);
        std::fflush(stdout);
    }
    std::printf("openings with a white frame: %d of %d; closings: %d of %d\n", flashedOpenings, openings,
                flashedClosings, openings);
    return flashedOpenings + flashedClosings > 0 ? 3 : 0;
}
