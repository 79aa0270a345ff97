#include "Services/MusicVisuals/AlbumArtBackdrop.h"

#include "Services/Imaging/ImageBlur.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace AlbumArtBackdrop {

namespace {

// The blur runs at a fraction of the area's resolution so that its sigma is about
// this many pixels there: cheap, and a blurred picture loses nothing when enlarged.
constexpr double workingSigma = 5;

// Aspect-preserving fill of `area` by an image of `source` size, centred.
QRectF filled(QSizeF source, const QRectF &area)
{
    const QSizeF fit = source.scaled(area.size(), Qt::KeepAspectRatioByExpanding);
    return {area.center().x() - fit.width() / 2, area.center().y() - fit.height() / 2, fit.width(), fit.height()};
}

QImage blurredArt(const QImage &artwork, QSize size, double sigmaPx, double scale)
{
    const double factor = std::max(1.0, sigmaPx / workingSigma);
    const double sigma = sigmaPx / factor;
    const int margin = int(std::ceil(3 * sigma));
    const QSize work(std::max(1, int(std::ceil(size.width() / factor))),
                     std::max(1, int(std::ceil(size.height() / factor))));
    QImage canvas(work + QSize(2 * margin, 2 * margin), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF area(margin, margin, work.width(), work.height());
        QRectF target = filled(artwork.size(), area);
        const QPointF c = target.center();
        target = QRectF(c.x() - target.width() * scale / 2, c.y() - target.height() * scale / 2, target.width() * scale,
                        target.height() * scale);
        p.drawImage(target, artwork);
    }
    const QImage blurred = ImageBlur::blurred(canvas, sigma);
    return blurred.copy(margin, margin, work.width(), work.height());
}

} // namespace

std::array<double, 3> scrimStops(double scrimOpacity)
{
    return {scrimOpacity + 0.18, 0.55 * scrimOpacity, scrimOpacity + 0.12};
}

QImage render(const QImage &artwork, const std::optional<QColor> &tint, QSize size, double pixelRatio, const Look &look)
{
    if (artwork.isNull() || size.isEmpty())
        return {};
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF area(QPointF(0, 0), QSizeF(size));

    const double sigmaPx = std::max(0.0, look.blurRadius) * 0.5 * pixelRatio;
    p.setOpacity(std::clamp(look.artOpacity, 0.0, 1.0));
    p.drawImage(area, blurredArt(artwork, size, sigmaPx, look.scale));
    p.setOpacity(1);

    QLinearGradient scrim(area.topLeft(), area.bottomLeft());
    const auto stops = scrimStops(look.scrimOpacity);
    for (int i = 0; i < 3; ++i)
        scrim.setColorAt(i / 2.0, QColor::fromRgbF(0, 0, 0, float(std::clamp(stops[std::size_t(i)], 0.0, 1.0))));
    p.fillRect(area, scrim);

    if (look.showTintWash && tint && tint->isValid() && tint->alpha() > 0) {
        const double end = 0.72 * std::max(area.width(), area.height());
        QRadialGradient wash(area.center(), end);
        const auto at = [&](double alpha) {
            QColor c = *tint;
            c.setAlphaF(float(alpha));
            return c;
        };
        wash.setColorAt(0, at(0.28));
        wash.setColorAt(4 * pixelRatio / end, at(0.28));
        wash.setColorAt(0.5, at(0.08));
        wash.setColorAt(1, at(0));
        p.setCompositionMode(QPainter::CompositionMode_Screen);
        p.fillRect(area, wash);
    }
    return out;
}

} // namespace AlbumArtBackdrop
