#pragma once

#include "Models/WeatherAtmosphereKind.h"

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
class WeatherAtmosphereDrawn : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // One of WeatherAtmosphere.sun, .wind, .rain, .snow.
    Q_PROPERTY(int kind READ kindValue WRITE setKindValue NOTIFY kindChanged)
    Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY compactChanged)
    Q_PROPERTY(double phase READ phase WRITE setPhase NOTIFY phaseChanged)
    // Clipped to a rounded rectangle with corners of this radius (0: square).
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged)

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

private:
    void paintFrame(QPainter *painter, QSizeF area, qreal dpr);

    WeatherAtmosphereKind m_kind = WeatherAtmosphereKind::sun;
    bool m_compact = false;
    double m_phase = 0;
    double m_cornerRadius = 0;
    std::atomic<int> m_framesDrawn{0};
    // Only paint() touches these (on a pool thread, while the render thread waits).
    QImage m_still;
    WeatherAtmosphereKind m_stillKind = WeatherAtmosphereKind::sun;
    // The size and kind of the frame before, to tell a settled size from a resize.
    QSize m_lastPixels;
    WeatherAtmosphereKind m_lastKind = WeatherAtmosphereKind::sun;
    QPainterPath m_outsideCorners;
    QSizeF m_outsideCornersSize;
    double m_outsideCornersRadius = 0;
};
