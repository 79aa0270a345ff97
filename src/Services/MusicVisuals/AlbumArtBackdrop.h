#pragma once

#include <QColor>
#include <QImage>
#include <QSize>

#include <array>
#include <optional>

// The blurred artwork behind the island's music views: the artwork filling the
// area, enlarged, blurred, darkened from top to bottom and optionally washed
// with its dominant colour. Rendered once per artwork and size into one bitmap
// (the blur runs on a reduced copy), so drawing it costs a single blit.
namespace AlbumArtBackdrop {

struct Look {
    double blurRadius = 36;
    double artOpacity = 0.78;
    double scrimOpacity = 0.42;
    bool showTintWash = true;
    double scale = 1.18;

    friend bool operator==(const Look &, const Look &) = default;
};

// The darkening gradient's black opacities at the top, middle and bottom.
[[nodiscard]] std::array<double, 3> scrimStops(double scrimOpacity);

// The layer above the black base for an area of `size` device pixels, where one
// point is `pixelRatio` pixels. A null artwork gives a null image (plain black).
[[nodiscard]] QImage render(const QImage &artwork, const std::optional<QColor> &tint, QSize size, double pixelRatio,
                            const Look &look);

} // namespace AlbumArtBackdrop
