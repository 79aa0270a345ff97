#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include "Theme/ShownPaintedItem.h"
#include <QtQml/qqmlregistration.h>

// The soft shadow (or glow) of a rounded rectangle, painted with QPainter so
// every scene graph shows it: Qt Quick's software renderer runs no shader
// effect, so a DropShadow layer there draws neither shadow nor source. The item
// is the shape grown by `blur` on every side; the shape, moved by `offset`, is
// blurred as DropShadow blurs with the same radius. The blurred image is kept
// until a property or the size changes, so a frame costs one image draw.
class TLSoftShadow : public ShownPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY shadowChanged)
    Q_PROPERTY(qreal blur READ blur WRITE setBlur NOTIFY shadowChanged)
    // Corner radius of the shape; negative for a capsule.
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY shadowChanged)
    Q_PROPERTY(QPointF offset READ offset WRITE setOffset NOTIFY shadowChanged)

public:
    explicit TLSoftShadow(QQuickItem *parent = nullptr);

    [[nodiscard]] QColor color() const { return m_color; }
    void setColor(const QColor &color);
    [[nodiscard]] qreal blur() const { return m_blur; }
    void setBlur(qreal blur);
    [[nodiscard]] qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    [[nodiscard]] QPointF offset() const { return m_offset; }
    void setOffset(QPointF offset);

    void paint(QPainter *painter) override;

    // The shadow of a shape `shape` in an image of `size` (device pixels):
    // the shape filled with `color`, blurred by three box passes whose spread
    // matches a Gaussian of DropShadow's deviation for `blur`.
    static QImage render(QSize size, const QRectF &shape, qreal cornerRadius, qreal blur, const QColor &color);

Q_SIGNALS:
    void shadowChanged();

private:
    template <typename T> void assign(T &field, const T &value);

    QColor m_color{0, 0, 0, 80};
    qreal m_blur = 8;
    qreal m_radius = -1;
    QPointF m_offset;
    QImage m_cache;
};
