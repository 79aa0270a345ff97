#include "DynamicIsland/MusicVisualizerCanvas.h"

#include "DynamicIsland/AlbumArtBlurLayer.h"
#include "DynamicIsland/IslandTopFusedShape.h"
#include "Services/MusicVisuals/MusicVisualizerPainter.h"
#include "Theme/ImageFrameNode.h"

#include <QCoreApplication>
#include <QPainter>
#include <QQuickWindow>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

// What one frame is drawn from, copied for the painting thread.
struct MusicVisualizerCanvas::FrameJob {
    QSizeF area;
    qreal dpr = 1;
    IslandVisualizerStyle style = IslandVisualizerStyle::mirror;
    QColor tint;
    MusicVisualizerBands bands;
    bool compact = false;
    bool glow = false;
    double fusedCornerRadius = 0;
    QColor underColor;
    QImage glowSprite;
    bool glowSpriteStale = true;
    quint64 glowGeneration = 0;
    // The art layer's artwork (null: no art) and what it is drawn with.
    QImage artwork;
    QColor artTint;
    AlbumArtBackdrop::Look artLook;
    double artRadius = 0;
    double artFusedRadius = 0;
    QImage art; // as rendered before, if it was
    quint64 artGeneration = 0;
};

struct MusicVisualizerCanvas::FrameResult {
    QImage frame;
    // The frame's pixels that are opaque (the under colour fills them).
    QRegion opaque;
    QImage glowSprite;
    quint64 glowGeneration = 0;
    QImage art;
    quint64 artGeneration = 0;
};

// A painted frame reaches the item only while the item exists. Read and written
// on the GUI thread only.
struct MusicVisualizerCanvas::FrameChannel {
    MusicVisualizerCanvas *canvas = nullptr;
};

// The frames asked for in one turn of the event loop: painted by one task and
// shown together, so canvases that tick together (the style previews) still
// cost one frame of their window, not one each.
struct MusicVisualizerCanvas::FrameBatch {
    std::vector<std::shared_ptr<FrameChannel>> channels;
    std::vector<FrameJob> jobs;
};

namespace {

bool spriteFits(const QImage &sprite, QSizeF area, qreal dpr)
{
    return sprite.size() == (area * dpr).toSize() && sprite.devicePixelRatio() == dpr;
}

// The glow at full strength, clipped to the outline when there is one.
QImage paintGlowSprite(QSizeF area, qreal dpr, IslandVisualizerStyle style, const QColor &tint, double fusedRadius)
{
    QImage sprite((area * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    sprite.setDevicePixelRatio(dpr);
    sprite.fill(Qt::transparent);
    QPainter p(&sprite);
    if (fusedRadius > 0) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setClipPath(IslandTopFusedShape{fusedRadius}.path(QRectF(QPointF(0, 0), area)));
    }
    MusicVisualizerPainter::paintGlowAtFullStrength(p, area, style, tint);
    return sprite;
}

// The pixels `rect` of a 32-bit `frame` as an opaque image over the same
// memory, which it keeps alive: no copy.
QImage opaquePartOf(const QImage &frame, const QRect &rect)
{
    auto *kept = new QImage(frame);
    QImage part(
        kept->constScanLine(rect.y()) + rect.x() * 4, rect.width(), rect.height(), kept->bytesPerLine(),
        QImage::Format_RGB32, [](void *image) { delete static_cast<QImage *>(image); }, kept);
    part.setDevicePixelRatio(frame.devicePixelRatio());
    return part;
}

// The device pixels (at `dpr`) that lie wholly inside `rect`.
QRect innerPixels(const QRectF &rect, qreal dpr)
{
    const QRectF r(rect.topLeft() * dpr, rect.size() * dpr);
    const QPoint topLeft(int(std::ceil(r.left())), int(std::ceil(r.top())));
    const QPoint end(int(std::floor(r.right())), int(std::floor(r.bottom())));
    return QRect(topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y()));
}

QSize pixelsOf(QSizeF area, qreal dpr)
{
    return {int(std::ceil(area.width() * dpr)), int(std::ceil(area.height() * dpr))};
}

// The art layer as `job` has it drawn over `pixels`: the cached image while it fits.
QImage artFor(const QImage &artwork, const QColor &tint, const AlbumArtBackdrop::Look &look, double radius,
              double fusedRadius, const QImage &cached, QSize pixels, qreal dpr)
{
    if (artwork.isNull())
        return {};
    if (cached.size() == pixels)
        return cached;
    return AlbumArtBlurLayer::render(artwork, tint, pixels, dpr, look, radius, fusedRadius);
}

} // namespace

// The frame as the item shows it: one image with its alpha and over it, one
// opaque image for each given rectangle of the frame's opaque pixels, over the
// same pixels. The software renderer draws nothing under an opaque image (so
// the first image only where none lies over it), and copies an opaque image
// whose clip is a plain rectangle.
class MusicVisualizerCanvas::FrameNodes final : public QSGNode {
public:
    // Shows `frame` and its `opaqueParts`: a node that had another number of
    // images is made anew, since the software renderer places an image added
    // under a node it already drew at the window's origin.
    void show(QQuickWindow &window, const QImage &frame, const std::vector<QRect> &opaqueParts)
    {
        std::vector<std::pair<QImage, QRect>> parts;
        parts.emplace_back(frame, frame.rect());
        for (const QRect &rect : opaqueParts)
            parts.emplace_back(opaquePartOf(frame, rect), rect);
        Q_ASSERT(childCount() == 0 || childCount() == int(parts.size()));
        const bool fresh = childCount() == 0;
        const qreal dpr = frame.devicePixelRatio();
        auto *part = static_cast<ImageFrameNode *>(firstChild());
        for (const auto &[image, rect] : parts) {
            if (fresh)
                part = new ImageFrameNode(window.createImageNode());
            part->show(window.createTextureFromImage(image, image.hasAlphaChannel()
                                                                ? QQuickWindow::TextureHasAlphaChannel
                                                                : QQuickWindow::CreateTextureOptions{}),
                       QRectF(QPointF(rect.topLeft()) / dpr, QSizeF(rect.size()) / dpr));
            if (fresh)
                appendChildNode(part);
            part = static_cast<ImageFrameNode *>(part->nextSibling());
        }
    }
};

MusicVisualizerCanvas::MusicVisualizerCanvas(QQuickItem *parent)
    : QQuickItem(parent), m_channel(std::make_shared<FrameChannel>())
{
    m_channel->canvas = this;
    setFlag(ItemHasContents);
    m_frameWanted = true;
}

MusicVisualizerCanvas::~MusicVisualizerCanvas()
{
    m_channel->canvas = nullptr;
}

void MusicVisualizerCanvas::setStyleRaw(const QString &raw)
{
    const IslandVisualizerStyle style = IslandVisualizerStyles::resolved(raw);
    if (style == m_style)
        return;
    m_style = style;
    m_glowSpriteStale = true;
    ++m_glowGeneration;
    styleWasChanged();
    Q_EMIT styleChanged();
    requestFrame();
}

void MusicVisualizerCanvas::setTint(const QColor &tint)
{
    if (tint == m_tint)
        return;
    m_tint = tint;
    m_glowSpriteStale = true;
    ++m_glowGeneration;
    Q_EMIT tintChanged();
    requestFrame();
}

void MusicVisualizerCanvas::setCompact(bool compact)
{
    if (compact == m_compact)
        return;
    m_compact = compact;
    Q_EMIT compactChanged();
    requestFrame();
}

void MusicVisualizerCanvas::setGlow(bool glow)
{
    if (glow == m_glow)
        return;
    m_glow = glow;
    Q_EMIT glowChanged();
    requestFrame();
}

void MusicVisualizerCanvas::setFusedCornerRadius(double r)
{
    if (r == m_fusedCornerRadius)
        return;
    m_fusedCornerRadius = r;
    m_glowSpriteStale = true;
    ++m_glowGeneration;
    Q_EMIT glowChanged();
    requestFrame();
}

void MusicVisualizerCanvas::setUnderColor(const QColor &color)
{
    if (color == m_underColor)
        return;
    m_underColor = color;
    Q_EMIT underColorChanged();
    requestFrame();
}

void MusicVisualizerCanvas::setArtLayer(AlbumArtBlurLayer *layer)
{
    if (layer == m_artLayer)
        return;
    if (m_artLayer)
        disconnect(m_artLayer, nullptr, this, nullptr);
    m_artLayer = layer;
    if (layer) {
        connect(layer, &AlbumArtBlurLayer::imageChanged, this, &MusicVisualizerCanvas::artChanged);
        connect(layer, &AlbumArtBlurLayer::lookChanged, this, &MusicVisualizerCanvas::artChanged);
        connect(layer, &QObject::destroyed, this, &MusicVisualizerCanvas::artChanged);
    }
    artChanged();
    Q_EMIT artLayerChanged();
}

void MusicVisualizerCanvas::artChanged()
{
    ++m_artGeneration;
    m_art = QImage();
    requestFrame();
}

QQmlListProperty<QQuickItem> MusicVisualizerCanvas::coverList()
{
    using List = QQmlListProperty<QQuickItem>;
    return List(
        this, nullptr,
        [](List *list, QQuickItem *cover) {
            auto *canvas = static_cast<MusicVisualizerCanvas *>(list->object);
            canvas->m_covers.append(cover);
            Q_EMIT canvas->coversChanged();
        },
        [](List *list) { return static_cast<MusicVisualizerCanvas *>(list->object)->m_covers.size(); },
        [](List *list, qsizetype i) -> QQuickItem * {
            return static_cast<MusicVisualizerCanvas *>(list->object)->m_covers.at(i);
        },
        [](List *list) {
            auto *canvas = static_cast<MusicVisualizerCanvas *>(list->object);
            canvas->m_covers.clear();
            Q_EMIT canvas->coversChanged();
        });
}

void MusicVisualizerCanvas::setCovers(const QList<QQuickItem *> &covers)
{
    m_covers.clear();
    for (QQuickItem *cover : covers)
        m_covers.append(cover);
    Q_EMIT coversChanged();
}

QRegion MusicVisualizerCanvas::coveredPixels() const
{
    QRegion covered;
    const qreal dpr = window()->effectiveDevicePixelRatio();
    for (const QPointer<QQuickItem> &cover : m_covers) {
        if (!cover || !cover->isVisible() || cover->window() != window())
            continue;
        const QRectF own(QPointF(0, 0), cover->size());
        QRectF rect = cover->mapRectToItem(this, own);
        // Scaled or turned on its way here: the renderer does not count it as opaque.
        if (std::abs(rect.width() - own.width()) > 1e-6 || std::abs(rect.height() - own.height()) > 1e-6)
            continue;
        double opacity = 1;
        for (QQuickItem *up = cover; up; up = up->parentItem()) {
            opacity *= up->opacity();
            if (up != cover && up->clip())
                rect &= up->mapRectToItem(this, up->clipRect());
        }
        if (opacity >= 1)
            covered += innerPixels(rect, dpr);
    }
    return covered;
}

void MusicVisualizerCanvas::setBands(MusicVisualizerBands bands)
{
    // A frame asks for a frame of the whole window even while this item is
    // hidden: an unchanged frame (the resting pose) must not ask for one.
    if (bands == m_bands)
        return;
    m_bands = std::move(bands);
    requestFrame();
}

void MusicVisualizerCanvas::refreshGlowSprite(QSizeF area)
{
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    if (!m_glowSpriteStale && spriteFits(m_glowSprite, area, dpr))
        return;
    m_glowSpriteStale = false;
    m_glowSprite = paintGlowSprite(area, dpr, m_style, m_tint, m_fusedCornerRadius);
}

void MusicVisualizerCanvas::refreshArt(QSizeF area)
{
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    if (!m_artLayer) {
        m_art = QImage();
        return;
    }
    m_art = artFor(m_artLayer->image(), m_artLayer->tint(), m_artLayer->look(), m_artLayer->radius(),
                   m_artLayer->fusedCornerRadius(), m_art, pixelsOf(area, dpr), dpr);
}

namespace {
// The glow's fade is the same every frame but for its strength: drawn once
// (already clipped), then blended at this frame's opacity.
void drawFrame(QPainter &painter, QSizeF area, const QColor &under, const QImage &art, const QImage &glowSprite,
               IslandVisualizerStyle style, const QColor &tint, const MusicVisualizerBands &bands, bool compact,
               bool glow, double fusedRadius)
{
    if (area.isEmpty())
        return;
    if (under.alpha() > 0) {
        const QRectF all(QPointF(0, 0), area);
        if (fusedRadius > 0) {
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillPath(IslandTopFusedShape{fusedRadius}.path(all), under);
            painter.restore();
        } else {
            painter.fillRect(all, under);
        }
    }
    if (!art.isNull())
        painter.drawImage(QRectF(QPointF(0, 0), area), art);
    if (glow) {
        painter.save();
        painter.setOpacity(MusicVisualizerPainter::glowOpacity(bands));
        painter.drawImage(QRectF(QPointF(0, 0), area), glowSprite);
        painter.restore();
    }
    if (fusedRadius > 0) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipPath(IslandTopFusedShape{fusedRadius}.path(QRectF(QPointF(0, 0), area)));
    }
    MusicVisualizerPainter::paint(painter, area, style, tint, bands, compact);
}
} // namespace

void MusicVisualizerCanvas::paint(QPainter *painter)
{
    const QSizeF area = size();
    if (area.isEmpty())
        return;
    if (m_glow)
        refreshGlowSprite(area);
    refreshArt(area);
    drawFrame(*painter, area, m_underColor, m_art, m_glowSprite, m_style, m_tint, m_bands, m_compact, m_glow,
              m_fusedCornerRadius);
}

void MusicVisualizerCanvas::requestFrame()
{
    m_frameWanted = true;
    if (!window() || !isVisible() || size().isEmpty())
        return;
    if (paintsInPlace())
        update();
    else if (!m_frameInFlight)
        startFrame();
}

bool MusicVisualizerCanvas::paintsInPlace() const
{
    // Qt splits a fill across the pool from 96 spans on, which a canvas this
    // low hardly reaches; the round trip to the pool would cost more.
    constexpr int poolFromRows = 96;
    return std::ceil(height() * window()->effectiveDevicePixelRatio()) < poolFromRows;
}

MusicVisualizerCanvas::FrameJob MusicVisualizerCanvas::snapshot() const
{
    const AlbumArtBlurLayer *layer = m_artLayer;
    return FrameJob{size(),
                    window()->effectiveDevicePixelRatio(),
                    m_style,
                    m_tint,
                    m_bands,
                    m_compact,
                    m_glow,
                    m_fusedCornerRadius,
                    m_underColor,
                    m_glowSprite,
                    m_glowSpriteStale,
                    m_glowGeneration,
                    layer ? layer->image() : QImage(),
                    layer ? layer->tint() : QColor(),
                    layer ? layer->look() : AlbumArtBackdrop::Look{},
                    layer ? layer->radius() : 0,
                    layer ? layer->fusedCornerRadius() : 0,
                    m_art,
                    m_artGeneration};
}

MusicVisualizerCanvas::FrameResult MusicVisualizerCanvas::renderFrame(const FrameJob &job, QImage reuse)
{
    FrameResult result;
    result.glowGeneration = job.glowGeneration;
    if (job.glow)
        result.glowSprite = job.glowSpriteStale || !spriteFits(job.glowSprite, job.area, job.dpr)
                                ? paintGlowSprite(job.area, job.dpr, job.style, job.tint, job.fusedCornerRadius)
                                : job.glowSprite;
    const QSize pixels = pixelsOf(job.area, job.dpr);
    result.artGeneration = job.artGeneration;
    result.art =
        artFor(job.artwork, job.artTint, job.artLook, job.artRadius, job.artFusedRadius, job.art, pixels, job.dpr);
    // An image no texture holds any more is painted over instead of allocated anew.
    if (reuse.size() == pixels && reuse.format() == QImage::Format_ARGB32_Premultiplied && reuse.isDetached())
        result.frame = std::move(reuse);
    else
        result.frame = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    result.frame.setDevicePixelRatio(job.dpr);
    result.frame.fill(Qt::transparent);
    // Pixels the under colour fills whole: all but the squares of the outline's
    // rounded bottom corners (none where the area ends inside a pixel, which
    // stays partly clear).
    if (job.underColor.alpha() == 255 && job.area * job.dpr == QSizeF(pixels)) {
        const double corner = job.fusedCornerRadius > 0
                                  ? std::min({job.area.width() / 2, job.area.height() / 2, job.fusedCornerRadius})
                                  : 0;
        const int side = int(std::ceil(corner * job.dpr));
        result.opaque = QRegion(QRect(QPoint(0, 0), pixels));
        result.opaque -= QRect(0, pixels.height() - side, side, side);
        result.opaque -= QRect(pixels.width() - side, pixels.height() - side, side, side);
    }
    QPainter p(&result.frame);
    drawFrame(p, job.area, job.underColor, result.art, result.glowSprite, job.style, job.tint, job.bands, job.compact,
              job.glow, job.fusedCornerRadius);
    return result;
}

void MusicVisualizerCanvas::startFrame()
{
    m_frameWanted = false;
    m_frameInFlight = true;
    static std::shared_ptr<FrameBatch> open;
    if (!open) {
        open = std::make_shared<FrameBatch>();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { paintBatch(std::exchange(open, nullptr)); }, Qt::QueuedConnection);
    }
    open->channels.push_back(m_channel);
    open->jobs.push_back(snapshot());
}

void MusicVisualizerCanvas::paintBatch(std::shared_ptr<FrameBatch> batch)
{
    // Only a thread of the global pool paints without handing its fills back
    // to that pool (see the class comment).
    QThreadPool::globalInstance()->start([batch = std::move(batch)] {
        std::vector<FrameResult> results;
        results.reserve(batch->jobs.size());
        for (const FrameJob &job : batch->jobs)
            results.push_back(renderFrame(job));
        QCoreApplication *app = QCoreApplication::instance();
        if (!app) // quitting: nothing is left to show the frames
            return;
        QMetaObject::invokeMethod(
            app,
            [batch, results = std::move(results)] {
                for (std::size_t i = 0; i < results.size(); ++i)
                    if (MusicVisualizerCanvas *canvas = batch->channels[i]->canvas)
                        canvas->frameDone(results[i]);
            },
            Qt::QueuedConnection);
    });
}

void MusicVisualizerCanvas::takeFrame(const FrameResult &result)
{
    ++m_paintedFrames;
    if (result.glowGeneration == m_glowGeneration && !result.glowSprite.isNull()) {
        m_glowSprite = result.glowSprite;
        m_glowSpriteStale = false;
    }
    if (result.artGeneration == m_artGeneration)
        m_art = result.art;
    m_frame = result.frame;
    m_opaque = result.opaque;
    m_frameIsNew = true;
}

void MusicVisualizerCanvas::frameDone(const FrameResult &result)
{
    m_frameInFlight = false;
    takeFrame(result);
    update();
    if (m_frameWanted)
        requestFrame();
}

QSGNode *MusicVisualizerCanvas::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    if (m_frameWanted && !m_frameInFlight && !size().isEmpty() && paintsInPlace()) {
        m_frameWanted = false;
        // Two images take turns: the one shown until now is free once the new
        // frame's texture replaces its own below, and is painted over next time.
        FrameResult result = renderFrame(snapshot(), std::exchange(m_spareFrame, QImage()));
        m_spareFrame = m_frame;
        takeFrame(result);
    }
    auto *node = static_cast<FrameNodes *>(old);
    std::vector<QRect> parts;
    if (!m_frame.isNull() && !m_opaque.isEmpty()) {
        const QRegion shown = m_opaque - coveredPixels();
        parts.assign(shown.begin(), shown.end());
    }
    if (m_frame.isNull() || (node && node->childCount() != 1 + int(parts.size()))) {
        delete node;
        node = nullptr;
    }
    if (m_frame.isNull())
        return nullptr;
    if (!node)
        node = new FrameNodes;
    if (m_frameIsNew || node->childCount() == 0 || parts != m_shownParts) {
        node->show(*window(), m_frame, parts);
        m_shownParts = std::move(parts);
        m_frameIsNew = false;
    }
    return node;
}

void MusicVisualizerCanvas::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        requestFrame();
}

void MusicVisualizerCanvas::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    // Hidden, the item gives its art back; shown again, it renders it anew.
    if (change == ItemVisibleHasChanged && !value.boolValue) {
        ++m_artGeneration;
        m_art = QImage();
    }
    if ((change == ItemSceneChange || change == ItemVisibleHasChanged || change == ItemDevicePixelRatioHasChanged) &&
        m_frameWanted)
        requestFrame();
}

void MusicVisualizerCanvas::releaseResources()
{
    // The node and its texture go with the scene graph; the next window gets a
    // texture of its own.
    m_frameIsNew = true;
    m_spareFrame = QImage();
}
