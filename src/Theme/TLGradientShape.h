#pragma once

#include <QPointF>
#include "Theme/ShownPaintedItem.h"
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// A rounded rectangle (a capsule when `radius` is negative) filled and stroked
// with linear gradients of evenly spaced colours, between two points in unit
// coordinates of the item (y down). QML's Rectangle only does vertical and
// horizontal gradients; the design's are diagonal.
class TLGradientShape : public ShownPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY shapeChanged)
    Q_PROPERTY(QVariantList fillColors READ fillColors WRITE setFillColors NOTIFY shapeChanged)
    Q_PROPERTY(QPointF fillStart READ fillStart WRITE setFillStart NOTIFY shapeChanged)
    Q_PROPERTY(QPointF fillEnd READ fillEnd WRITE setFillEnd NOTIFY shapeChanged)
    Q_PROPERTY(QVariantList strokeColors READ strokeColors WRITE setStrokeColors NOTIFY shapeChanged)
    Q_PROPERTY(QPointF strokeStart READ strokeStart WRITE setStrokeStart NOTIFY shapeChanged)
    Q_PROPERTY(QPointF strokeEnd READ strokeEnd WRITE setStrokeEnd NOTIFY shapeChanged)
    Q_PROPERTY(qreal strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY shapeChanged)
    // Stroke inside the edge (inset by half the width) instead of centred on it.
    Q_PROPERTY(bool strokeInside READ strokeInside WRITE setStrokeInside NOTIFY shapeChanged)

public:
    explicit TLGradientShape(QQuickItem *parent = nullptr);

    [[nodiscard]] qreal radius() const { return m_radius; }
    void setRadius(qreal r);
    [[nodiscard]] QVariantList fillColors() const { return m_fillColors; }
    void setFillColors(const QVariantList &colors);
    [[nodiscard]] QPointF fillStart() const { return m_fillStart; }
    void setFillStart(QPointF p);
    [[nodiscard]] QPointF fillEnd() const { return m_fillEnd; }
    void setFillEnd(QPointF p);
    [[nodiscard]] QVariantList strokeColors() const { return m_strokeColors; }
    void setStrokeColors(const QVariantList &colors);
    [[nodiscard]] QPointF strokeStart() const { return m_strokeStart; }
    void setStrokeStart(QPointF p);
    [[nodiscard]] QPointF strokeEnd() const { return m_strokeEnd; }
    void setStrokeEnd(QPointF p);
    [[nodiscard]] qreal strokeWidth() const { return m_strokeWidth; }
    void setStrokeWidth(qreal w);
    [[nodiscard]] bool strokeInside() const { return m_strokeInside; }
    void setStrokeInside(bool on);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void shapeChanged();

private:
    template <typename T> void assign(T &field, const T &value);

    qreal m_radius = -1;
    QVariantList m_fillColors;
    QPointF m_fillStart{0.5, 0};
    QPointF m_fillEnd{0.5, 1};
    QVariantList m_strokeColors;
    QPointF m_strokeStart{0, 1};
    QPointF m_strokeEnd{1, 0};
    qreal m_strokeWidth = 0;
    bool m_strokeInside = false;
};
