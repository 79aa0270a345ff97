#include "Theme/MenuBarIconFactory.h"

#include <QPainter>
#include <QPixmap>

#include <cmath>

namespace MenuBarIconFactory {

QImage drawTemplateImage(qreal side, qreal scale)
{
    const int pixels = qMax(1, int(std::ceil(side * scale)));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(scale);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    const qreal height = 0.44 * side;
    painter.drawRoundedRect(QRectF(1, 0.28 * side, side - 2, height), height / 2, height / 2);
    return image;
}

QIcon makeTemplateIcon(qreal side)
{
    QIcon icon;
    for (qreal scale : {1.0, 2.0})
        icon.addPixmap(QPixmap::fromImage(drawTemplateImage(side, scale)));
    icon.setIsMask(true);
    return icon;
}

} // namespace MenuBarIconFactory
