#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

// Artwork bytes from a player into an image no larger than maxPixel on its longer
// side. The bytes are outside data: decoded straight at the reduced size under an
// allocation limit. Nothing for absent, empty or undecodable bytes; a bound of 0
// or less (or not a number) keeps the decoded size.
namespace AlbumArtworkDecoder {

inline constexpr double defaultMaxPixel = 480;

[[nodiscard]] std::optional<QImage> decode(const std::optional<QByteArray> &data, double maxPixel = defaultMaxPixel);

} // namespace AlbumArtworkDecoder
