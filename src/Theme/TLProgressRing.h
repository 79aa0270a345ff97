#pragma once

#include <QColor>
#include "Theme/ShownPaintedItem.h"
#include <QtQml/qqmlregistration.h>

// A ring: a full circular track and, over it, an arc from twelve o'clock
// clockwise over `progress` of the turn (0..1, clamped), with round ends. Both
// are stroked `lineWidth` wide on the largest circle that keeps the stroke
// inside the item. The arc is not drawn at 0.
class TLProgressRing : public ShownPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal progress READ progress WRITE setProgress NOTIFY ringChanged)
    Q_PROPERTY(qreal lineWidth READ lineWidth WRITE setLineWidth NOTIFY ringChanged)
    Q_PROPERTY(QColor trackColor READ trackColor WRITE setTrackColor NOTIFY ringChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY ringChanged)

public:
    explicit TLProgressRing(QQuickItem *parent = nullptr);

    [[nodiscard]] qreal progress() const { return m_progress; }
    void setProgress(qreal progress);
    [[nodiscard]] qreal lineWidth() const { return m_lineWidth; }
    void setLineWidth(qreal width);
    [[nodiscard]] QColor trackColor() const { return m_trackColor; }
    void setTrackColor(const QColor &color);
    [[nodiscard]] QColor color() const { return m_color; }
    void setColor(const QColor &color);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void ringChanged();

private:
    template <typename T> void assign(T &field, const T &value);

    qreal m_progress = 0;
    qreal m_lineWidth = 4;
    QColor m_trackColor = Qt::transparent;
    QColor m_color = Qt::white;
};
