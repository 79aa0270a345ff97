#pragma once

#include <QHash>
#include <QList>
#include <QMutex>

#include <optional>

// A thread-safe map that keeps at most maxCount entries and forgets the least
// recently used one first. Every operation holds the cache's own lock, and no
// caller code runs under it.
template <typename Key, typename Value> class BoundedLRUCache {
public:
    explicit BoundedLRUCache(qint64 maxCount) : m_maxCount(maxCount < 2 ? 1 : maxCount) {}

    BoundedLRUCache(const BoundedLRUCache &) = delete;
    BoundedLRUCache &operator=(const BoundedLRUCache &) = delete;

    [[nodiscard]] qint64 maxCount() const { return m_maxCount; }

    [[nodiscard]] qint64 count() const
    {
        QMutexLocker lock(&m_lock);
        return m_map.size();
    }

    // A hit makes the key the most recently used.
    [[nodiscard]] std::optional<Value> value(const Key &key)
    {
        QMutexLocker lock(&m_lock);
        auto it = m_map.constFind(key);
        if (it == m_map.cend())
            return std::nullopt;
        touch(key);
        return *it;
    }

    void insert(const Value &value, const Key &key)
    {
        QMutexLocker lock(&m_lock);
        const bool existed = m_map.contains(key);
        m_map.insert(key, value);
        if (existed) {
            touch(key);
            return;
        }
        m_order.append(key);
        while (m_order.size() > m_maxCount)
            m_map.remove(m_order.takeFirst());
    }

    void removeAll()
    {
        QMutexLocker lock(&m_lock);
        m_map = {};
        m_order = {};
    }

private:
    void touch(const Key &key)
    {
        const qsizetype at = m_order.indexOf(key);
        if (at >= 0) {
            m_order.removeAt(at);
            m_order.append(key);
        }
    }

    mutable QMutex m_lock;
    QHash<Key, Value> m_map;
    QList<Key> m_order; // least recently used first
    const qint64 m_maxCount;
};
