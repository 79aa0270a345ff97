#pragma once

#include <QByteArray>
#include <QColor>

#include <optional>

// The dominant colour of album artwork: a saturation-weighted mean over a tiny
// rendering, ignoring near-black, near-white and greyish pixels.
namespace ArtworkColorExtractor {

// `sample` below 5 measures on 4 x 4 pixels. Keeps no state; any thread.
std::optional<QColor> dominantColor(const QByteArray &data, int sample);

} // namespace ArtworkColorExtractor
