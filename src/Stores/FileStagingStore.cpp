#include "Stores/FileStagingStore.h"

#include "Foundation/Logging/TulnLog.h"
#include "Foundation/Runtime/BackgroundWork.h"
#include "Models/ByteCountText.h"
#include "Platform/Files/FolderChooser.h"
#include "Platform/Preferences/PreferencesDomain.h"
#include "Services/IslandModules/StagingPathHelper.h"
#include "Stores/StoredArray.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace {

// What the folder grant's path says on disk: its canonical form when it is a
// readable folder, nothing otherwise.
std::optional<QString> usableFolder(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isDir() || !info.isReadable())
        return std::nullopt;
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? std::nullopt : std::optional<QString>(canonical);
}

} // namespace

FileStagingStore::FileStagingStore(PreferencesDomain &defaults, QString storageKey, QString bookmarkKey,
                                   QObject *parent)
    : QObject(parent), m_defaults(defaults), m_storageKey(std::move(storageKey)), m_bookmarkKey(std::move(bookmarkKey))
{
    QList<StagedFile> needFacts;
    m_items = StoredArray::load<StagedFile>(m_defaults, m_storageKey, TulnLog::island(),
                                            [&needFacts](const QJsonValue &v, QString *error) {
                                                bool missing = false;
                                                auto f = StagedFile::fromStoredJson(v, error, &missing);
                                                if (f && missing)
                                                    needFacts.append(*f);
                                                return f;
                                            })
                  .items;
    if (!needFacts.isEmpty())
        readFacts(needFacts, false);
    restoreDocumentsBookmark();
}

FileStagingStore::~FileStagingStore() = default;

std::optional<StagedFile> FileStagingStore::item(const QUuid &id) const
{
    const auto it = std::find_if(m_items.begin(), m_items.end(), [&](const StagedFile &f) { return f.id == id; });
    return it == m_items.end() ? std::nullopt : std::optional<StagedFile>(*it);
}

qint64 FileStagingStore::totalSizeBytes() const
{
    qint64 total = 0;
    for (const StagedFile &f : m_items) {
        if (f.existsOnDisk && !f.isDirectory)
            total += f.sizeBytes;
    }
    return total;
}

QString FileStagingStore::totalSizeText() const
{
    return ByteCountText::file(totalSizeBytes());
}

qint64 FileStagingStore::missingCount() const
{
    return std::count_if(m_items.begin(), m_items.end(), [](const StagedFile &f) { return !f.existsOnDisk; });
}

std::optional<StagedFile> FileStagingStore::add(const QString &path)
{
    return addExactPath(path.trimmed());
}

std::optional<StagedFile> FileStagingStore::addExactPath(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    const auto known =
        std::find_if(m_items.begin(), m_items.end(), [&](const StagedFile &f) { return f.path == path; });
    if (known != m_items.end()) {
        const StagedFile entry = *known;
        moveToFront(entry.id);
        readFacts({entry}, true);
        return entry;
    }
    if (m_items.size() >= maxItems)
        return std::nullopt;
    // Just dropped, so it is there; its real facts follow from the disk reading.
    StagedFile entry;
    entry.id = QUuid::createUuid();
    entry.path = path;
    entry.name = StagedFile::displayName(path);
    entry.addedAt = QDateTime::currentDateTimeUtc();
    entry.isDirectory = StagedFile::looksLikeFolder(path);
    entry.existsOnDisk = true;
    m_items.prepend(entry);
    persist();
    Q_EMIT itemsChanged();
    readFacts({entry}, true);
    return entry;
}

FileStagingStore::DropOutcome FileStagingStore::addDropped(const QList<QUrl> &urls)
{
    DropOutcome out;
    for (const QUrl &url : urls) {
        // Only files of this machine: a remote or non-file URL names nothing here.
        if (!url.isLocalFile() || url.toLocalFile().isEmpty()) {
            ++out.skipped;
            continue;
        }
        // Exactly as dropped: "report.txt " is another file than "report.txt".
        if (addExactPath(url.toLocalFile()))
            ++out.added;
        else
            out.refusedFull = out.refusedFull || m_items.size() >= maxItems;
    }
    return out;
}

QVariantMap FileStagingStore::addDroppedUrls(const QList<QUrl> &urls)
{
    const DropOutcome out = addDropped(urls);
    return {{QStringLiteral("accepted"), out.accepted()},
            {QStringLiteral("added"), out.added},
            {QStringLiteral("refusedFull"), out.refusedFull}};
}

void FileStagingStore::moveToFront(const QUuid &id)
{
    const auto it = std::find_if(m_items.begin(), m_items.end(), [&](const StagedFile &f) { return f.id == id; });
    if (it == m_items.end() || it == m_items.begin())
        return;
    const StagedFile entry = *it;
    m_items.erase(it);
    m_items.prepend(entry);
    persist();
    Q_EMIT itemsChanged();
}

void FileStagingStore::markOpened(const QUuid &id, const QDateTime &at)
{
    const auto it = std::find_if(m_items.begin(), m_items.end(), [&](const StagedFile &f) { return f.id == id; });
    if (it == m_items.end())
        return;
    it->lastOpenedAt = at;
    persist();
    Q_EMIT itemsChanged();
    readFacts({*it}, true);
}

void FileStagingStore::remove(const QUuid &id)
{
    const qsizetype before = m_items.size();
    m_items.removeIf([&](const StagedFile &f) { return f.id == id; });
    persist();
    if (m_items.size() != before)
        Q_EMIT itemsChanged();
}

void FileStagingStore::refreshAll()
{
    if (!m_items.isEmpty())
        readFacts(m_items, true);
}

void FileStagingStore::persist()
{
    StoredArray::save(m_defaults, m_storageKey, m_items);
}

void FileStagingStore::readFacts(const QList<StagedFile> &entries, bool persistAfter)
{
    for (const StagedFile &f : entries) {
        const quint64 serial = ++m_readSerial;
        m_latestRead.insert(f.path, serial);
        m_queuedReads.append({f.id, f.path, serial, {}});
    }
    m_queuedPersist = m_queuedPersist || persistAfter;
    if (m_readScheduled)
        return;
    // Readings asked for in one turn (a drop of many files) go out, and come
    // back, as one batch: one change for the views, not one per entry.
    m_readScheduled = true;
    ++m_pendingReads;
    QMetaObject::invokeMethod(this, &FileStagingStore::sendQueuedReads, Qt::QueuedConnection);
}

void FileStagingStore::sendQueuedReads()
{
    m_readScheduled = false;
    const bool persistAfter = std::exchange(m_queuedPersist, false);
    BackgroundWork::run(
        this, BackgroundWork::QoS::utility,
        [readings = std::exchange(m_queuedReads, {})]() mutable {
            for (FactsReading &r : readings)
                r.facts = StagedFile::snapshot(r.path);
            return readings;
        },
        [this, persistAfter](QList<FactsReading> done) {
            bool changed = false;
            for (const FactsReading &r : done) {
                // An older reading of the path must not undo a newer one.
                if (m_latestRead.value(r.path) != r.serial)
                    continue;
                m_latestRead.remove(r.path);
                for (StagedFile &f : m_items) {
                    if (f.id != r.id || f.path != r.path)
                        continue;
                    const StagedFile updated = f.withFacts(r.facts);
                    changed = changed || updated != f;
                    f = updated;
                }
            }
            if (changed) {
                if (persistAfter)
                    persist();
                Q_EMIT itemsChanged();
            }
            if (--m_pendingReads == 0)
                Q_EMIT diskSettled();
        });
}

void FileStagingStore::setHasDocumentsAccess(bool on)
{
    if (m_hasDocumentsAccess == on)
        return;
    m_hasDocumentsAccess = on;
    Q_EMIT hasDocumentsAccessChanged();
}

void FileStagingStore::restoreDocumentsBookmark()
{
    const QVariant stored = m_defaults.storedObject(m_bookmarkKey);
    if (stored.typeId() != QMetaType::QByteArray) {
        setHasDocumentsAccess(false);
        return;
    }
    const QString path = QString::fromUtf8(stored.toByteArray());
    const quint64 generation = m_grantGeneration;
    ++m_pendingReads;
    BackgroundWork::run(
        this, BackgroundWork::QoS::utility, [path] { return usableFolder(path); },
        [this, path, generation](std::optional<QString> folder) {
            // A grant made while this was read is newer than the stored one.
            if (generation == m_grantGeneration) {
                if (folder) {
                    // Moved behind a link or renamed by path: keep the folder's path of today.
                    if (*folder != path)
                        m_defaults.set(m_bookmarkKey, folder->toUtf8());
                    setHasDocumentsAccess(true);
                } else {
                    // Kept: the folder may come back (a mount) by the next start.
                    TulnLog::island().info(QStringLiteral("Granted folder is not readable; access is off"));
                    setHasDocumentsAccess(false);
                }
            }
            if (--m_pendingReads == 0)
                Q_EMIT diskSettled();
        });
}

void FileStagingStore::setFolderChooser(std::unique_ptr<FolderChooser> chooser)
{
    m_chooser = std::move(chooser);
    if (!m_chooser)
        return;
    connect(m_chooser.get(), &FolderChooser::chosen, this, &FileStagingStore::grantFolder);
    connect(m_chooser.get(), &FolderChooser::openChanged, this, &FileStagingStore::folderChooserOpenChanged);
}

bool FileStagingStore::folderChooserOpen() const
{
    return m_chooser && m_chooser->isOpen();
}

bool FileStagingStore::requestDocumentsAccess()
{
    if (!m_chooser)
        return false;
    FolderChooser::Request request;
    request.message = QStringLiteral("请选择「文档」文件夹以启用文件暂存");
    request.acceptLabel = QStringLiteral("授权访问");
    request.startFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    m_chooser->open(request);
    return m_chooser->isOpen();
}

void FileStagingStore::grantFolder(const QString &folder)
{
    const quint64 generation = ++m_grantGeneration;
    ++m_pendingReads;
    BackgroundWork::run(
        this, BackgroundWork::QoS::userInitiated, [folder] { return usableFolder(folder); },
        [this, generation](std::optional<QString> usable) {
            if (generation == m_grantGeneration) {
                if (usable) {
                    m_defaults.set(m_bookmarkKey, usable->toUtf8());
                    setHasDocumentsAccess(true);
                } else {
                    // The previous grant stays as it was.
                    TulnLog::island().warning(QStringLiteral("Chosen folder is not readable; grant not stored"));
                }
            }
            if (--m_pendingReads == 0)
                Q_EMIT diskSettled();
        });
}

QVariantMap FileStagingStore::toVariant(const StagedFile &file)
{
    return {
        {QStringLiteral("id"), file.id.toString(QUuid::WithoutBraces)},
        {QStringLiteral("path"), file.path},
        {QStringLiteral("name"), file.name},
        {QStringLiteral("sizeBytes"), file.sizeBytes},
        {QStringLiteral("isDirectory"), file.isDirectory},
        {QStringLiteral("existsOnDisk"), file.existsOnDisk},
        {QStringLiteral("displaySize"), file.displaySize()},
        {QStringLiteral("iconName"), StagingPathHelper::iconName(file)},
    };
}

QVariantList FileStagingStore::itemList() const
{
    QVariantList list;
    list.reserve(m_items.size());
    for (const StagedFile &f : m_items)
        list.append(toVariant(f));
    return list;
}
