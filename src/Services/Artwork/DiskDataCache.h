#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>

#include <memory>
#include <optional>

// Bytes on disk under a text key, in one folder, bounded by total size. A file is
// named by the SHA-256 of its key, so keys (which come from outside) never shape a
// path. Reads refresh an entry; when a write takes the folder over the limit the
// least recently used files go first. Order survives restarts through the files'
// modification times. Safe to share between threads.
class DiskDataCache {
public:
    // Nothing when the folder cannot be made.
    static std::unique_ptr<DiskDataCache> create(const QString &folder, qint64 sizeLimit);

    DiskDataCache(const DiskDataCache &) = delete;
    DiskDataCache &operator=(const DiskDataCache &) = delete;

    [[nodiscard]] std::optional<QByteArray> data(const QString &key);
    // Returns false when the bytes could not be written (or exceed the limit alone).
    bool store(const QString &key, const QByteArray &bytes);
    void remove(const QString &key);

    [[nodiscard]] QString folder() const { return m_folder; }
    [[nodiscard]] qint64 sizeLimit() const { return m_sizeLimit; }
    [[nodiscard]] qint64 totalSize() const;
    [[nodiscard]] static QString fileName(const QString &key);

private:
    DiskDataCache(QString folder, qint64 sizeLimit);
    void scanFolder();
    void evictLocked(const QString &keep);
    void removeFileLocked(const QString &name);

    struct Entry {
        qint64 size = 0;
        qint64 lastUse = 0;
    };

    mutable QMutex m_lock;
    const QString m_folder;
    const qint64 m_sizeLimit;
    QHash<QString, Entry> m_entries; // by file name
    qint64 m_totalSize = 0;
    qint64 m_useCounter = 0;
};
