#pragma once

#include <QImage>
#include "Theme/ShownPaintedItem.h"
#include <QtQml/qqmlregistration.h>

// The application icon drawn into the item, scaled to fit and clipped to a
// rounded square; the source is asked for at `sourceSide` pixels.
class BrandAppIconImage : public ShownPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal sourceSide READ sourceSide WRITE setSourceSide NOTIFY sourceSideChanged)
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged)

public:
    explicit BrandAppIconImage(QQuickItem *parent = nullptr);

    [[nodiscard]] qreal sourceSide() const { return m_sourceSide; }
    void setSourceSide(qreal side);
    [[nodiscard]] qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void sourceSideChanged();
    void cornerRadiusChanged();

private:
    qreal m_sourceSide = 128;
    qreal m_cornerRadius = 0;
    QImage m_image;
};
