#include "DynamicIsland/MusicVisualizerPreview.h"

#include "Services/MusicVisuals/MusicVisualizerEngine.h"

#include <QQuickWindow>
#include <QSGRendererInterface>

#include <cmath>

namespace {

// Qt Quick's software renderer repaints and uploads the whole window for each
// frame of any item: there the miniatures are still pictures.
bool drawsOnSoftwareRenderer(QQuickWindow *window)
{
    const QSGRendererInterface *renderer = window ? window->rendererInterface() : nullptr;
    return renderer && renderer->graphicsApi() == QSGRendererInterface::Software;
}

} // namespace

MusicVisualizerPreview::MusicVisualizerPreview(QQuickItem *parent)
    : MusicVisualizerCanvas(parent), m_timeline(this, [this] { renderFrame(m_clock()); })
{
    setCompact(true);
    m_timeline.setIntervalMs(100);
    connect(&m_timeline, &FrameTimeline::runningChanged, this, &MusicVisualizerPreview::tickingChanged);
    const auto followRenderer = [this] { m_timeline.setWanted(!drawsOnSoftwareRenderer(window())); };
    connect(this, &QQuickItem::windowChanged, this, followRenderer);
    followRenderer();
    renderFrame(m_clock());
}

void MusicVisualizerPreview::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    m_timeline.setIntervalMs(selected ? 50 : 100);
    Q_EMIT selectedChanged();
}

int MusicVisualizerPreview::bandCount(IslandVisualizerStyle style)
{
    switch (style) {
    case IslandVisualizerStyle::radial:
        return 28;
    case IslandVisualizerStyle::particles:
        return 22;
    case IslandVisualizerStyle::aurora:
        return 16;
    case IslandVisualizerStyle::spectrum:
    case IslandVisualizerStyle::mirror:
    case IslandVisualizerStyle::wave:
        break;
    }
    return 20;
}

double MusicVisualizerPreview::previewElapsed(const QDateTime &at)
{
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    const double seconds = double(reference.msecsTo(at)) / 1000.0;
    return std::fmod(seconds, 96.0);
}

void MusicVisualizerPreview::renderFrame(const QDateTime &at)
{
    setBands(MusicVisualizerEngine::bands(previewElapsed(at), 180, true, QStringLiteral("tuln.preview.") + styleRaw(),
                                          bandCount(style())));
}
