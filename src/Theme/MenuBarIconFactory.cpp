#include "Theme/MenuBarIconFactory.h"

#include "Theme/TL.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace MenuBarIconFactory {

namespace {
QImage blankImage(qreal side, qreal scale)
{
    const int pixels = qMax(1, int(std::ceil(side * scale)));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(scale);
    return image;
}

QRectF capsule(qreal side)
{
    return {1, 0.28 * side, side - 2, 0.44 * side};
}
} // namespace

QLinearGradient capsuleFill(qreal top, qreal bottom)
{
    QLinearGradient fill(0, top, 0, bottom);
    fill.setColorAt(0, QColor::fromRgbF(0.03f, 0.04f, 0.06f));
    fill.setColorAt(1, QColor::fromRgbF(0.07f, 0.08f, 0.11f));
    return fill;
}

QImage drawTemplateImage(qreal side, qreal scale)
{
    QImage image = blankImage(side, scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    const QRectF pill = capsule(side);
    painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    return image;
}

QImage drawTrayImage(qreal side, qreal scale)
{
    QImage image = blankImage(side, scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto rounded = [](const QRectF &r) {
        QPainterPath path;
        path.addRoundedRect(r, r.height() / 2, r.height() / 2);
        return path;
    };
    // The dark capsule reaches the outer edge, where a light panel shows its
    // outline; just inside it runs the accent ring, which a dark panel shows. Both
    // are wide enough at 18 points to be seen.
    const QRectF pill = capsule(side);
    painter.fillPath(rounded(pill), capsuleFill(pill.top(), pill.bottom()));
    const qreal edge = std::max(0.05 * side, 0.75);
    const qreal ring = std::max(0.09 * side, 1.2);
    const QRectF outer = pill.adjusted(edge, edge, -edge, -edge);
    const QRectF inner = outer.adjusted(ring, ring, -ring, -ring);
    const TL::LinearGradient &accent = TL::accentGradient();
    QLinearGradient colours(
        outer.left() + accent.start.x() * outer.width(), outer.top() + accent.start.y() * outer.height(),
        outer.left() + accent.end.x() * outer.width(), outer.top() + accent.end.y() * outer.height());
    colours.setStops(accent.stops);
    painter.fillPath(rounded(outer).subtracted(rounded(inner)), colours);
    return image;
}

QIcon makeTemplateIcon(qreal side)
{
    QIcon icon;
    for (qreal scale : {1.0, 2.0})
        icon.addPixmap(QPixmap::fromImage(drawTrayImage(side, scale)));
    return icon;
}

} // namespace MenuBarIconFactory
