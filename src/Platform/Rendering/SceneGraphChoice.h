#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/types.h>

// Which Qt Quick scene graph draws our windows when the user chose none.
//
// Where OpenGL is only a software rasteriser (Mesa's llvmpipe, softpipe or
// swrast), Qt Quick's own software renderer draws the same windows for less:
// measured with bench/compare.sh, an expand and collapse of the island costs a
// fraction of the CPU, idle costs the same, and the process is smaller without
// the rasteriser's threads and Mesa's LLVM in it.
namespace SceneGraphChoice {

enum class Backend {
    qtDefault, // Qt's choice: OpenGL through the RHI on X11
    software,  // Qt Quick's software renderer (QPainter into the window's backing store)
};

// True for the renderer strings of Mesa's software rasterisers.
[[nodiscard]] bool isSoftwareRasterizer(const QString &glRenderer);

// True when QT_QUICK_BACKEND or QSG_RHI_BACKEND names a backend: the user's
// choice is kept and nothing needs probing.
[[nodiscard]] bool userChose(const QByteArray &quickBackend, const QByteArray &rhiBackend);

// The backend for the OpenGL renderer string (empty when none could be read),
// given the values of QT_QUICK_BACKEND and QSG_RHI_BACKEND.
[[nodiscard]] Backend choose(const QString &glRenderer, const QByteArray &quickBackend, const QByteArray &rhiBackend);

} // namespace SceneGraphChoice

// Reads the OpenGL renderer string of an X display in a short-lived child
// process. Loading the OpenGL driver to ask would leave Mesa's LLVM and the
// rasteriser's threads in our process (some 50 MB of RSS) even when the answer
// is not to use OpenGL at all; the child takes them with it, and runs beside
// our own start-up. Start it before the process has threads of its own.
class OpenGLRendererProbe {
public:
    enum class Priority {
        now,        // the start waits for the answer
        background, // nobody waits: the child runs at the lowest CPU priority
    };
    // Starts the child for `display` (DISPLAY when empty). It is forked: call
    // this only while the process has a single thread.
    static OpenGLRendererProbe start(const QByteArray &display = {}, Priority priority = Priority::now);
    // Runs the probe in a new process of `program` at the lowest CPU priority,
    // for any time of the process's life (nothing is forked): `program` must
    // call answerAndExit() when given probeArgument and the display.
    static OpenGLRendererProbe spawn(const QString &program, const QByteArray &display = {});
    static constexpr const char *probeArgument = "--opengl-renderer-probe";
    // The spawned program's side: writes the renderer string for `display`
    // (DISPLAY when empty) to its standard output and exits.
    [[noreturn]] static void answerAndExit(const char *display);
    OpenGLRendererProbe() = default;
    OpenGLRendererProbe(OpenGLRendererProbe &&other) noexcept;
    OpenGLRendererProbe &operator=(OpenGLRendererProbe &&other) noexcept;
    OpenGLRendererProbe(const OpenGLRendererProbe &) = delete;
    OpenGLRendererProbe &operator=(const OpenGLRendererProbe &) = delete;
    ~OpenGLRendererProbe();

    [[nodiscard]] bool started() const { return m_child > 0; }
    // The renderer string, waiting up to timeoutMs for it; empty when the
    // display has no usable OpenGL, nullopt when the child did not answer in time.
    std::optional<QString> result(int timeoutMs);

    // For an event loop that watches the answer come: the pipe to read while the
    // child is running (-1 once done), and one read of what it holds; true once
    // the child is done (its answer is then in answered()).
    [[nodiscard]] int pipeFd() const { return m_fd; }
    bool readAvailable();
    [[nodiscard]] QString answered() const { return QString::fromUtf8(m_text).trimmed(); }

private:
    void stop();

    pid_t m_child = -1;
    int m_fd = -1;
    QByteArray m_text;
    bool m_done = false;
};
