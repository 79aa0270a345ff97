#include "DynamicIsland/OverlayWindows.h"

#include "Foundation/Logging/TulnLog.h"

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

void prepareRendering()
{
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
