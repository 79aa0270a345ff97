#include "Theme/TLControls.h"

#include "Theme/BrandFontRegistrar.h"
#include "Theme/MenuBarIconFactory.h"
#include "Theme/TL.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace TLControls {

ChipColors toolbarChipColors(bool isActive, bool hovering, const QColor &accent)
{
    if (isActive)
        return {accent, TL::withOpacity(accent, 0.14), TL::withOpacity(accent, 0.32)};
    if (hovering)
        return {TL::accent(), TL::pillGray(), TL::divider()};
    return {TL::textSecondary(), Qt::transparent, Qt::transparent};
}

AppIconMarkMetrics appIconMark(double size, bool showGlow)
{
    return {std::max(128.0, 2 * size), 0.2237 * size, showGlow ? 0.28 : 0.16, (showGlow ? 0.1 : 0.06) * size,
            0.04 * size};
}

QFont sectionTitleFont(bool useSystemFont)
{
    QFont system;
    system.setPixelSize(24);
    system.setWeight(QFont::Bold);
    if (useSystemFont)
        return system;
    BrandFontRegistrar::registerBundledFonts();
    const BrandFontRegistry &fonts = BrandFontRegistrar::shared();
    const std::optional<QString> family = fonts.boldFamilyName() ? fonts.boldFamilyName() : fonts.thinFamilyName();
    if (!family)
        return system;
    QFont brand(*family);
    brand.setPixelSize(24);
    return brand;
}

} // namespace TLControls

namespace BrandAppIcon {

QImage image(double side)
{
    const int s = int(std::ceil(std::max(std::isfinite(side) ? std::min(side, 1024.0) : 16.0, 16.0)));
    QIcon icon = QIcon::fromTheme(QStringLiteral("corvane"));
    if (icon.isNull())
        icon = QGuiApplication::windowIcon();
    if (!icon.isNull()) {
        QImage out = icon.pixmap(QSize(s, s)).toImage().scaled(s, s, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (!out.isNull() && out.size() == QSize(s, s))
            return out;
    }
    QImage out(s, s, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, s, s), 0.22 * s, 0.22 * s);
    p.fillPath(path, Qt::black);
    return out;
}

namespace {
QImage drawWindowIcon(int side)
{
    QImage out(side, side, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath square;
    square.addRoundedRect(QRectF(0, 0, side, side), 0.2237 * side, 0.2237 * side);
    p.fillPath(square, MenuBarIconFactory::capsuleFill(0, side));

    // The status-bar pill, drawn as a mask and filled with the accent gradient.
    const int pillSide = qRound(0.8 * side);
    QImage pill = MenuBarIconFactory::drawTemplateImage(pillSide, 1.0);
    {
        QPainter tint(&pill);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        const TL::LinearGradient &accent = TL::accentGradient();
        QLinearGradient g(accent.start * pillSide, accent.end * pillSide);
        g.setStops(accent.stops);
        tint.fillRect(pill.rect(), g);
    }
    const int inset = (side - pillSide) / 2;
    p.drawImage(QPoint(inset, inset), pill);
    return out;
}
} // namespace

QIcon windowIcon()
{
    // Drawn once and kept for the program's life (never taken apart, so none of
    // its pixmaps goes after the application): QIcon::pixmap() files each pixmap
    // a window asks for in the application's pixmap cache under that pixmap's own
    // key, so an icon drawn afresh for each window made again stayed there, 350 KB
    // a window, after its window went.
    static const QIcon *const icon = [] {
        auto *made = new QIcon;
        for (int side : windowIconSizes)
            made->addPixmap(QPixmap::fromImage(drawWindowIcon(side)));
        return made;
    }();
    return *icon;
}

} // namespace BrandAppIcon
