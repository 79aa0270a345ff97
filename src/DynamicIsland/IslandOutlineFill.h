#pragma once

#include <QColor>
#include "Theme/ShownPaintedItem.h"
#include <QtQml/qqmlregistration.h>

// The expanded island's outline (IslandTopFusedShape) filled with one colour:
// a clipped backing for layers that draw inside the outline, painted without an
// offscreen mask, so every scene graph (the software one included) draws it.
class IslandOutlineFill : public ShownPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY lookChanged)
    Q_PROPERTY(double bottomCornerRadius READ bottomCornerRadius WRITE setBottomCornerRadius NOTIFY lookChanged)

public:
    explicit IslandOutlineFill(QQuickItem *parent = nullptr);

    [[nodiscard]] QColor color() const { return m_color; }
    void setColor(const QColor &color);
    [[nodiscard]] double bottomCornerRadius() const { return m_radius; }
    void setBottomCornerRadius(double r);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void lookChanged();

private:
    QColor m_color = Qt::black;
    double m_radius = 30;
};
