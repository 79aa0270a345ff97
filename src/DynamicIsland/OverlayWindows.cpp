#include "DynamicIsland/OverlayWindows.h"

#include "Foundation/Logging/TulnLog.h"
#include "Platform/Rendering/RendererProbeCache.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QSurfaceFormat>

namespace OverlayWindows {

namespace {
void setUnlessGiven(const char *name, const char *value)
{
    if (qEnvironmentVariableIsEmpty(name))
        qputenv(name, value);
}
} // namespace

void prepareRendering(StartupRendererProbe *probe)
{
    if (probe && probe->started()) {
        // Mesa's start-up takes well under a second even on a busy machine; past
        // that, Qt's default is kept rather than the first frame held back.
        const QString renderer = probe->renderer(3000);
        const auto backend =
            SceneGraphChoice::choose(renderer, qgetenv("QT_QUICK_BACKEND"), qgetenv("QSG_RHI_BACKEND"));
        if (backend == SceneGraphChoice::Backend::software) {
            QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
            TulnLog::island().info(QStringLiteral("OpenGL is a software rasteriser (%1): drawing with Qt Quick's "
                                                  "software renderer")
                                       .arg(renderer));
        }
    }
    setUnlessGiven("QSG_DISTANCEFIELD_ANTIALIASING", "gray");
    setUnlessGiven("QSG_RENDER_LOOP", "basic");
    // The GUI-thread loop draws every window with one OpenGL context, which only
    // takes windows of one visual: the island needs alpha, so every window gets it.
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setAlphaBufferSize(8);
    QSurfaceFormat::setDefaultFormat(format);
    for (QWindow *window : QGuiApplication::allWindows())
        if (qobject_cast<QQuickWindow *>(window)) {
            TulnLog::island().error(
                QStringLiteral("Qt Quick was set up after its first window; the island may render wrongly"));
            return;
        }
}

} // namespace OverlayWindows
