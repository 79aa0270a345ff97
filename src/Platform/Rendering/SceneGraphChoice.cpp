#include "Platform/Rendering/SceneGraphChoice.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <fcntl.h>

#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <dlfcn.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace SceneGraphChoice {

bool isSoftwareRasterizer(const QString &glRenderer)
{
    const QString renderer = glRenderer.toLower();
    return renderer.contains(QLatin1String("llvmpipe")) || renderer.contains(QLatin1String("softpipe")) ||
           renderer.contains(QLatin1String("swrast")) || renderer.contains(QLatin1String("software rasterizer"));
}

bool userChose(const QByteArray &quickBackend, const QByteArray &rhiBackend)
{
    return !quickBackend.trimmed().isEmpty() || !rhiBackend.trimmed().isEmpty();
}

Backend choose(const QString &glRenderer, const QByteArray &quickBackend, const QByteArray &rhiBackend)
{
    if (userChose(quickBackend, rhiBackend))
        return Backend::qtDefault;
    return isSoftwareRasterizer(glRenderer) ? Backend::software : Backend::qtDefault;
}

} // namespace SceneGraphChoice

namespace {

// Runs in the child: nothing of Qt, only the display's EGL, loaded here so the
// parent never maps it. Writes the renderer string to `fd`.
[[noreturn]] void probeRenderer(int fd, const char *display, OpenGLRendererProbe::Priority priority)
{
    if (priority == OpenGLRendererProbe::Priority::background)
        (void)setpriority(PRIO_PROCESS, 0, 19);
    void *x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    void *egl = dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!x11 || !egl)
        _exit(1);
    using OpenDisplay = void *(*)(const char *);
    auto openDisplay = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
    auto getProc = reinterpret_cast<PFNEGLGETPROCADDRESSPROC>(dlsym(egl, "eglGetProcAddress"));
    if (!openDisplay || !getProc)
        _exit(1);
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(getProc("eglGetPlatformDisplayEXT"));
    auto initialize = reinterpret_cast<PFNEGLINITIALIZEPROC>(getProc("eglInitialize"));
    auto bindApi = reinterpret_cast<PFNEGLBINDAPIPROC>(getProc("eglBindAPI"));
    auto createContext = reinterpret_cast<PFNEGLCREATECONTEXTPROC>(getProc("eglCreateContext"));
    auto makeCurrent = reinterpret_cast<PFNEGLMAKECURRENTPROC>(getProc("eglMakeCurrent"));
    using GetString = const unsigned char *(*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(getProc("glGetString"));
    void *xDisplay = openDisplay(display);
    if (!getPlatformDisplay || !initialize || !bindApi || !createContext || !makeCurrent || !getString || !xDisplay)
        _exit(1);
    EGLDisplay eglDisplay = getPlatformDisplay(EGL_PLATFORM_X11_KHR, xDisplay, nullptr);
    EGLint major = 0;
    EGLint minor = 0;
    if (eglDisplay == EGL_NO_DISPLAY || !initialize(eglDisplay, &major, &minor) || !bindApi(EGL_OPENGL_API))
        _exit(1);
    // No surface is needed to ask the context what draws (surfaceless and
    // config-less contexts, which every Mesa driver offers).
    EGLContext context = createContext(eglDisplay, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, nullptr);
    if (context == EGL_NO_CONTEXT || !makeCurrent(eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
        _exit(1);
    constexpr unsigned int glRenderer = 0x1F01;
    const auto *renderer = reinterpret_cast<const char *>(getString(glRenderer));
    if (!renderer)
        _exit(1);
    const size_t length = std::strlen(renderer);
    const ssize_t written = write(fd, renderer, length);
    _exit(written == ssize_t(length) ? 0 : 1);
}

} // namespace

OpenGLRendererProbe OpenGLRendererProbe::start(const QByteArray &display, Priority priority)
{
    OpenGLRendererProbe probe;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return probe;
    const QByteArray name = display.isEmpty() ? qgetenv("DISPLAY") : display;
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        probeRenderer(fds[1], name.isEmpty() ? nullptr : name.constData(), priority);
    }
    close(fds[1]);
    if (child < 0) {
        close(fds[0]);
        return probe;
    }
    probe.m_child = child;
    probe.m_fd = fds[0];
    return probe;
}

OpenGLRendererProbe OpenGLRendererProbe::spawn(const QString &program, const QByteArray &display)
{
    OpenGLRendererProbe probe;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return probe;
    const QByteArray path = QFile::encodeName(program);
    const QByteArray name = display.isEmpty() ? qgetenv("DISPLAY") : display;
    // The answer comes on the child's standard output (dup2 clears close-on-exec).
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    char *argv[] = {const_cast<char *>(path.constData()), const_cast<char *>(probeArgument),
                    const_cast<char *>(name.constData()), nullptr};
    pid_t child = -1;
    const int failed = posix_spawn(&child, path.constData(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (failed != 0) {
        close(fds[0]);
        return probe;
    }
    probe.m_child = child;
    probe.m_fd = fds[0];
    return probe;
}

void OpenGLRendererProbe::answerAndExit(const char *display)
{
    probeRenderer(STDOUT_FILENO, display && *display ? display : nullptr, Priority::background);
}

OpenGLRendererProbe::OpenGLRendererProbe(OpenGLRendererProbe &&other) noexcept
    : m_child(std::exchange(other.m_child, -1)), m_fd(std::exchange(other.m_fd, -1)),
      m_text(std::exchange(other.m_text, {})), m_done(std::exchange(other.m_done, false))
{
}

OpenGLRendererProbe &OpenGLRendererProbe::operator=(OpenGLRendererProbe &&other) noexcept
{
    if (this != &other) {
        stop();
        m_child = std::exchange(other.m_child, -1);
        m_fd = std::exchange(other.m_fd, -1);
        m_text = std::exchange(other.m_text, {});
        m_done = std::exchange(other.m_done, false);
    }
    return *this;
}

OpenGLRendererProbe::~OpenGLRendererProbe()
{
    stop();
}

std::optional<QString> OpenGLRendererProbe::result(int timeoutMs)
{
    if (m_done)
        return answered();
    if (m_child <= 0)
        return std::nullopt;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0)
            break;
        pollfd pfd{m_fd, POLLIN, 0};
        const int ready = poll(&pfd, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        if (readAvailable())
            return answered();
    }
    stop();
    return std::nullopt;
}

bool OpenGLRendererProbe::readAvailable()
{
    if (m_fd < 0)
        return true;
    char buffer[256];
    const ssize_t n = read(m_fd, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return false;
    if (n > 0) {
        m_text.append(buffer, n);
        return false;
    }
    stop(); // the child is done
    m_done = true;
    return true;
}

void OpenGLRendererProbe::stop()
{
    if (m_fd >= 0)
        close(std::exchange(m_fd, -1));
    if (m_child > 0) {
        // Late or stuck in a driver: it has nothing more to say.
        kill(m_child, SIGKILL);
        waitpid(std::exchange(m_child, -1), nullptr, 0);
    }
}
