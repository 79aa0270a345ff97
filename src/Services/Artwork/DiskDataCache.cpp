/*
 * Keeps an index of file sizes and use numbers in step with the files in one folder. create()
 * makes the folder and fills the index from what is there; later lookups trust the index first,
 * then open the file. Reads and writes take the next use number, and eviction removes the lowest
 * ones until the total fits. Methods ending in Locked need m_lock held by the caller, as the mutex
 * is not recursive.
 */
#include "Services/Artwork/DiskDataCache.h"

#include "Platform/Files/AtomicFile.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// Matches the 64 lowercase hex digits that fileName() produces; other files in the folder are
// neither counted nor evicted.
bool isEntryName(const QString &name)
{
    static const QString hex = QStringLiteral("0123456789abcdef");
    return name.size() == 64 && std::all_of(name.cbegin(), name.cend(), [](QChar c) { return hex.contains(c); });
}

} // namespace

std::unique_ptr<DiskDataCache> DiskDataCache::create(const QString &folder, qint64 sizeLimit)
{
    if (folder.isEmpty() || !QDir().mkpath(folder) || !QFileInfo(folder).isWritable())
        return nullptr;
    std::unique_ptr<DiskDataCache> cache(new DiskDataCache(QDir(folder).absolutePath(), sizeLimit));
    cache->scanFolder();
    return cache;
}

DiskDataCache::DiskDataCache(QString folder, qint64 sizeLimit)
    : m_folder(std::move(folder)), m_sizeLimit(std::max<qint64>(0, sizeLimit))
{
}

QString DiskDataCache::fileName(const QString &key)
{
    return QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex());
}

void DiskDataCache::scanFolder()
{
    QFileInfoList files = QDir(m_folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Time | QDir::Reversed);
    QMutexLocker lock(&m_lock);
    for (const QFileInfo &file : files) { // oldest first
        if (!isEntryName(file.fileName()))
            continue;
        // Counting up from the oldest file gives it the lowest number, so it is evicted first.
        m_entries.insert(file.fileName(), {file.size(), ++m_useCounter});
        m_totalSize += file.size();
    }
    evictLocked({});
}

std::optional<QByteArray> DiskDataCache::data(const QString &key)
{
    const QString name = fileName(key);
    QMutexLocker lock(&m_lock);
    const auto it = m_entries.find(name);
    if (it == m_entries.end())
        return std::nullopt;
    QFile file(m_folder + QLatin1Char('/') + name);
    if (!file.open(QIODevice::ReadOnly) || file.size() > m_sizeLimit) {
        // The file cannot be opened or has outgrown the limit, so its entry goes and its size
        // leaves the total.
        removeFileLocked(name);
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    it->lastUse = ++m_useCounter;
    file.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
    return bytes;
}

bool DiskDataCache::store(const QString &key, const QByteArray &bytes)
{
    if (bytes.size() > m_sizeLimit)
        return false;
    const QString name = fileName(key);
    QMutexLocker lock(&m_lock);
    // A true result means the write failed; the index changes only after success.
    if (AtomicFile::replace(m_folder + QLatin1Char('/') + name, bytes))
        return false;
    // Storing a key again swaps its size: total 100, old 30, new 50 gives 120.
    if (const auto old = m_entries.constFind(name); old != m_entries.cend())
        m_totalSize -= old->size;
    m_entries.insert(name, {bytes.size(), ++m_useCounter});
    m_totalSize += bytes.size();
    evictLocked(name);
    return true;
}

void DiskDataCache::remove(const QString &key)
{
    QMutexLocker lock(&m_lock);
    removeFileLocked(fileName(key));
}

qint64 DiskDataCache::totalSize() const
{
    QMutexLocker lock(&m_lock);
    return m_totalSize;
}

void DiskDataCache::evictLocked(const QString &keep)
{
    if (m_totalSize <= m_sizeLimit)
        return;
    // Sorts a copy, since removals change the hash. With limit 100 and sizes 40, 30 and a kept 50,
    // oldest first, dropping the 40 leaves 80 and the loop stops.
    QList<QPair<qint64, QString>> byUse;
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
        byUse.append({it->lastUse, it.key()});
    std::sort(byUse.begin(), byUse.end());
    for (const auto &[lastUse, name] : byUse) {
        if (m_totalSize <= m_sizeLimit)
            break;
        if (name != keep)
            removeFileLocked(name);
    }
}

void DiskDataCache::removeFileLocked(const QString &name)
{
    const auto it = m_entries.find(name);
    if (it == m_entries.end())
        return;
    m_totalSize -= it->size;
    m_entries.erase(it);
    QFile::remove(m_folder + QLatin1Char('/') + name);
}
