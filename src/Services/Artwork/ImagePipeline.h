#pragma once

#include "Services/Artwork/DiskDataCache.h"
#include "Services/Artwork/MemoryImageCache.h"

#include <QImage>
#include <QString>

#include <memory>
#include <optional>

// A two-level image cache: decoded images in memory, encoded images on disk, both
// under the same key. Images are only stored and looked up here, never fetched.
class ImagePipeline {
public:
    struct Configuration {
        QString diskFolder; // empty: memory only
        qint64 diskSizeLimit = 100 * 1024 * 1024;
        qint64 memoryCostLimit = 16 * 1024 * 1024;
        qint64 memoryCountLimit = 24;
        // Disk entries are decoded under this limit (megabytes), like any file.
        int decodeAllocationLimitMB = 64;
    };

    explicit ImagePipeline(const Configuration &configuration);

    // Memory first, then disk. A disk hit is not copied into memory; a disk entry
    // that does not decode counts as a miss.
    [[nodiscard]] std::optional<QImage> cachedImage(const QString &key);
    void storeCachedImage(const QString &key, const QImage &image);

    [[nodiscard]] MemoryImageCache &memoryCache() { return m_memory; }
    // Null when the disk folder could not be made.
    [[nodiscard]] DiskDataCache *diskCache() const { return m_disk.get(); }

    static QByteArray encode(const QImage &image);

private:
    MemoryImageCache m_memory;
    std::unique_ptr<DiskDataCache> m_disk;
    const int m_decodeAllocationLimitMB;
};
