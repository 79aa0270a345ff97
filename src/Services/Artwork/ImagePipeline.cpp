/*
 * Puts a memory cache in front of an optional disk cache. A store hands the image to memory as it
 * is and to disk in encoded form; a lookup tries memory, then decodes the disk bytes. Without a
 * disk cache both paths stop after memory.
 */
#include "Services/Artwork/ImagePipeline.h"

#include "Services/Imaging/ImageDownscale.h"

#include <QBuffer>

ImagePipeline::ImagePipeline(const Configuration &configuration)
    : m_memory(configuration.memoryCostLimit, configuration.memoryCountLimit),
      m_disk(DiskDataCache::create(configuration.diskFolder, configuration.diskSizeLimit)),
      m_decodeAllocationLimitMB(configuration.decodeAllocationLimitMB)
{
}

std::optional<QImage> ImagePipeline::cachedImage(const QString &key)
{
    if (auto image = m_memory.image(key))
        return image;
    if (!m_disk)
        return std::nullopt;
    const auto bytes = m_disk->data(key);
    if (!bytes)
        return std::nullopt;
    return ImageDownscale::decodeMaxPixel(*bytes, 0, m_decodeAllocationLimitMB);
}

void ImagePipeline::storeCachedImage(const QString &key, const QImage &image)
{
    if (image.isNull())
        return;
    m_memory.insert(key, image);
    if (m_disk) {
        const QByteArray bytes = encode(image);
        // Empty bytes mean encoding failed; the disk is then left alone, though memory may still
        // hold the image.
        if (!bytes.isEmpty())
            m_disk->store(key, bytes);
    }
}

QByteArray ImagePipeline::encode(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Opaque artwork is far smaller as JPEG; keep alpha lossless.
    const bool ok = image.hasAlphaChannel() ? image.save(&buffer, "PNG") : image.save(&buffer, "JPEG", 90);
    // A failed save may have written part of the data, so the buffer is dropped.
    return ok ? bytes : QByteArray();
}
