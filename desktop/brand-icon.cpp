// Draws the application icon into FOLDER/<n>x<n>/apps/corvane.png at each size
// of BrandAppIcon::windowIconSizes: the hicolor theme's icons that the installed
// desktop entry names. Run at build time on the offscreen platform.
#include "Theme/TLControls.h"

#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: corvane-brand-icon FOLDER\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const QIcon icon = BrandAppIcon::windowIcon();
    for (const int side : BrandAppIcon::windowIconSizes) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(root).arg(side);
        const QImage image = icon.pixmap(QSize(side, side), 1.0).toImage();
        if (image.size() != QSize(side, side) || !QDir().mkpath(folder) ||
            !image.save(folder + QStringLiteral("/corvane.png"))) {
            std::fprintf(stderr, "cannot write the %dx%d icon into %s\n", side, side, qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
