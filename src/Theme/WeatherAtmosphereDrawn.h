#pragma once

#include "Models/WeatherAtmosphereKind.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <atomic>

// The drawn weather backdrop as a scene item: paints one frame of the scene at
// `phase` and repaints only when the phase, the kind, `compact` or the size
// change. The clock that moves the phase (at most 15 times a second) lives in
// the canvas around it. What no phase moves (the sky, the rain's cloud) and the
// outline's cut corners are worked out once per size and kind (once the size
// holds for a second frame), and each frame copies them: the same pixels for
// less work. Each frame is painted on the raster pool (RasterPool) and shown
// as the item's texture.
//
// A card over the backdrop may hand over its own plain surfaces: a fill under
// the scene, the scene's opacity, a veil over it and one shaded rounded area
// over that. They are painted into the same frame, so each frame shows as one
// picture. Drawn by the scene graph instead, they would be filled again under
// and over every frame, and on the software renderer a fill as tall as a card
// is split into strips that the painting thread hands to the raster pool and
// waits for, a dozen thread wake-ups per fill and frame.
class WeatherAtmosphereDrawn : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // One of WeatherAtmosphere.sun, .wind, .rain, .snow.
    Q_PROPERTY(int kind READ kindValue WRITE setKindValue NOTIFY kindChanged)
    Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY compactChanged)
    Q_PROPERTY(double phase READ phase WRITE setPhase NOTIFY phaseChanged)
    // Clipped to a rounded rectangle with corners of this radius (0: square).
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged)
    // The surfaces around the scene (none by default: the scene alone, opaque).
    Q_PROPERTY(QColor underColor READ underColor WRITE setUnderColor NOTIFY surfacesChanged)
    Q_PROPERTY(double sceneOpacity READ sceneOpacity WRITE setSceneOpacity NOTIFY surfacesChanged)
    Q_PROPERTY(QColor veilColor READ veilColor WRITE setVeilColor NOTIFY surfacesChanged)
    Q_PROPERTY(QRectF shadeRect READ shadeRect WRITE setShadeRect NOTIFY surfacesChanged)
    Q_PROPERTY(double shadeRadius READ shadeRadius WRITE setShadeRadius NOTIFY surfacesChanged)
    Q_PROPERTY(QColor shadeColor READ shadeColor WRITE setShadeColor NOTIFY surfacesChanged)

public:
    explicit WeatherAtmosphereDrawn(QQuickItem *parent = nullptr);

    [[nodiscard]] WeatherAtmosphereKind kind() const { return m_kind; }
    void setKind(WeatherAtmosphereKind kind);
    [[nodiscard]] int kindValue() const { return int(m_kind); }
    void setKindValue(int kind);
    [[nodiscard]] bool compact() const { return m_compact; }
    void setCompact(bool compact);
    [[nodiscard]] double phase() const { return m_phase; }
    void setPhase(double phase);
    [[nodiscard]] double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    [[nodiscard]] QColor underColor() const { return m_underColor; }
    void setUnderColor(const QColor &color);
    [[nodiscard]] double sceneOpacity() const { return m_sceneOpacity; }
    void setSceneOpacity(double opacity);
    [[nodiscard]] QColor veilColor() const { return m_veilColor; }
    void setVeilColor(const QColor &color);
    [[nodiscard]] QRectF shadeRect() const { return m_shadeRect; }
    void setShadeRect(const QRectF &rect);
    [[nodiscard]] double shadeRadius() const { return m_shadeRadius; }
    void setShadeRadius(double radius);
    [[nodiscard]] QColor shadeColor() const { return m_shadeColor; }
    void setShadeColor(const QColor &color);
    // Frames painted so far: what the backdrop has cost. Painting runs on a pool
    // thread, hence a counter rather than a signal.
    [[nodiscard]] int framesDrawn() const { return m_framesDrawn.load(); }

    // One frame at the item's size over what `painter` holds (transparent).
    void paint(QPainter *painter);

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

Q_SIGNALS:
    void kindChanged();
    void compactChanged();
    void phaseChanged();
    void cornerRadiusChanged();
    void surfacesChanged();

private:
    void paintFrame(QPainter *painter, QSizeF area, qreal dpr);
    void paintScene(QPainter *painter, QSizeF area, qreal dpr);
    [[nodiscard]] bool hasSurfaces() const;
    template <typename T> void setSurface(T &field, const T &value);

    WeatherAtmosphereKind m_kind = WeatherAtmosphereKind::sun;
    bool m_compact = false;
    double m_phase = 0;
    double m_cornerRadius = 0;
    QColor m_underColor = Qt::transparent;
    double m_sceneOpacity = 1;
    QColor m_veilColor = Qt::transparent;
    QRectF m_shadeRect;
    double m_shadeRadius = 0;
    QColor m_shadeColor = Qt::transparent;
    std::atomic<int> m_framesDrawn{0};
    // Only paint() touches these (on a pool thread, while the render thread waits).
    QImage m_still;
    // The scene of the frame, before it goes between the surfaces.
    QImage m_scene;
    WeatherAtmosphereKind m_stillKind = WeatherAtmosphereKind::sun;
    // The size and kind of the frame before, to tell a settled size from a resize.
    QSize m_lastPixels;
    WeatherAtmosphereKind m_lastKind = WeatherAtmosphereKind::sun;
    QPainterPath m_outsideCorners;
    QSizeF m_outsideCornersSize;
    double m_outsideCornersRadius = 0;
};
