#pragma once

#include "DynamicIsland/AlbumArtBlurLayer.h"
#include "Services/MusicVisuals/IslandVisualizerStyle.h"
#include "Services/MusicVisuals/MusicVisualizerBands.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QQmlListProperty>
#include <QQuickItem>
#include <QRegion>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

// Draws one visualizer frame (MusicVisualizerPainter) in the resolved style and
// one tint, filling the item; with `glow`, the radial glow of the full-size
// backdrop goes underneath. Pure drawing: the frames come from the live and
// preview items built on it, which own the timelines.
//
// A canvas 96 pixels tall or more (the expanded island's backdrop) paints each
// frame into an image on a thread of the global thread pool and then shows it
// as its texture. On the GUI (or render) thread Qt's raster engine hands every
// fill of 96 or more spans to that pool and waits for it, which cost ten times
// the painting itself; painted on a pool thread it fills in place. At most one
// frame is painted at a time; bands that arrive meanwhile are painted next, the
// ones between are skipped. Lower canvases (the bar's strip, the style
// previews) paint in place when their window draws: their fills are hardly
// split, and the round trip would cost more.
class MusicVisualizerCanvas : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // The stored raw value; anything that names no style draws "mirror".
    Q_PROPERTY(QString style READ styleRaw WRITE setStyleRaw NOTIFY styleChanged)
    Q_PROPERTY(QColor tint READ tint WRITE setTint NOTIFY tintChanged)
    Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY compactChanged)
    Q_PROPERTY(bool glow READ glow WRITE setGlow NOTIFY glowChanged)
    // Above 0: drawing is clipped to the expanded island's outline with this
    // bottom corner radius.
    Q_PROPERTY(double fusedCornerRadius READ fusedCornerRadius WRITE setFusedCornerRadius NOTIFY glowChanged)
    // Painted under each frame, inside the outline: what the item stands on, when
    // that is one plain colour. Opaque, it makes the frame opaque but for the
    // outline's rounded corners, and the software renderer then draws nothing
    // under those pixels and shows them by copying. Transparent (the default): none.
    Q_PROPERTY(QColor underColor READ underColor WRITE setUnderColor NOTIFY underColorChanged)
    // An artwork layer the item stands on, shown whole: painted under each frame
    // (over the under colour) as that layer draws it, so that over the artwork
    // too the frame is opaque and copied. It is rendered once per artwork, look
    // and size, and let go while the item is hidden or has no layer. Null
    // (the default): none.
    Q_PROPERTY(AlbumArtBlurLayer *artLayer READ artLayer WRITE setArtLayer NOTIFY artLayerChanged)
    // Items over the canvas that hide it where they stand: plain opaque
    // rectangles, such as the black veils under the island's cards. An opaque
    // frame is shown again, over itself, in opaque rectangles that leave them
    // out, and the software renderer copies each such rectangle whole. Over one
    // image that a cover hides in part, the renderer's clip is a region of many
    // rectangles, and Qt's raster engine blends through such a clip in strips
    // it hands to its thread pool and waits for. Covers change where the frame
    // is copied from, never what shows; a hidden, faded, scaled or turned item
    // counts as none.
    Q_PROPERTY(QQmlListProperty<QQuickItem> covers READ coverList NOTIFY coversChanged)

public:
    explicit MusicVisualizerCanvas(QQuickItem *parent = nullptr);
    ~MusicVisualizerCanvas() override;

    [[nodiscard]] QString styleRaw() const { return rawValue(m_style); }
    [[nodiscard]] IslandVisualizerStyle style() const { return m_style; }
    void setStyleRaw(const QString &raw);
    [[nodiscard]] QColor tint() const { return m_tint; }
    void setTint(const QColor &tint);
    [[nodiscard]] bool compact() const { return m_compact; }
    void setCompact(bool compact);
    [[nodiscard]] bool glow() const { return m_glow; }
    void setGlow(bool glow);
    [[nodiscard]] double fusedCornerRadius() const { return m_fusedCornerRadius; }
    void setFusedCornerRadius(double r);
    [[nodiscard]] QColor underColor() const { return m_underColor; }
    void setUnderColor(const QColor &color);
    [[nodiscard]] AlbumArtBlurLayer *artLayer() const { return m_artLayer; }
    void setArtLayer(AlbumArtBlurLayer *layer);
    // The art layer as the frames paint it (device pixels): null while there
    // is none to paint, or before the first frame with it.
    [[nodiscard]] const QImage &artImage() const { return m_art; }
    [[nodiscard]] QQmlListProperty<QQuickItem> coverList();
    void setCovers(const QList<QQuickItem *> &covers);

    [[nodiscard]] const MusicVisualizerBands &bands() const { return m_bands; }
    // The glow at full strength, clipped to the outline, as the last frame drew
    // it: rebuilt only when the size, the style, the tint or the outline change.
    [[nodiscard]] const QImage &glowSprite() const { return m_glowSprite; }
    void setBands(MusicVisualizerBands bands);

    // Draws the current frame with the painter, as the item shows it.
    void paint(QPainter *painter);
    // The frame the item shows (device pixels); null until the first is painted.
    [[nodiscard]] const QImage &shownFrame() const { return m_frame; }
    // Frames painted so far (at most one per change of what is drawn).
    [[nodiscard]] int paintedFrames() const { return m_paintedFrames; }
    // The rectangles (device pixels) the shown frame is copied in, over the
    // frame itself: the frame's opaque part less what the covers hide.
    [[nodiscard]] const std::vector<QRect> &shownOpaqueParts() const { return m_shownParts; }

Q_SIGNALS:
    void styleChanged();
    void tintChanged();
    void compactChanged();
    void glowChanged();
    void underColorChanged();
    void artLayerChanged();
    void coversChanged();

protected:
    virtual void styleWasChanged() {}
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void releaseResources() override;

private:
    struct FrameJob;
    struct FrameResult;
    struct FrameChannel;
    struct FrameBatch;
    class FrameNodes;

    void refreshGlowSprite(QSizeF area);
    void refreshArt(QSizeF area);
    // The art layer's artwork or look changed: the cached art is dropped.
    void artChanged();
    // Something drawn changed: paint a new frame once the item can be seen.
    void requestFrame();
    void startFrame();
    [[nodiscard]] bool paintsInPlace() const;
    [[nodiscard]] FrameJob snapshot() const;
    static FrameResult renderFrame(const FrameJob &job, QImage reuse = {});
    void takeFrame(const FrameResult &result);
    static void paintBatch(std::shared_ptr<FrameBatch> batch);
    void frameDone(const FrameResult &result);
    // What the covers hide of the item now, in device pixels.
    [[nodiscard]] QRegion coveredPixels() const;

    IslandVisualizerStyle m_style = IslandVisualizerStyle::mirror;
    QColor m_tint = QColor::fromRgbF(0.42f, 0.36f, 0.95f);
    bool m_compact = false;
    bool m_glow = false;
    double m_fusedCornerRadius = 0;
    QColor m_underColor = Qt::transparent;
    MusicVisualizerBands m_bands;
    QImage m_glowSprite;
    bool m_glowSpriteStale = true;
    // Bumped by every change that makes the glow sprite stale, so a sprite that a
    // frame painted for an older look is not kept.
    quint64 m_glowGeneration = 0;

    QList<QPointer<QQuickItem>> m_covers;

    QPointer<AlbumArtBlurLayer> m_artLayer;
    QImage m_art;
    // Bumped by every change of the art layer, so art rendered for an older one
    // is not kept.
    quint64 m_artGeneration = 0;

    QImage m_frame;
    QRegion m_opaque; // of m_frame, in device pixels
    std::vector<QRect> m_shownParts;
    QImage m_spareFrame; // the frame shown before m_frame, painted over by the next in-place frame
    bool m_frameIsNew = false;
    bool m_frameWanted = false;
    bool m_frameInFlight = false;
    int m_paintedFrames = 0;
    std::shared_ptr<FrameChannel> m_channel;
};
