/*
 * Turns a player's cache key into an address, looks that up in the two-level cache, and decodes
 * and stores the artwork on a miss. Callers can pass their own pipeline or use the shared one,
 * which is built on the default folder at first use.
 */
#include "Services/Artwork/TulnArtworkPipeline.h"

#include "Foundation/Logging/TulnLog.h"
#include "Services/MusicVisuals/AlbumArtworkDecoder.h"

#include <QStandardPaths>
#include <QUrl>

namespace TulnArtworkPipeline {

QString keyAddress(const QString &cacheKey)
{
    // The characters a URL host may carry unescaped; everything else, '%' and '/'
    // included, is escaped, so distinct keys stay distinct.
    static const QByteArray hostSafe = QByteArrayLiteral("!$&'()*+,;=:[]");
    return QStringLiteral("tuln-artwork://") + QString::fromLatin1(cacheKey.toUtf8().toPercentEncoding(hostSafe));
}

QString defaultDiskFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/corvane/") +
           QLatin1String(diskCacheName);
}

// The decode allocation limit is not set here and keeps its default of 64.
ImagePipeline::Configuration configuration(const QString &diskFolder)
{
    ImagePipeline::Configuration config;
    config.diskFolder = diskFolder;
    config.diskSizeLimit = diskSizeLimit;
    config.memoryCostLimit = memoryCostLimit;
    config.memoryCountLimit = memoryCountLimit;
    return config;
}

ImagePipeline &pipeline()
{
    // A local static is initialised once even when threads race to the first call, so the warning
    // below is logged at most once.
    static const std::unique_ptr<ImagePipeline> instance = [] {
        auto made = std::make_unique<ImagePipeline>(configuration(defaultDiskFolder()));
        if (!made->diskCache())
            TulnLog::music().warning(QStringLiteral("Artwork disk cache unavailable; keeping artwork in memory only"));
        return made;
    }();
    return *instance;
}

std::optional<QImage> decodeArtwork(ImagePipeline &pipeline, const QByteArray &data, const QString &cacheKey,
                                    int maxPixel)
{
    const QString address = keyAddress(cacheKey);
    // A hit comes back as stored: maxPixel is not part of the address and matters only when
    // decoding.
    if (auto cached = pipeline.cachedImage(address))
        return cached;
    auto image = AlbumArtworkDecoder::decode(data, maxPixel);
    // Failures are not remembered, so the next call with this key decodes again.
    if (!image)
        return std::nullopt;
    pipeline.storeCachedImage(address, *image);
    return image;
}

std::optional<QImage> decodeArtwork(const QByteArray &data, const QString &cacheKey, int maxPixel)
{
    return decodeArtwork(pipeline(), data, cacheKey, maxPixel);
}

void purgeMemoryPressure()
{
    pipeline().memoryCache().removeAll();
}

} // namespace TulnArtworkPipeline
