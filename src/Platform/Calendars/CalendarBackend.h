#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Whether the user's reminder lists and calendars can be used. notAFolder: a
// file (or anything but a folder) stands where the folder belongs.
enum class CalendarAccess { notDetermined, denied, authorized, restricted, notAFolder };

// A reminder's due date: a day, with a clock time when it has one. Floating:
// the same wall-clock day wherever it is read.
struct CalendarDue {
    QDate date;
    std::optional<int> minuteOfDay;

    bool operator==(const CalendarDue &) const = default;
};

struct ReminderRecord {
    QString identifier; // the item's UID; empty for one not yet written
    QString listTitle;
    QString title;
    bool isCompleted = false;
    int priority = 0; // 0 = none, 1 = highest ... 9 = lowest
    std::optional<CalendarDue> due;

    bool operator==(const ReminderRecord &) const = default;
};

struct EventRecord {
    QString identifier;
    QString calendarTitle;
    QString title;
    bool allDay = false;
    // All-day: the first day and the day after the last. Timed: instants.
    QDateTime start;
    QDateTime end;

    bool operator==(const EventRecord &) const = default;
};

// How a change of a stored item ended.
struct CalendarWrite {
    bool written = false;
    // Not written for want of room: the disk or the user's quota is full, or a
    // file size limit is met.
    bool noSpace = false;

    explicit operator bool() const { return written; }
    bool operator==(const CalendarWrite &) const = default;
};

// Everything one scan found.
struct CalendarSnapshot {
    // False when a folder or item could not be read: what is missing here may
    // still exist, so nothing may be concluded from its absence.
    bool complete = true;
    QStringList listTitles; // in folder-name order, duplicates kept
    QString defaultListTitle;
    QList<ReminderRecord> reminders;
    QList<EventRecord> events;
    // Reminders an earlier scan of the same store found in a list that this
    // scan read whole without them, with every other list read too: deleted by
    // someone else. One whose list is gone or unreadable, or one recorded by a
    // store that is not there now (a disk not mounted, a folder made anew in its
    // place), is never counted here.
    QStringList goneReminders;
    // Reminders an earlier scan of the same store found in a list that is no
    // longer there, after a scan that read everything: not deleted by anyone
    // as far as we know, but nothing is left to take a change of them.
    QStringList strandedReminders;
    // Item files that could not be read (unreadable, not a regular file, too
    // large, not iCalendar, a name that is not UTF-8): left alone and skipped.
    qint64 skippedFiles = 0;
    // Whether the store keeps a record of the reminders it has seen, as one this
    // program has used does: an empty folder or mount point in its place has none.
    bool hasRecord = false;
};

// The user's reminder lists and calendars. Items are found by their identifier.
// Every call may block on the disk: call it off the GUI thread. Implementations
// are safe to call from several threads.
class CalendarBackend {
public:
    virtual ~CalendarBackend() = default;

    // Where the store is, as the user would look for it (a folder).
    [[nodiscard]] virtual QString location() const = 0;
    [[nodiscard]] virtual CalendarAccess access() const = 0;
    // Makes the store usable when it does not exist yet; true when it is usable.
    virtual bool requestAccess() = 0;

    // The titles of the lists, in the order of a scan, without reading items.
    [[nodiscard]] virtual QStringList listTitles() const = 0;
    // Reads every list. Each scan reports a deleted reminder once.
    virtual CalendarSnapshot scan() = 0;

    // Nothing when the identifier names no reminder (after a fresh look).
    virtual std::optional<ReminderRecord> reminder(const QString &identifier) = 0;
    virtual std::optional<EventRecord> event(const QString &identifier) = 0;

    // Create in the list or calendar of that title (the default one when no list
    // has it); the new identifier, or nothing when it could not be written.
    virtual std::optional<QString> createReminder(const ReminderRecord &reminder) = 0;
    virtual std::optional<QString> createEvent(const EventRecord &event) = 0;
    // Write the reminder's title, completion, priority and due date over the
    // stored item of its identifier, keeping everything else of it.
    virtual CalendarWrite updateReminder(const ReminderRecord &reminder) = 0;
    virtual bool renameEvent(const QString &identifier, const QString &title) = 0;
    virtual bool removeItem(const QString &identifier) = 0;

    // Writes the record of the reminders seen when a change of it is still to
    // be written (an earlier write was refused, a full disk); how that went:
    // written when nothing was left to write.
    virtual CalendarWrite writeRecord() { return {true, false}; }
};
