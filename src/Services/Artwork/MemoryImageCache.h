#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QString>

#include <optional>

// Decoded images in memory, bounded by total cost (bytes of pixel data) and by
// count; the least recently used image leaves first. Safe to share between threads.
class MemoryImageCache {
public:
    MemoryImageCache(qint64 costLimit, qint64 countLimit);

    MemoryImageCache(const MemoryImageCache &) = delete;
    MemoryImageCache &operator=(const MemoryImageCache &) = delete;

    [[nodiscard]] std::optional<QImage> image(const QString &key);
    // An image that alone costs more than the limit is not kept.
    void insert(const QString &key, const QImage &image);
    void removeAll();

    [[nodiscard]] qint64 count() const;
    [[nodiscard]] qint64 totalCost() const;
    [[nodiscard]] qint64 costLimit() const { return m_costLimit; }
    [[nodiscard]] qint64 countLimit() const { return m_countLimit; }

    static qint64 cost(const QImage &image) { return image.sizeInBytes(); }

private:
    void removeLocked(const QString &key);

    mutable QMutex m_lock;
    QHash<QString, QImage> m_images;
    QList<QString> m_order; // least recently used first
    qint64 m_totalCost = 0;
    const qint64 m_costLimit;
    const qint64 m_countLimit;
};
