#pragma once

#include "Models/EnumTable.h"
#include "Models/TodoCompletionHandling.h"
#include "Models/TodoItem.h"
#include "Platform/Calendars/CalendarBackend.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QUuid>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class Clock;
class PreferencesDomain;
class TodoStore;

enum class AuthState { notDetermined, denied, authorized, restricted };

struct AuthStateRow {
    AuthState value;
    const char *raw;
    const char *label;
};

inline constexpr std::array<AuthStateRow, 4> kAuthStateRows{{
    {AuthState::notDetermined, "notDetermined", "尚未授权"},
    {AuthState::denied, "denied", "已拒绝"},
    {AuthState::authorized, "authorized", "已授权"},
    {AuthState::restricted, "restricted", "受限制"},
}};

template <> struct EnumTraits<AuthState> {
    static constexpr const auto &rows = kAuthStateRows;
};

inline QString authStateLabel(AuthState state)
{
    return QString::fromUtf8(enumRow(state).label);
}

struct SyncResult {
    qint64 imported = 0; // todos added, changed or deleted from the reminders
    qint64 exported = 0; // reminders and events written
    QString message;

    bool operator==(const SyncResult &) const = default;
};

// Where the todos meet the user's reminder lists and calendars: two-way sync
// with the reminders, one-way export of scheduled todos to one calendar, and the
// mirror of a single todo onto its reminder between passes. It works only when
// asked; the link between a todo and its reminder or event is kept in the todo.
//
// The GUI thread reads and changes the todos; every disk access of the backend
// (scans, writes) runs off it. A pass scans, decides on the GUI thread what to
// write, writes, and only then links the todos to what was written, so a failed
// write leaves no link behind.
//
// A change made here to a linked todo is "unsent" from the moment it is pushed
// until its reminder holds it (kept in the preferences, across restarts), also
// when the folders cannot be written at all then (read-only). A pass does not
// let the reminder of an unsent todo overwrite it: it writes the todo to the
// reminder instead, and only a write that landed clears the mark. So a write the
// disk refused (full, read-only) never turns into the stale reminder undoing the
// user's change; writeProblem tells the user meanwhile, from the start on when
// stored marks are found.
//
// A linked todo deleted here whose reminder could not be removed then (read-
// only folders, no access) leaves a "to remove" mark on the reminder, kept in
// the preferences: the reminder is never imported back as a todo, and the first
// pass that can write removes it; writeProblem tells the user meanwhile, as for
// an unsent change.
//
// The calendar folder missing while todos are linked (a disk not mounted, a
// folder moved away) is told as missing, not as a question of access, and
// access does not make a new one then: the links and marks wait for it to come
// back, and nothing is deleted for want of it. So is an empty folder or mount
// point in its place (no reminder, no event, no record of the reminders seen
// in it): nothing is written into it. A
// file, or a folder that cannot be read, in its place is told as what it is.
//
// The changes still owed to the folders (owedChanges(), and a record of the
// reminders seen that the disk refused) are what the notice and the status
// read: the notice stays until the last of them is written, and no pass says
// "没有改动" while any waits.
//
// A reminder never takes a change before the todos and the marks that hold it
// are on the disk: a program killed in between would otherwise leave a reminder
// newer than the stored todo, which the next pass, finding the todo unsent,
// would overwrite with the older one.
class TodoSyncService : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString remindersAuth READ remindersAuthRaw NOTIFY authChanged)
    Q_PROPERTY(QString calendarAuth READ calendarAuthRaw NOTIFY authChanged)
    Q_PROPERTY(QString lastSyncStatus READ lastSyncStatus NOTIFY syncStateChanged)
    Q_PROPERTY(bool isSyncing READ isSyncing NOTIFY syncStateChanged)
    Q_PROPERTY(QStringList availableReminderLists READ availableReminderLists NOTIFY targetsChanged)
    Q_PROPERTY(QStringList availableCalendars READ availableCalendars NOTIFY targetsChanged)
    Q_PROPERTY(QString reminderListName READ reminderListName WRITE setReminderListName NOTIFY choicesChanged)
    Q_PROPERTY(QString calendarTargetName READ calendarTargetName WRITE setCalendarTargetName NOTIFY choicesChanged)
    Q_PROPERTY(QString writeProblem READ writeProblem NOTIFY writeProblemChanged)

public:
    static inline const QString kHandlingKey = QStringLiteral("tulnar.todo.completionHandling");
    static inline const QString kReminderListKey = QStringLiteral("tulnar.todo.reminderList");
    static inline const QString kCalendarNameKey = QStringLiteral("tulnar.todo.calendarName");
    static inline const QString kNeverSynced = QStringLiteral("最近同步：尚未同步");
    static inline const QString kCheckPrefix = QStringLiteral("✓ ");
    // The status of a pass while the folders can be read but not written.
    static inline const QString kReadOnlyStatus =
        QStringLiteral("提醒与日历文件夹只读，无法写入：请检查该文件夹的权限或磁盘挂载，让它可写后再点立即同步");
    // The todos whose changes made here have not reached their reminders yet.
    static inline const QString kUnsentKey = QStringLiteral("tulnar.todo.unsentReminderChanges");
    // The reminders of todos deleted here that are still to be removed.
    static inline const QString kRemovalsKey = QStringLiteral("tulnar.todo.unsentReminderRemovals");
    // The status while the folders are missing and todos are linked to what was in them.
    [[nodiscard]] static QString missingStatus(const QString &folder);
    // The status while an empty folder (an empty mount point) stands in their place.
    [[nodiscard]] static QString standInStatus(const QString &folder);
    // The status while a file, or anything but a folder, stands in their place.
    [[nodiscard]] static QString notAFolderStatus(const QString &folder);
    // The status while the folder is there but cannot be read.
    [[nodiscard]] static QString unreadableStatus(const QString &folder);

    // A null backend stands for the user's calendar folders.
    TodoSyncService(PreferencesDomain &defaults, QString handlingKey, QString reminderListKey, QString calendarNameKey,
                    Clock &clock, std::shared_ptr<CalendarBackend> backend = nullptr, QObject *parent = nullptr);
    ~TodoSyncService() override;

    // The store whose todos the mirror pushes carry: a push is written to its
    // reminder once the store has the change in the preferences, on the disk.
    void setTodoStore(TodoStore *todos);

    [[nodiscard]] AuthState remindersAuth() const { return m_remindersAuth; }
    [[nodiscard]] AuthState calendarAuth() const { return m_calendarAuth; }
    [[nodiscard]] QString remindersAuthRaw() const { return rawValue(m_remindersAuth); }
    [[nodiscard]] QString calendarAuthRaw() const { return rawValue(m_calendarAuth); }
    [[nodiscard]] QString lastSyncStatus() const { return m_lastSyncStatus; }
    [[nodiscard]] std::optional<QDateTime> lastSyncAt() const { return m_lastSyncAt; }
    [[nodiscard]] bool isSyncing() const { return m_isSyncing; }
    [[nodiscard]] TodoCompletionHandling completionHandling() const { return m_completionHandling; }
    [[nodiscard]] QString reminderListName() const { return m_reminderListName; }
    [[nodiscard]] QString calendarTargetName() const { return m_calendarTargetName; }
    [[nodiscard]] QStringList availableReminderLists() const { return m_availableReminderLists; }
    [[nodiscard]] QStringList availableCalendars() const { return m_availableCalendars; }
    // Empty while every change made here that was written reached its reminder;
    // else that a change could not be written, and what the user can do.
    [[nodiscard]] QString writeProblem() const;
    // The todos changed here whose reminders do not hold the change yet.
    [[nodiscard]] QSet<QUuid> unsentChanges() const { return m_unsent; }
    // The changes made here still owed to the folders: unsent todo changes and
    // reminders still to remove. The status and the notice tell them until the
    // folders hold them.
    [[nodiscard]] qsizetype owedChanges() const { return m_unsent.size() + m_removals.size(); }

    // The folders absent while todos are linked to what was in them (told as
    // missing, not as a question of access); also an empty folder found in
    // their place by the last pass (standIn()).
    [[nodiscard]] bool folderMissing() const;
    // The last pass found an empty folder in their place, while todos are
    // linked: no reminder, no event, no record of the reminders seen (an empty
    // folder or mount point, the real one not mounted).
    [[nodiscard]] bool standIn() const { return m_standIn; }
    // Something stands where the folder belongs that is not one, or that cannot
    // be read: what is there, for the sync sheet; empty otherwise.
    [[nodiscard]] QString folderProblemLabel() const;

    // Re-reads both access states and, when either is granted, the list titles
    // (in the background).
    void refreshAuthStatus();
    // The completion gets whether access is granted, on the GUI thread.
    void requestRemindersAccess(std::function<void(bool)> completion = {});
    void requestCalendarAccess(std::function<void(bool)> completion = {});

    void setCompletionHandling(TodoCompletionHandling handling);
    void setReminderListName(const QString &name);
    void setCalendarTargetName(const QString &name);

    // "最近同步：N秒前 · " + what the last pass did, or the status alone before
    // any pass.
    [[nodiscard]] QString relativeSyncLabel(const std::optional<QDateTime> &now = std::nullopt) const;

    // One pass; the completion runs on the GUI thread when it is over (at once
    // when a pass is already running).
    void syncOnce(TodoStore &store, std::function<void(SyncResult)> completion = {});

    // Between passes: write a linked todo onto its reminder, or remove the
    // reminder of a todo about to be deleted. One at a time, in call order. A
    // push that does not land, or that cannot be written without access, leaves
    // the todo unsent and sets writeProblem; a removal likewise leaves the
    // reminder marked to remove.
    void pushReminderMirror(const TodoItem &todo);
    void removeLinkedReminder(const TodoItem &todo);

Q_SIGNALS:
    void authChanged();
    void syncStateChanged();
    void targetsChanged();
    void choicesChanged();
    // A mirror write is over (for callers that wait on it).
    void mirrorFinished();
    void writeProblemChanged();

private:
    struct Plan;
    struct Outcome;
    enum class WriteProblem { none, notWritten, noSpace, readOnly, missing, standIn };
    void readAuthStatus();
    void reloadTargets();
    void applyTargets(QStringList titles);
    void requestAccess(std::function<void(bool)> completion);
    // A pass's plan from one scan: first the todos take in what the folders say
    // (takeIn, the only step that changes them), then the writes are decided
    // from the todos as they stand (planReminderWrites, planEventWrites).
    [[nodiscard]] Plan plan(TodoStore &store, const CalendarSnapshot &snapshot);
    // Merges and imports reminders, deletes the todos of reminders deleted
    // elsewhere, forgets events gone; the reminders that came in.
    QSet<QString> takeIn(TodoStore &store, const CalendarSnapshot &snapshot, const QString &calendar, Plan &plan);
    void planReminderWrites(const TodoStore &store, const CalendarSnapshot &snapshot, const QSet<QString> &cameIn,
                            Plan &plan) const;
    void planEventWrites(const TodoStore &store, const CalendarSnapshot &snapshot, const QString &calendar,
                         Plan &plan) const;
    void finishPass(TodoStore &store, const Plan &plan, const Outcome &outcome,
                    const std::function<void(SyncResult)> &completion);
    // Mirror writes, one after the other: a later change of a todo never lands
    // before an earlier one.
    void runMirror(std::function<std::optional<CalendarWrite>()> work,
                   std::function<void(std::optional<CalendarWrite>)> done, bool afterStored);
    void startNextMirror();
    // Calls `then` once the todos of `store` as they stand now, and all else set
    // in the preferences so far, are on the disk (or could not be written).
    void whenStored(TodoStore *store, std::function<void()> then);
    void markUnsent(const QUuid &id);
    void markSent(const QSet<QUuid> &ids);
    void storeUnsent();
    void markRemoved(const QSet<QString> &identifiers);
    void storeRemovals();
    // Whether anything here is linked to the folders, or waits to be written to them.
    [[nodiscard]] bool hasLinks() const;
    // Whether the scanned folder stands in for the one the todos are linked to.
    [[nodiscard]] bool isStandIn(const CalendarSnapshot &snapshot) const;
    // Whether anything is still to be written to the folders: owed changes, or
    // the record of the reminders seen.
    [[nodiscard]] bool owesFolder() const { return owedChanges() > 0 || m_recordOwed; }
    // The status of a pass that could neither read nor write the folders.
    [[nodiscard]] QString withoutAccessStatus() const;
    // The status of a pass that ran: what it did, and what is still owed.
    [[nodiscard]] QString passStatus(const Plan &plan, qint64 reminders, qint64 events, qint64 failed) const;
    // Why a write cannot be made now, from the access state.
    [[nodiscard]] WriteProblem problemWithoutAccess() const;
    void setWriteProblem(WriteProblem problem);
    // Why a write that did not land failed, as far as the folders tell.
    [[nodiscard]] WriteProblem failedWrite(const CalendarWrite &write) const;

    PreferencesDomain &m_defaults;
    QString m_handlingKey;
    QString m_reminderListKey;
    QString m_calendarNameKey;
    Clock &m_clock;
    std::shared_ptr<CalendarBackend> m_backend;
    QPointer<TodoStore> m_todoStore;

    CalendarAccess m_access = CalendarAccess::notDetermined;
    AuthState m_remindersAuth = AuthState::notDetermined;
    AuthState m_calendarAuth = AuthState::notDetermined;
    QString m_lastSyncStatus = kNeverSynced;
    std::optional<QDateTime> m_lastSyncAt;
    bool m_isSyncing = false;
    TodoCompletionHandling m_completionHandling = TodoCompletionHandling::removeEvent;
    QString m_reminderListName;
    QString m_calendarTargetName;
    QStringList m_availableReminderLists;
    QStringList m_availableCalendars;

    QSet<QUuid> m_unsent;
    QSet<QString> m_removals; // reminder identifiers
    // Per unsent todo, the number of its last mirror push (pushes are numbered
    // from 1): a write settles only the change it carried, never a later one.
    QHash<QUuid, quint64> m_pushes;
    quint64 m_pushCount = 0;
    // Set while unsent changes could not be written, with why.
    WriteProblem m_writeProblem = WriteProblem::none;
    bool m_standIn = false;    // found by the last pass
    bool m_recordOwed = false; // the record of the reminders seen was refused by the last pass
    struct MirrorJob {
        std::function<std::optional<CalendarWrite>()> work;
        std::function<void(std::optional<CalendarWrite>)> done;
        bool afterStored = false; // starts once the todos are stored
    };
    QList<MirrorJob> m_mirrorJobs;
    bool m_mirrorRunning = false;
};
