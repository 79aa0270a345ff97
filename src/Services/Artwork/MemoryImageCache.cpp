/*
 * Pairs a hash of images with a list of keys in order of use, and keeps a running cost. Both
 * containers must hold the same keys, so single removals go through removeLocked(), which expects
 * m_lock to be held.
 */
#include "Services/Artwork/MemoryImageCache.h"

MemoryImageCache::MemoryImageCache(qint64 costLimit, qint64 countLimit)
    : m_costLimit(std::max<qint64>(0, costLimit)), m_countLimit(std::max<qint64>(0, countLimit))
{
}

std::optional<QImage> MemoryImageCache::image(const QString &key)
{
    QMutexLocker lock(&m_lock);
    const auto it = m_images.constFind(key);
    if (it == m_images.cend())
        return std::nullopt;
    m_order.removeOne(key);
    m_order.append(key);
    return *it;
}

void MemoryImageCache::insert(const QString &key, const QImage &image)
{
    QMutexLocker lock(&m_lock);
    // The old image goes before the checks, so a rejected replacement leaves the key empty.
    removeLocked(key);
    const qint64 imageCost = cost(image);
    if (image.isNull() || imageCost > m_costLimit || m_countLimit == 0)
        return;
    m_images.insert(key, image);
    m_order.append(key);
    m_totalCost += imageCost;
    // With limit 100 and costs 60, 30 and a new 50, dropping the 60 leaves 80. The new image is
    // last and fits alone, so it stays.
    while (m_order.size() > m_countLimit || m_totalCost > m_costLimit)
        removeLocked(m_order.constFirst());
}

void MemoryImageCache::removeAll()
{
    QMutexLocker lock(&m_lock);
    m_images.clear();
    m_order.clear();
    m_totalCost = 0;
}

qint64 MemoryImageCache::count() const
{
    QMutexLocker lock(&m_lock);
    return m_images.size();
}

qint64 MemoryImageCache::totalCost() const
{
    QMutexLocker lock(&m_lock);
    return m_totalCost;
}

void MemoryImageCache::removeLocked(const QString &key)
{
    const auto it = m_images.find(key);
    if (it == m_images.end())
        return;
    m_totalCost -= cost(*it);
    m_images.erase(it);
    m_order.removeOne(key);
}
