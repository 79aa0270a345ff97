#pragma once

#include "Services/Artwork/ImagePipeline.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

// Album artwork of the track now playing, decoded once per key, downscaled and
// kept in memory and on disk. Keys come from player metadata.
namespace TulnArtworkPipeline {

inline constexpr qint64 memoryCostLimit = 16 * 1024 * 1024;
inline constexpr qint64 memoryCountLimit = 24;
inline constexpr qint64 diskSizeLimit = 100 * 1024 * 1024;
inline constexpr const char *diskCacheName = "com.tulnarix.artwork";

// "tuln-artwork://" + the key percent-encoded (only host-safe characters stay), the
// identity of the key in both levels.
[[nodiscard]] QString keyAddress(const QString &cacheKey);

// $XDG_CACHE_HOME/corvane/com.tulnarix.artwork
[[nodiscard]] QString defaultDiskFolder();
[[nodiscard]] ImagePipeline::Configuration configuration(const QString &diskFolder);

// The process-wide pipeline on defaultDiskFolder(), made on first use.
ImagePipeline &pipeline();

// The cached image for the key, else the bytes decoded at most maxPixel on their
// longer side and stored in both levels. Nothing for empty or undecodable bytes.
std::optional<QImage> decodeArtwork(const QByteArray &data, const QString &cacheKey, int maxPixel);
std::optional<QImage> decodeArtwork(ImagePipeline &pipeline, const QByteArray &data, const QString &cacheKey,
                                    int maxPixel);

// Memory pressure: empties the memory level; the disk level stays.
void purgeMemoryPressure();

} // namespace TulnArtworkPipeline
