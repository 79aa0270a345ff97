#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// A folder as the file system knows it: an empty folder or mount point put in
// place of a list under the same name is another one.
struct FolderIdentity {
    quint64 device = 0;
    quint64 inode = 0;

    bool operator==(const FolderIdentity &) const = default;
};

// The record of reminders seen: where each reminder of a calendar root was last
// found, so that a reminder deleted while nobody looked is told apart from one
// that is only out of reach (its list gone, unmounted or unreadable). Kept as a
// small JSON file inside the root.
//
// A deletion is believed only on proof from the disk: the very item file that
// held the reminder is missing from the very list folder (same name, same
// device and inode) that held it, after a scan that read everything. Whatever
// the record says beyond that proves nothing, so a record that is wrong, stale,
// damaged or hostile can at worst leave a reminder counted as not found: it
// never takes one for deleted. A record of an earlier version (the list folder's
// name alone) is read, and its entries prove no deletion.
class ReminderSeenRecord {
public:
    // Where one reminder was found.
    struct Place {
        QString folder; // the list folder's name in the root
        QString file;   // the item file's name in that folder; empty from an earlier version
        std::optional<FolderIdentity> folderIdentity; // none from an earlier version

        bool operator==(const Place &) const = default;
    };

    // What comparing the record with a scan tells.
    struct Verdict {
        // Proven deleted elsewhere: told once, then forgotten.
        QStringList gone;
        // Not found by a scan that read everything, with no proof of deletion
        // (a list gone or another folder in its place, a record that does not
        // say, or says wrongly): nothing is left to take a change of them.
        QStringList stranded;
    };

    // The record's own file name inside the root. A dot file: the programs of
    // the layout take only folders for lists.
    static inline const QString kFileName = QStringLiteral(".corvane-seen.json");
    // Far above the record of any real set of lists; a larger file is not read.
    static constexpr qint64 kMaxBytes = 16 * 1024 * 1024;

    // Whatever does not read as a record is an empty one, and an entry that does
    // not read is left out: nothing is then taken for deleted.
    [[nodiscard]] static ReminderSeenRecord fromJson(const QByteArray &bytes);
    [[nodiscard]] QByteArray toJson() const;

    // The folder at the path now, a link followed; none when it is no folder.
    [[nodiscard]] static std::optional<FolderIdentity> identify(const QString &folder);

    [[nodiscard]] bool isEmpty() const { return m_places.isEmpty(); }
    [[nodiscard]] qsizetype size() const { return m_places.size(); }
    [[nodiscard]] std::optional<Place> place(const QString &reminder) const;
    // True when this changed the record.
    bool insert(const QString &reminder, const Place &place);
    bool remove(const QString &reminder);

    // Compares with a scan of the root at `root` that found `found` (reminder
    // -> where), and takes in where each found reminder is now. `complete`: the
    // scan read every list and file; without that nothing is concluded. The
    // gone are dropped from the record; the stranded stay in it, for their list
    // may come back. Looks at the disk for the proof. `changed` tells whether the
    // record is no longer what it was.
    Verdict compare(const QString &root, const QHash<QString, Place> &found, bool complete, bool *changed = nullptr);

private:
    [[nodiscard]] static bool provenGone(const QString &root, const Place &place);

    QHash<QString, Place> m_places; // reminder UID -> where it was last found
};
