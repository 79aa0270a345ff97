#pragma once

#include "Models/StagedFile.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QUrl>
#include <QUuid>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>

class FolderChooser;
class PreferencesDomain;

// The file shelf: paths of files and folders the user dropped on the island,
// newest first, at most 128 added, each with a few recorded facts from the disk.
// It never copies, moves, opens or deletes a file. It also keeps the user's grant
// of one folder (the chooser starts in the Documents folder): the folder's
// canonical path, stored as bytes under the bookmark key.
//
// The disk is never read on the GUI thread: a hung network mount must not freeze
// the interface. Facts are read on the thread pool and applied when they return
// (the newest reading of a path wins); until then an entry keeps its recorded
// facts, and a new entry counts as present.
//
// The stored shelf is read element by element: an unreadable element is skipped
// and the stored value is kept aside before the next save replaces it.
class FileStagingStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList items READ itemList NOTIFY itemsChanged)
    Q_PROPERTY(qint64 count READ count NOTIFY itemsChanged)
    Q_PROPERTY(qint64 totalSizeBytes READ totalSizeBytes NOTIFY itemsChanged)
    Q_PROPERTY(QString totalSizeText READ totalSizeText NOTIFY itemsChanged)
    Q_PROPERTY(qint64 missingCount READ missingCount NOTIFY itemsChanged)
    Q_PROPERTY(bool hasDocumentsAccess READ hasDocumentsAccess NOTIFY hasDocumentsAccessChanged)
    Q_PROPERTY(bool folderChooserOpen READ folderChooserOpen NOTIFY folderChooserOpenChanged)

public:
    static constexpr qint64 maxItems = 128;
    static inline const QString kStorageKey = QStringLiteral("tulnar.fileStaging");
    static inline const QString kBookmarkKey = QStringLiteral("tulnar.docsBookmark");

    explicit FileStagingStore(PreferencesDomain &defaults, QString storageKey = kStorageKey,
                              QString bookmarkKey = kBookmarkKey, QObject *parent = nullptr);
    ~FileStagingStore() override;

    [[nodiscard]] const QList<StagedFile> &items() const { return m_items; }
    [[nodiscard]] qint64 count() const { return m_items.size(); }
    // The first entry with the id.
    [[nodiscard]] std::optional<StagedFile> item(const QUuid &id) const;
    [[nodiscard]] bool hasDocumentsAccess() const { return m_hasDocumentsAccess; }
    // Sizes of the entries that exist and are not folders, as recorded.
    [[nodiscard]] qint64 totalSizeBytes() const;
    [[nodiscard]] QString totalSizeText() const;
    [[nodiscard]] qint64 missingCount() const;
    // Disk readings sent off and not yet applied.
    [[nodiscard]] bool readingDisk() const { return m_pendingReads > 0; }

    // The entry for a typed path, trimmed: an entry already on the shelf moves to
    // the front (also on a full shelf); none for a blank path or a new path while
    // the shelf holds 128 or more.
    std::optional<StagedFile> add(const QString &path);

    // What a drop of URLs did: local files are added in order, each path exactly
    // as the URL names it (blanks at its ends are part of a file name); anything
    // else is skipped. `refusedFull` says a new path found the shelf full.
    struct DropOutcome {
        qint64 added = 0; // new or moved to the front
        qint64 skipped = 0;
        bool refusedFull = false;
        [[nodiscard]] bool accepted() const { return added > 0 && !refusedFull; }
    };
    DropOutcome addDropped(const QList<QUrl> &urls);
    // The same for QML: {accepted, added, refusedFull}.
    Q_INVOKABLE QVariantMap addDroppedUrls(const QList<QUrl> &urls);

    // Sets lastOpenedAt in place and reads the entry's facts again.
    void markOpened(const QUuid &id, const QDateTime &at);
    void remove(const QUuid &id);
    Q_INVOKABLE void remove(const QString &id) { remove(QUuid::fromString(id)); }
    // Reads every entry's facts again (off the GUI thread): the shelf's views ask
    // when they appear, so a file deleted meanwhile shows as missing.
    Q_INVOKABLE void refreshAll();

    // The folder grant. Shows the chooser without waiting for it and returns
    // whether it is showing; a confirmed folder is stored and turns
    // hasDocumentsAccess on. Without a chooser nothing happens.
    Q_INVOKABLE bool requestDocumentsAccess();
    // The store owns the chooser, so it outlives whatever view asked for it.
    void setFolderChooser(std::unique_ptr<FolderChooser> chooser);
    [[nodiscard]] FolderChooser *folderChooser() const { return m_chooser.get(); }
    [[nodiscard]] bool folderChooserOpen() const;

    [[nodiscard]] QVariantList itemList() const;
    [[nodiscard]] static QVariantMap toVariant(const StagedFile &file);

Q_SIGNALS:
    void itemsChanged();
    void hasDocumentsAccessChanged();
    void folderChooserOpenChanged();
    // Every disk reading sent off so far has been applied.
    void diskSettled();

private:
    std::optional<StagedFile> addExactPath(const QString &path);
    void persist();
    void moveToFront(const QUuid &id);
    void setHasDocumentsAccess(bool on);
    struct FactsReading {
        QUuid id;
        QString path;
        quint64 serial = 0;
        StagedFile::Snapshot facts;
    };
    // Reads the facts of the entries off the GUI thread and applies them.
    void readFacts(const QList<StagedFile> &entries, bool persistAfter);
    void sendQueuedReads();
    void restoreDocumentsBookmark();
    void grantFolder(const QString &folder);

    PreferencesDomain &m_defaults;
    QString m_storageKey;
    QString m_bookmarkKey;
    QList<StagedFile> m_items;
    bool m_hasDocumentsAccess = false;
    std::unique_ptr<FolderChooser> m_chooser;
    qint64 m_pendingReads = 0;
    QList<FactsReading> m_queuedReads;
    bool m_readScheduled = false;
    bool m_queuedPersist = false;
    quint64 m_readSerial = 0;
    QHash<QString, quint64> m_latestRead; // path -> serial of its newest reading
    quint64 m_grantGeneration = 0;
};
