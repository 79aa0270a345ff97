#include "Services/MusicVisuals/AlbumArtworkDecoder.h"

#include "Services/Imaging/ImageDownscale.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace AlbumArtworkDecoder {

std::optional<QImage> decode(const std::optional<QByteArray> &data, double maxPixel)
{
    if (!data || data->isEmpty())
        return std::nullopt;
    // The bound is cut down to whole pixels; a bound that is not positive means none.
    int bound = 0;
    if (maxPixel >= 1)
        bound = int(std::min(std::floor(maxPixel), double(std::numeric_limits<int>::max())));
    auto image = ImageDownscale::decodeMaxPixel(*data, bound);
    if (!image || image->isNull())
        return std::nullopt;
    return image;
}

} // namespace AlbumArtworkDecoder
