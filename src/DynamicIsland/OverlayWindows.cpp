#include "DynamicIsland/OverlayWindows.h"

#include "Foundation/Logging/TulnLog.h"
#include "Platform/Rendering/RendererProbeCache.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QSurfaceFormat>
#include <QThreadPool>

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
    // The raster engine (the software renderer, and every painted item on any
    // renderer) hands each fill of 96 rows or more to Qt's global pool in strips
    // and waits for them. At the island's sizes the strips are tiny: waking eight
    // threads per fill cost more CPU than the fills (about a third of an expand
    // and collapse). One pool thread keeps the hand-off to a single wake-up;
    // blocking work has a pool of its own (BackgroundWork::pool).
    QThreadPool::globalInstance()->setMaxThreadCount(1);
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
