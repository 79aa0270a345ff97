#pragma once

#include "Platform/Calendars/CalendarBackend.h"
#include "Platform/Calendars/ReminderSeenRecord.h"
#include "Platform/Files/RegularFile.h"

#include <QHash>
#include <QMutex>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

struct icalcomponent_impl; // libical's component

// Reminder lists and calendars as a folder of iCalendar folders (a "vdir"), the
// layout khal, todoman and vdirsyncer share: one folder per list, titled by its
// `displayname` file or else by its name, one .ics file per item. VTODO items
// are reminders, VEVENT items are events; every folder serves as both.
//
// Items are known by their UID through an index built by scan(); a UID or a
// title read from a file never becomes part of a path, and new files are named
// by a fresh UUID. A file is replaced whole (temporary file, fsync, rename), but
// only the properties we change are written anew: every other line of it comes
// back as it was, to the byte; and only while it is still the file that was
// read, else it is read again. A file whose read parts (IcsContentLines) do not
// parse cleanly, or that is not a regular file, is skipped and never written.
//
// Where each reminder was last found is remembered in a small file inside the
// root (ReminderSeenRecord), so that a reminder deleted while we were not
// running is told apart from one whose list went away. Kept in the root, the
// record comes and goes with it: a root on a disk not mounted takes its record
// along, and comes back with it; a root made anew in its place starts without
// one, so nothing that was in the other reads as deleted. The record is our
// file in the user's folder: it is 0600, and the folder's own mode is never
// changed. A change of it that could not be written is written by the next scan
// or writeRecord() that can.
class VdirCalendarBackend final : public CalendarBackend {
public:
    // $XDG_DATA_HOME/corvane/calendars
    static QString defaultRoot();
    // The folder and title of the list made by requestAccess().
    static inline const QString kDefaultFolder = QStringLiteral("corvane");
    static inline const QString kDefaultTitle = QStringLiteral("待办");
    // Far above any single reminder or event; a larger file is skipped unread.
    static constexpr qint64 kMaxItemBytes = 4 * 1024 * 1024;

    explicit VdirCalendarBackend(QString root = defaultRoot());

    // Where the lists of the reminders seen are remembered: inside the root.
    [[nodiscard]] QString seenPath() const;
    // Where an earlier version kept it, beside the root: not read, as nothing
    // tells which root it recorded; removed once the root has its own.
    [[nodiscard]] QString formerSeenPath() const;

    [[nodiscard]] QString root() const { return m_root; }

    // Called with an item file's path when its new text is on the disk, just
    // before the file is checked and replaced: tests play another program
    // writing to it at that moment. Not while a call is under way.
    void setBeforeReplaceForTesting(std::function<void(const QString &path)> hook)
    {
        m_beforeReplace = std::move(hook);
    }

    [[nodiscard]] QString location() const override { return m_root; }
    [[nodiscard]] CalendarAccess access() const override;
    bool requestAccess() override;
    [[nodiscard]] QStringList listTitles() const override;
    CalendarSnapshot scan() override;
    std::optional<ReminderRecord> reminder(const QString &identifier) override;
    std::optional<EventRecord> event(const QString &identifier) override;
    std::optional<QString> createReminder(const ReminderRecord &reminder) override;
    std::optional<QString> createEvent(const EventRecord &event) override;
    CalendarWrite updateReminder(const ReminderRecord &reminder) override;
    bool renameEvent(const QString &identifier, const QString &title) override;
    bool removeItem(const QString &identifier) override;
    CalendarWrite writeRecord() override;

private:
    // One item read from its file, with the whole calendar it came in.
    struct Loaded {
        QString path;
        QByteArray bytes;
        FileIdentity identity; // of the file as read
        std::shared_ptr<icalcomponent_impl> cal;
        icalcomponent_impl *item = nullptr;
    };
    struct Entry {
        QString path;
        bool isEvent = false;
    };
    CalendarSnapshot scanFolders(bool remember);
    // Removes the temporaries of killed item writes, at the first scan of a
    // list folder that is really in the root (no link to a folder elsewhere).
    void tidyOnce(const QString &folder);
    void rememberSeen(CalendarSnapshot &snapshot, const QHash<QString, ReminderSeenRecord::Place> &found);
    // The record of the root as it is now (m_mutex held): read again when the
    // root is another folder than the one it was read from.
    ReminderSeenRecord &loadSeen();
    // Writes the record when it changed or a write of it is owed (m_mutex held).
    CalendarWrite saveSeen();
    [[nodiscard]] std::optional<Entry> locate(const QString &identifier);
    [[nodiscard]] QString folderFor(const QString &title);
    std::optional<Loaded> load(const QString &identifier, std::optional<bool> isEvent);
    // Loads the item and hands it to change, which writes it; again when the
    // file changed meanwhile (change tells by what it returns).
    template <typename Change>
    CalendarWrite changeItem(const QString &identifier, std::optional<bool> isEvent, Change change);
    // Whether the loaded item's file is still as it was read.
    [[nodiscard]] std::function<bool()> stillAsReadCheck(const Loaded &loaded) const;
    std::optional<QString> createItem(const QString &title, const QByteArray &uid, const QByteArray &ics);

    QString m_root;
    QMutex m_mutex;
    QHash<QString, Entry> m_index;                 // UID -> file
    QList<std::pair<QString, QString>> m_folders;  // (title, folder path), folder-name order
    std::optional<ReminderSeenRecord> m_seen; // read at the first scan
    // The root m_seen was read from: another root there reads its own.
    std::optional<FolderIdentity> m_seenRoot;
    bool m_seenFound = false;   // the root held a record when it was read
    bool m_seenUnsaved = false; // m_seen holds a change not on the disk yet
    QSet<QString> m_tidied; // folders rid of leftover temporaries
    std::function<void(const QString &)> m_beforeReplace;
};
