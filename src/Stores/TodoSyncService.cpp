#include "Stores/TodoSyncService.h"

#include "Foundation/Runtime/BackgroundWork.h"
#include "Foundation/Runtime/Clock.h"
#include "Models/DayKey.h"
#include "Models/StoredJson.h"
#include "Platform/Calendars/VdirCalendarBackend.h"
#include "Platform/Preferences/PreferencesDomain.h"
#include "Services/Todos/TodoReminderMerge.h"
#include "Stores/TodoStore.h"

#include <QDir>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

AuthState toAuthState(CalendarAccess access)
{
    switch (access) {
    case CalendarAccess::notDetermined:
        return AuthState::notDetermined;
    case CalendarAccess::authorized:
        return AuthState::authorized;
    case CalendarAccess::restricted:
        return AuthState::restricted;
    case CalendarAccess::denied:
    case CalendarAccess::notAFolder:
        return AuthState::denied;
    }
    return AuthState::denied;
}

// The folder as the user knows it: the home folder as ~.
QString shownFolder(const QString &folder)
{
    QString shown = QDir::toNativeSeparators(QDir::cleanPath(folder));
    const QString home = QDir::toNativeSeparators(QDir::homePath());
    if (shown.startsWith(home + QDir::separator()))
        shown = QLatin1Char('~') + shown.mid(home.size());
    return shown;
}

// The list of that title, else the default one; empty when there is neither.
QString targetTitle(const CalendarSnapshot &snapshot, const QString &name)
{
    return snapshot.listTitles.contains(name) ? name : snapshot.defaultListTitle;
}

} // namespace

// What a pass writes, decided on the GUI thread from one scan, and what the
// scan changed in the todos.
struct TodoSyncService::Plan {
    qint64 added = 0;   // todos made from reminders
    qint64 updated = 0; // todos changed by their reminders, or linked to one
    qint64 deleted = 0; // todos whose reminders were deleted elsewhere
    bool reminders = false;
    bool calendar = false;
    QList<std::pair<QUuid, ReminderRecord>> newReminders;
    QList<std::pair<QUuid, ReminderRecord>> changedReminders;
    // The unsent todos, with their count of pushes when the plan was made, and
    // those of them whose reminders hold them already.
    QHash<QUuid, quint64> unsent;
    QSet<QUuid> settled;
    QList<std::pair<QUuid, EventRecord>> newEvents;
    QList<std::pair<QString, QString>> renamedEvents; // (identifier, title)
    QList<std::pair<QUuid, QString>> removedEvents;
    // Reminders of todos deleted here, found and to be removed now; and marks
    // with nothing left to remove (deleted elsewhere too).
    QStringList removedReminders;
    QSet<QString> removalsDone;
    qint64 skippedFiles = 0;
};

// What the backend made of the plan, item by item.
struct TodoSyncService::Outcome {
    QList<std::optional<QString>> newReminders;
    QList<CalendarWrite> changedReminders;
    QList<std::optional<QString>> newEvents;
    QList<bool> renamedEvents;
    QList<bool> removedEvents;
    QList<bool> removedReminders;
    // The record of the reminders seen, written after the items.
    CalendarWrite record{true, false};
};

TodoSyncService::TodoSyncService(PreferencesDomain &defaults, QString handlingKey, QString reminderListKey,
                                 QString calendarNameKey, Clock &clock, std::shared_ptr<CalendarBackend> backend,
                                 QObject *parent)
    : QObject(parent), m_defaults(defaults), m_handlingKey(std::move(handlingKey)),
      m_reminderListKey(std::move(reminderListKey)), m_calendarNameKey(std::move(calendarNameKey)), m_clock(clock),
      m_backend(backend ? std::move(backend) : std::make_shared<VdirCalendarBackend>())
{
    const QVariant handling = m_defaults.object(m_handlingKey);
    if (handling.typeId() == QMetaType::QString) {
        if (const auto h = fromRawValue<TodoCompletionHandling>(handling.toString()))
            m_completionHandling = *h;
    }
    const QVariant list = m_defaults.object(m_reminderListKey);
    m_reminderListName = list.typeId() == QMetaType::QString ? list.toString() : QString();
    const QVariant calendar = m_defaults.object(m_calendarNameKey);
    m_calendarTargetName = calendar.typeId() == QMetaType::QString ? calendar.toString() : QString();
    // Sets: each identifier once, however often the file holds it.
    const auto unsent = m_defaults.distinctStrings(kUnsentKey);
    for (const QString &id : unsent ? unsent->distinct : QStringList())
        if (const std::optional<QUuid> uuid = StoredJson::uuidFromText(id))
            m_unsent.insert(*uuid);
    const auto removals = m_defaults.distinctStrings(kRemovalsKey);
    for (const QString &id : removals ? removals->distinct : QStringList())
        if (!id.isEmpty())
            m_removals.insert(id);
    refreshAuthStatus();
    // Changes a former run could not write are still to be written: the user
    // hears of them from the start, not only after the next pass.
    if (!m_unsent.isEmpty() || !m_removals.isEmpty())
        m_writeProblem = problemWithoutAccess();
}

QString TodoSyncService::missingStatus(const QString &folder)
{
    return QStringLiteral(
               "提醒与日历文件夹不存在：%1。它可能在未挂载的磁盘上，或被移走了：请挂载该磁盘或把文件夹放回原处，"
               "再点立即同步。已关联的待办都会保留。")
        .arg(shownFolder(folder));
}

QString TodoSyncService::standInStatus(const QString &folder)
{
    return QStringLiteral("提醒与日历文件夹是空的，不是原来那个：%1。原来的文件夹可能在未挂载的磁盘上，或被移走了："
                          "请挂载该磁盘或把它放回原处，再点立即同步。已关联的待办都会保留。")
        .arg(shownFolder(folder));
}

QString TodoSyncService::notAFolderStatus(const QString &folder)
{
    return QStringLiteral("提醒与日历文件夹的位置上是一个文件，不是文件夹：%1。请把这个文件移走或改名，"
                          "再点立即同步。")
        .arg(shownFolder(folder));
}

QString TodoSyncService::unreadableStatus(const QString &folder)
{
    return QStringLiteral("无法读取提醒与日历文件夹：%1。请让你的用户能读取并进入它（例如 chmod u+rwx），"
                          "再点立即同步。")
        .arg(shownFolder(folder));
}

QString TodoSyncService::folderProblemLabel() const
{
    if (m_access == CalendarAccess::notAFolder)
        return QStringLiteral("不是文件夹");
    if (m_access == CalendarAccess::denied)
        return QStringLiteral("无法读取");
    if (folderMissing())
        return m_standIn ? QStringLiteral("文件夹是空的") : QStringLiteral("文件夹不存在");
    return {};
}

bool TodoSyncService::hasLinks() const
{
    if (!m_unsent.isEmpty() || !m_removals.isEmpty())
        return true;
    if (!m_todoStore)
        return false;
    const QList<TodoItem> &items = m_todoStore->items();
    return std::any_of(items.cbegin(), items.cend(),
                       [](const TodoItem &t) { return t.reminderIdentifier || t.calendarEventIdentifier; });
}

bool TodoSyncService::folderMissing() const
{
    return (m_remindersAuth == AuthState::notDetermined && hasLinks()) || m_standIn;
}

bool TodoSyncService::isStandIn(const CalendarSnapshot &snapshot) const
{
    // A folder this program used keeps its record, and one that holds any
    // reminder or event is a store in use, whatever became of the record: only
    // an empty one, with todos linked to what was in the real one, stands in.
    return hasLinks() && !snapshot.hasRecord && snapshot.reminders.isEmpty() && snapshot.events.isEmpty();
}

TodoSyncService::WriteProblem TodoSyncService::problemWithoutAccess() const
{
    if (m_remindersAuth == AuthState::restricted)
        return WriteProblem::readOnly;
    if (m_standIn)
        return WriteProblem::standIn;
    return folderMissing() ? WriteProblem::missing : WriteProblem::notWritten;
}

TodoSyncService::~TodoSyncService() = default;

void TodoSyncService::setTodoStore(TodoStore *todos)
{
    m_todoStore = todos;
}

void TodoSyncService::refreshAuthStatus()
{
    readAuthStatus();
    if (m_remindersAuth == AuthState::authorized || m_calendarAuth == AuthState::authorized)
        reloadTargets();
}

void TodoSyncService::readAuthStatus()
{
    // One stat of the root: cheap enough for the GUI thread.
    m_access = m_backend->access();
    // A stand-in is found by a pass over a folder that can be read.
    if (m_access != CalendarAccess::authorized)
        m_standIn = false;
    const AuthState state = toAuthState(m_access);
    m_remindersAuth = state;
    m_calendarAuth = state;
    Q_EMIT authChanged();
}

void TodoSyncService::reloadTargets()
{
    BackgroundWork::run(
        this, BackgroundWork::QoS::utility, [backend = m_backend] { return backend->listTitles(); },
        [this](const QStringList &titles) { applyTargets(titles); });
}

void TodoSyncService::applyTargets(QStringList titles)
{
    std::sort(titles.begin(), titles.end());
    if (m_remindersAuth == AuthState::authorized) {
        if (m_availableReminderLists != titles) {
            m_availableReminderLists = titles;
            Q_EMIT targetsChanged();
        }
        if (m_reminderListName.isEmpty() && !titles.isEmpty())
            setReminderListName(titles.first());
    }
    if (m_calendarAuth == AuthState::authorized) {
        if (m_availableCalendars != titles) {
            m_availableCalendars = titles;
            Q_EMIT targetsChanged();
        }
        if (m_calendarTargetName.isEmpty() && !titles.isEmpty())
            setCalendarTargetName(titles.first());
    }
}

void TodoSyncService::requestRemindersAccess(std::function<void(bool)> completion)
{
    requestAccess(std::move(completion));
}

void TodoSyncService::requestCalendarAccess(std::function<void(bool)> completion)
{
    requestAccess(std::move(completion));
}

void TodoSyncService::requestAccess(std::function<void(bool)> completion)
{
    // A missing folder that todos are linked to is not made anew: an empty one
    // in its place would hide the real one when its disk comes back.
    readAuthStatus();
    // Nor is a file or a folder that cannot be read put right by asking: the
    // user hears what is there instead.
    const bool inTheWay = m_access == CalendarAccess::notAFolder || m_access == CalendarAccess::denied;
    if (folderMissing() || inTheWay) {
        m_lastSyncStatus = inTheWay ? withoutAccessStatus()
                                    : (m_standIn ? standInStatus(m_backend->location())
                                                 : missingStatus(m_backend->location()));
        Q_EMIT syncStateChanged();
        // Answered afterwards, as a request is, and also when the service is gone by then.
        if (completion)
            QTimer::singleShot(0, [completion = std::move(completion)] { completion(false); });
        return;
    }
    // The completion runs even when the service is gone by then.
    QPointer<TodoSyncService> self(this);
    BackgroundWork::run(
        BackgroundWork::QoS::userInitiated, [backend = m_backend] { return backend->requestAccess(); },
        [self, completion = std::move(completion)](bool granted) {
            if (self)
                self->refreshAuthStatus();
            if (completion)
                completion(granted);
        });
}

void TodoSyncService::setCompletionHandling(TodoCompletionHandling handling)
{
    if (handling == m_completionHandling)
        return;
    m_completionHandling = handling;
    m_defaults.set(m_handlingKey, rawValue(handling));
    Q_EMIT choicesChanged();
}

void TodoSyncService::setReminderListName(const QString &name)
{
    if (name == m_reminderListName)
        return;
    m_reminderListName = name;
    m_defaults.set(m_reminderListKey, name);
    Q_EMIT choicesChanged();
}

void TodoSyncService::setCalendarTargetName(const QString &name)
{
    if (name == m_calendarTargetName)
        return;
    m_calendarTargetName = name;
    m_defaults.set(m_calendarNameKey, name);
    Q_EMIT choicesChanged();
}

QString TodoSyncService::relativeSyncLabel(const std::optional<QDateTime> &now) const
{
    if (!m_lastSyncAt)
        return m_lastSyncStatus;
    const qint64 ms = m_lastSyncAt->msecsTo(now.value_or(m_clock.now()));
    const qint64 seconds = std::max<qint64>(0, ms / 1000);
    return QStringLiteral("最近同步：%1秒前 · %2").arg(seconds).arg(m_lastSyncStatus);
}

void TodoSyncService::syncOnce(TodoStore &store, std::function<void(SyncResult)> completion)
{
    if (m_isSyncing) {
        if (completion)
            completion(SyncResult{0, 0, m_lastSyncStatus});
        return;
    }
    m_isSyncing = true;
    Q_EMIT syncStateChanged();
    // The pass's own scan brings the list titles: no second scan for them.
    readAuthStatus();
    if (m_remindersAuth != AuthState::authorized && m_calendarAuth != AuthState::authorized) {
        if ((!m_unsent.isEmpty() || !m_removals.isEmpty()) && m_remindersAuth != AuthState::denied)
            setWriteProblem(problemWithoutAccess());
        finishPass(store, Plan{}, Outcome{}, completion);
        return;
    }
    QPointer<TodoStore> storeGuard(&store);
    BackgroundWork::run(
        this, BackgroundWork::QoS::userInitiated, [backend = m_backend] { return backend->scan(); },
        [this, storeGuard, completion](const CalendarSnapshot &snapshot) {
            if (!storeGuard) {
                m_isSyncing = false;
                Q_EMIT syncStateChanged();
                return;
            }
            applyTargets(snapshot.listTitles);
            // An empty folder in place of the real one takes nothing and gives
            // nothing: told as a missing one is, the links and changes wait.
            m_standIn = isStandIn(snapshot);
            if (m_standIn) {
                setWriteProblem(owesFolder() ? WriteProblem::standIn : WriteProblem::none);
                finishPass(*storeGuard, Plan{}, Outcome{}, completion);
                return;
            }
            Plan plan = this->plan(*storeGuard, snapshot);
            // The todos it writes are on the disk first, as for a push.
            whenStored(storeGuard, [this, storeGuard, plan, completion] {
                BackgroundWork::run(
                    this, BackgroundWork::QoS::userInitiated,
                    [backend = m_backend, plan] {
                        Outcome out;
                        for (const auto &[id, reminder] : plan.newReminders)
                            out.newReminders.append(backend->createReminder(reminder));
                        for (const auto &[id, reminder] : plan.changedReminders)
                            out.changedReminders.append(backend->updateReminder(reminder));
                        for (const auto &[id, event] : plan.newEvents)
                            out.newEvents.append(backend->createEvent(event));
                        for (const auto &[identifier, title] : plan.renamedEvents)
                            out.renamedEvents.append(backend->renameEvent(identifier, title));
                        for (const auto &[id, identifier] : plan.removedEvents)
                            out.removedEvents.append(backend->removeItem(identifier));
                        for (const QString &identifier : plan.removedReminders)
                            out.removedReminders.append(backend->removeItem(identifier));
                        if (plan.reminders)
                            out.record = backend->writeRecord();
                        return out;
                    },
                    [this, storeGuard, plan, completion](const Outcome &outcome) {
                        if (!storeGuard) {
                            m_isSyncing = false;
                            Q_EMIT syncStateChanged();
                            return;
                        }
                        finishPass(*storeGuard, plan, outcome, completion);
                    });
            });
        });
}

namespace {

std::optional<TodoItem> linkedTo(const TodoStore &store, const QString &reminderId)
{
    for (const TodoItem &t : store.items()) {
        if (t.reminderIdentifier && *t.reminderIdentifier == reminderId)
            return t;
    }
    return std::nullopt;
}

} // namespace

TodoSyncService::Plan TodoSyncService::plan(TodoStore &store, const CalendarSnapshot &snapshot)
{
    Plan plan;
    plan.reminders = m_remindersAuth == AuthState::authorized;
    plan.calendar = m_calendarAuth == AuthState::authorized;
    plan.skippedFiles = snapshot.skippedFiles;
    const QString calendar = plan.calendar ? targetTitle(snapshot, m_calendarTargetName) : QString();
    {
        // The views see the pass's changes of the list at once, when it ends.
        const TodoStore::Batch batch(store);
        const QSet<QString> cameIn = takeIn(store, snapshot, calendar, plan);
        if (plan.reminders)
            planReminderWrites(store, snapshot, cameIn, plan);
    }
    if (!calendar.isEmpty())
        planEventWrites(store, snapshot, calendar, plan);
    return plan;
}

QSet<QString> TodoSyncService::takeIn(TodoStore &store, const CalendarSnapshot &snapshot, const QString &calendar,
                                      Plan &plan)
{
    // The reminder wins every difference of a linked todo; an open reminder
    // nobody links to becomes a todo, or links an unlinked open todo of the
    // same title and day. What came in this way is not written back in the
    // same pass: the reminder already says it.
    QSet<QString> cameIn;
    if (plan.reminders) {
        for (const QUuid &id : std::as_const(m_unsent))
            plan.unsent.insert(id, m_pushes.value(id));
        for (const ReminderRecord &reminder : snapshot.reminders) {
            if (m_removals.contains(reminder.identifier)) {
                // Its todo was deleted here: removed, never imported back. One a
                // todo links to again is the todo's.
                if (linkedTo(store, reminder.identifier))
                    plan.removalsDone.insert(reminder.identifier);
                else
                    plan.removedReminders.append(reminder.identifier);
                continue;
            }
            if (const std::optional<TodoItem> todo = linkedTo(store, reminder.identifier)) {
                // A change made here that its reminder does not hold yet wins:
                // it is written below, never undone by the older reminder.
                if (plan.unsent.contains(todo->id))
                    continue;
                const auto remote = TodoReminderMerge::snapshot(reminder, todo->dayKey);
                if (const std::optional<TodoItem> merged = TodoReminderMerge::merge(*todo, remote)) {
                    store.replace(*merged);
                    cameIn.insert(reminder.identifier);
                    ++plan.updated;
                }
                continue;
            }
            const auto remote = TodoReminderMerge::snapshot(reminder, store.todayKey());
            if (remote.isCompleted || remote.title.isEmpty())
                continue;
            TodoItem todo;
            todo.title = remote.title;
            todo.dayKey = remote.dayKey;
            todo.scheduleKind = remote.scheduleKind;
            todo.dueMinuteOfDay = remote.dueMinuteOfDay;
            todo.priority = remote.priority;
            todo.createdAt = m_clock.now();
            todo.reminderIdentifier = reminder.identifier;
            const bool added = store.upsertExternal(todo).id == todo.id;
            cameIn.insert(reminder.identifier);
            ++(added ? plan.added : plan.updated);
        }

        // A reminder deleted elsewhere takes its todo along, and the todo's
        // event. One that is only not found (its list gone or unreadable, a
        // file skipped) leaves its todo linked: it is neither deleted nor
        // exported again.
        const QSet<QString> gone(snapshot.goneReminders.cbegin(), snapshot.goneReminders.cend());
        const QSet<QString> stranded(snapshot.strandedReminders.cbegin(), snapshot.strandedReminders.cend());
        QSet<QString> here;
        for (const ReminderRecord &r : snapshot.reminders)
            here.insert(r.identifier);
        for (const QString &identifier : std::as_const(m_removals))
            if (gone.contains(identifier) || stranded.contains(identifier))
                plan.removalsDone.insert(identifier);
        const QList<TodoItem> before = store.items();
        for (const TodoItem &todo : before) {
            if (!todo.reminderIdentifier || !gone.contains(*todo.reminderIdentifier) ||
                here.contains(*todo.reminderIdentifier))
                continue;
            if (todo.calendarEventIdentifier &&
                std::any_of(snapshot.events.cbegin(), snapshot.events.cend(),
                            [&](const EventRecord &e) { return e.identifier == *todo.calendarEventIdentifier; }))
                plan.removedEvents.append({todo.id, *todo.calendarEventIdentifier});
            store.remove(todo.id);
            ++plan.deleted;
        }
    }

    // An event gone from a calendar read whole is forgotten, so that an open
    // todo gets a new one.
    if (!calendar.isEmpty() && snapshot.complete) {
        QSet<QString> events;
        for (const EventRecord &e : snapshot.events)
            events.insert(e.identifier);
        for (TodoItem todo : store.items()) {
            if (todo.scheduleKind == TodoScheduleKind::none || !todo.calendarEventIdentifier ||
                events.contains(*todo.calendarEventIdentifier))
                continue;
            todo.calendarEventIdentifier.reset();
            store.replace(todo);
        }
    }
    return cameIn;
}

void TodoSyncService::planReminderWrites(const TodoStore &store, const CalendarSnapshot &snapshot,
                                         const QSet<QString> &cameIn, Plan &plan) const
{
    QHash<QString, ReminderRecord> byId;
    for (const ReminderRecord &r : snapshot.reminders)
        byId.insert(r.identifier, r);
    // A reminder whose list went away from the same folder has nothing left
    // to take a change or a removal.
    const QSet<QString> stranded(snapshot.strandedReminders.cbegin(), snapshot.strandedReminders.cend());
    const QString target = targetTitle(snapshot, m_reminderListName);
    for (const TodoItem &todo : store.items()) {
        if (todo.reminderIdentifier) {
            const auto it = byId.constFind(*todo.reminderIdentifier);
            if (it == byId.cend()) {
                // Only not found, the reminder may be on a disk not mounted
                // now, and an unsent change waits for it; in a list gone from
                // the same folder it has nothing left to take the change.
                if (plan.unsent.contains(todo.id) && stranded.contains(*todo.reminderIdentifier))
                    plan.settled.insert(todo.id);
                continue;
            }
            if (cameIn.contains(*todo.reminderIdentifier))
                continue;
            const ReminderRecord wanted = TodoReminderMerge::pushed(*it, todo, true);
            if (wanted != *it)
                plan.changedReminders.append({todo.id, wanted});
            else if (plan.unsent.contains(todo.id))
                plan.settled.insert(todo.id);
        } else if (!todo.isDone && !target.isEmpty()) {
            ReminderRecord fresh;
            fresh.listTitle = target;
            fresh.title = todo.title;
            fresh.priority = todo.priority == TodoPriority::important ? 1 : 0;
            fresh.due = TodoReminderMerge::due(todo);
            plan.newReminders.append({todo.id, fresh});
        }
    }
}

void TodoSyncService::planEventWrites(const TodoStore &store, const CalendarSnapshot &snapshot,
                                      const QString &calendar, Plan &plan) const
{
    QHash<QString, EventRecord> events;
    for (const EventRecord &e : snapshot.events)
        events.insert(e.identifier, e);
    for (const TodoItem &todo : store.items()) {
        if (todo.scheduleKind == TodoScheduleKind::none)
            continue;
        if (todo.calendarEventIdentifier) {
            const auto it = events.constFind(*todo.calendarEventIdentifier);
            // Not found in a calendar not read whole: left as it is.
            if (it == events.cend())
                continue;
            if (!todo.isDone) {
                // A kept event of a reopened todo loses its completion mark.
                if (it->title.startsWith(kCheckPrefix))
                    plan.renamedEvents.append({it->identifier, it->title.mid(kCheckPrefix.size())});
                continue;
            }
            if (m_completionHandling == TodoCompletionHandling::keepAndRename) {
                if (!it->title.startsWith(kCheckPrefix))
                    plan.renamedEvents.append(
                        {it->identifier, kCheckPrefix + (it->title.isEmpty() ? todo.title : it->title)});
            } else {
                plan.removedEvents.append({todo.id, it->identifier});
            }
            continue;
        }
        if (todo.isDone)
            continue;
        const std::optional<QDate> day = TodoReminderMerge::date(todo.dayKey);
        if (!day)
            continue;
        EventRecord event;
        event.calendarTitle = calendar;
        event.title = todo.title;
        if (todo.scheduleKind == TodoScheduleKind::allDay) {
            event.allDay = true;
            event.start = QDateTime(*day, QTime(0, 0));
            event.end = QDateTime(day->addDays(1), QTime(0, 0));
        } else {
            const qint64 m = todo.dueMinuteOfDay.value_or(9 * 60);
            event.start = QDateTime(*day, QTime(int(m / 60), int(m % 60)));
            event.end = event.start.addSecs(3600);
        }
        plan.newEvents.append({todo.id, event});
    }
}

void TodoSyncService::finishPass(TodoStore &store, const Plan &plan, const Outcome &outcome,
                                 const std::function<void(SyncResult)> &completion)
{
    qint64 reminders = 0;
    qint64 events = 0;
    qint64 failed = 0;
    // Links are made only to what was written, announced to the views together.
    std::optional<TodoStore::Batch> batch(std::in_place, store);
    auto link = [&store](const QUuid &id, auto change) {
        if (std::optional<TodoItem> todo = store.item(id)) {
            change(*todo);
            store.replace(*todo);
        }
    };
    for (qsizetype i = 0; i < outcome.newReminders.size(); ++i) {
        if (const std::optional<QString> identifier = outcome.newReminders[i]) {
            link(plan.newReminders[i].first, [&](TodoItem &t) { t.reminderIdentifier = identifier; });
            ++reminders;
        } else {
            ++failed;
        }
    }
    QSet<QUuid> settled = plan.settled;
    std::optional<WriteProblem> refused; // why an unsent change was refused
    for (qsizetype i = 0; i < outcome.changedReminders.size(); ++i) {
        const CalendarWrite &write = outcome.changedReminders[i];
        const QUuid &id = plan.changedReminders[i].first;
        if (write) {
            ++reminders;
            settled.insert(id);
        } else {
            ++failed;
            if (plan.unsent.contains(id) && refused != WriteProblem::noSpace)
                refused = failedWrite(write);
        }
    }
    QSet<QString> removed = plan.removalsDone;
    for (qsizetype i = 0; i < outcome.removedReminders.size(); ++i) {
        if (outcome.removedReminders[i]) {
            removed.insert(plan.removedReminders[i]);
            ++reminders;
        } else {
            ++failed;
            if (refused != WriteProblem::noSpace)
                refused = failedWrite({});
        }
    }
    for (qsizetype i = 0; i < outcome.newEvents.size(); ++i) {
        if (const std::optional<QString> identifier = outcome.newEvents[i]) {
            link(plan.newEvents[i].first, [&](TodoItem &t) { t.calendarEventIdentifier = identifier; });
            ++events;
        } else {
            ++failed;
        }
    }
    for (bool ok : outcome.renamedEvents)
        ok ? ++events : ++failed;
    for (qsizetype i = 0; i < outcome.removedEvents.size(); ++i) {
        if (outcome.removedEvents[i]) {
            link(plan.removedEvents[i].first, [](TodoItem &t) { t.calendarEventIdentifier.reset(); });
            ++events;
        } else {
            ++failed;
        }
    }
    batch.reset();

    // Settled are the changes that the reminders hold as the plan saw them,
    // unless the todo was pushed again since: that push settles its own change.
    QSet<QUuid> sent;
    for (const QUuid &id : std::as_const(settled))
        if (plan.unsent.contains(id) && plan.unsent.value(id) == m_pushes.value(id))
            sent.insert(id);
    // A todo deleted meanwhile has nothing left to send.
    for (const QUuid &id : std::as_const(m_unsent))
        if (!store.item(id))
            sent.insert(id);
    // The record of the reminders seen counts as any write: refused, it is
    // told, and written by the next pass that can.
    if (plan.reminders) {
        m_recordOwed = !outcome.record;
        if (m_recordOwed) {
            ++failed;
            if (refused != WriteProblem::noSpace)
                refused = failedWrite(outcome.record);
        }
    }
    markSent(sent);
    markRemoved(removed);
    // The notice stays while anything is owed to the folders, and goes with the last of it.
    if (!owesFolder())
        setWriteProblem(WriteProblem::none);
    else if (refused)
        setWriteProblem(*refused);
    else if (m_writeProblem == WriteProblem::none)
        setWriteProblem(problemWithoutAccess());

    const qint64 imported = plan.added + plan.updated + plan.deleted;
    const qint64 exported = reminders + events;
    const QString message =
        plan.reminders || plan.calendar ? passStatus(plan, reminders, events, failed) : withoutAccessStatus();
    m_lastSyncStatus = message;
    m_lastSyncAt = m_clock.now();
    m_isSyncing = false;
    Q_EMIT syncStateChanged();
    if (completion)
        completion(SyncResult{imported, exported, message});
}

QString TodoSyncService::passStatus(const Plan &plan, qint64 reminders, qint64 events, qint64 failed) const
{
    // What the pass did, in the todos' terms first; counts of nothing are left out.
    QStringList parts;
    const auto count = [&parts](const char *what, qint64 n) {
        if (n > 0)
            parts.append(QStringLiteral("%1 %2").arg(QString::fromUtf8(what)).arg(n));
    };
    count("新增待办", plan.added);
    count("更新待办", plan.updated);
    count("删除待办", plan.deleted);
    count("写入提醒事项", reminders);
    count("写入日历", events);
    count("失败", failed);
    count("跳过无法读取的日历文件", plan.skippedFiles);
    // Never "nothing changed" while changes made here wait for the folders.
    count("尚未写入的改动", owedChanges());
    if (parts.isEmpty())
        parts.append(QStringLiteral("没有改动"));
    if (!plan.reminders)
        parts.append(QStringLiteral("提醒未授权"));
    if (!plan.calendar)
        parts.append(QStringLiteral("日历未授权"));
    return parts.join(QStringLiteral(" · "));
}

QString TodoSyncService::withoutAccessStatus() const
{
    const QString folder = m_backend->location();
    if (m_standIn)
        return standInStatus(folder);
    switch (m_access) {
    case CalendarAccess::restricted:
        return kReadOnlyStatus;
    case CalendarAccess::notAFolder:
        return notAFolderStatus(folder);
    case CalendarAccess::denied:
        return unreadableStatus(folder);
    case CalendarAccess::notDetermined:
    case CalendarAccess::authorized:
        break;
    }
    if (folderMissing())
        return missingStatus(folder);
    return QStringLiteral("请先允许访问提醒事项或日历，再点立即同步");
}

void TodoSyncService::pushReminderMirror(const TodoItem &todo)
{
    if (!todo.reminderIdentifier) {
        Q_EMIT mirrorFinished();
        return;
    }
    // Unsent until the reminder holds it, whatever the access; marked first, so
    // that a pass that reads the reminder before this write lands keeps the
    // change.
    markUnsent(todo.id);
    const quint64 push = ++m_pushCount;
    m_pushes.insert(todo.id, push);
    if (m_remindersAuth != AuthState::authorized)
        refreshAuthStatus(); // the folders may take writes again
    if (m_remindersAuth != AuthState::authorized) {
        // Written by the first pass that can.
        setWriteProblem(problemWithoutAccess());
        Q_EMIT mirrorFinished();
        return;
    }
    runMirror(
        [backend = m_backend, todo]() -> std::optional<CalendarWrite> {
            const std::optional<ReminderRecord> reminder = backend->reminder(*todo.reminderIdentifier);
            if (!reminder)
                return std::nullopt;
            return backend->updateReminder(TodoReminderMerge::pushed(*reminder, todo, false));
        },
        [this, id = todo.id, push](std::optional<CalendarWrite> write) {
            // Its reminder found: the real folder is back in place of an empty one.
            if (write && m_standIn) {
                m_standIn = false;
                Q_EMIT authChanged();
            }
            if (!m_unsent.contains(id))
                return;
            // No reminder found (gone, its list unreadable or out of reach now):
            // the change stays unsent, told as such, and the next pass finds out.
            if (!write) {
                setWriteProblem(problemWithoutAccess());
                return;
            }
            if (!*write) {
                setWriteProblem(failedWrite(*write));
                return;
            }
            // A pass under way may have read the reminder before this landed:
            // it settles the change itself.
            if (m_pushes.value(id) == push && !m_isSyncing)
                markSent({id});
        },
        true);
}

void TodoSyncService::removeLinkedReminder(const TodoItem &todo)
{
    if (!todo.reminderIdentifier) {
        Q_EMIT mirrorFinished();
        return;
    }
    // Marked first, so that no pass imports the reminder back meanwhile, and
    // kept until it is removed: a refused removal is carried out later.
    const QString identifier = *todo.reminderIdentifier;
    if (!m_removals.contains(identifier)) {
        m_removals.insert(identifier);
        storeRemovals();
    }
    if (m_remindersAuth != AuthState::authorized)
        refreshAuthStatus(); // the folders may take writes again
    if (m_remindersAuth != AuthState::authorized) {
        setWriteProblem(problemWithoutAccess());
        Q_EMIT mirrorFinished();
        return;
    }
    runMirror(
        [backend = m_backend, identifier]() -> std::optional<CalendarWrite> {
            if (backend->reminder(identifier))
                return CalendarWrite{backend->removeItem(identifier), false};
            return std::nullopt;
        },
        [this, identifier](std::optional<CalendarWrite> write) {
            // Not found (gone, or its list out of reach now): still marked, told,
            // and the next pass finds out.
            if (!write) {
                if (m_removals.contains(identifier))
                    setWriteProblem(problemWithoutAccess());
                return;
            }
            if (*write)
                markRemoved({identifier});
            else
                setWriteProblem(failedWrite(*write));
        },
        false);
}

void TodoSyncService::runMirror(std::function<std::optional<CalendarWrite>()> work,
                                std::function<void(std::optional<CalendarWrite>)> done, bool afterStored)
{
    m_mirrorJobs.append({std::move(work), std::move(done), afterStored});
    if (!m_mirrorRunning)
        startNextMirror();
}

void TodoSyncService::startNextMirror()
{
    if (m_mirrorJobs.isEmpty()) {
        m_mirrorRunning = false;
        return;
    }
    m_mirrorRunning = true;
    MirrorJob job = m_mirrorJobs.takeFirst();
    auto write = [this, work = std::move(job.work), done = std::move(job.done)]() mutable {
        BackgroundWork::run(this, BackgroundWork::QoS::userInitiated, std::move(work),
                            [this, done = std::move(done)](std::optional<CalendarWrite> written) {
                                done(written);
                                Q_EMIT mirrorFinished();
                                startNextMirror();
                            });
    };
    if (job.afterStored)
        whenStored(m_todoStore, std::move(write));
    else
        write();
}

void TodoSyncService::whenStored(TodoStore *store, std::function<void()> then)
{
    // Written or not, the write goes ahead: held back, the change would be lost
    // with the program all the same, and the reminder may keep it.
    auto writePreferences = [this, then = std::move(then)]() mutable {
        m_defaults.whenWritten(this, [then = std::move(then)](bool) { then(); });
    };
    if (!store || store->storedGeneration() >= store->generation()) {
        writePreferences();
        return;
    }
    // The store hands its list to the preferences within a few turns.
    struct Wait {
        QMetaObject::Connection stored;
        QMetaObject::Connection gone;
        std::function<void()> go;
    };
    auto wait = std::make_shared<Wait>();
    wait->go = std::move(writePreferences);
    const auto proceed = [wait] {
        QObject::disconnect(wait->stored);
        QObject::disconnect(wait->gone);
        if (auto go = std::exchange(wait->go, {}))
            go();
    };
    const quint64 wanted = store->generation();
    wait->stored = connect(store, &TodoStore::stored, this, [proceed, wanted](quint64 generation) {
        if (generation >= wanted)
            proceed();
    });
    wait->gone = connect(store, &QObject::destroyed, this, proceed);
}

void TodoSyncService::markUnsent(const QUuid &id)
{
    if (m_unsent.contains(id))
        return;
    m_unsent.insert(id);
    storeUnsent();
}

void TodoSyncService::markSent(const QSet<QUuid> &ids)
{
    const qsizetype before = m_unsent.size();
    for (const QUuid &id : ids) {
        m_unsent.remove(id);
        m_pushes.remove(id);
    }
    if (m_unsent.size() == before)
        return;
    storeUnsent();
    if (!owesFolder())
        setWriteProblem(WriteProblem::none);
}

void TodoSyncService::markRemoved(const QSet<QString> &identifiers)
{
    const qsizetype before = m_removals.size();
    for (const QString &identifier : identifiers)
        m_removals.remove(identifier);
    if (m_removals.size() == before)
        return;
    storeRemovals();
    if (!owesFolder())
        setWriteProblem(WriteProblem::none);
}

void TodoSyncService::storeRemovals()
{
    if (m_removals.isEmpty()) {
        m_defaults.remove(kRemovalsKey);
        return;
    }
    QStringList identifiers(m_removals.cbegin(), m_removals.cend());
    identifiers.sort();
    m_defaults.set(kRemovalsKey, identifiers);
}

void TodoSyncService::storeUnsent()
{
    if (m_unsent.isEmpty()) {
        m_defaults.remove(kUnsentKey);
        return;
    }
    QStringList ids;
    for (const QUuid &id : std::as_const(m_unsent))
        ids.append(StoredJson::uuidText(id));
    ids.sort();
    m_defaults.set(kUnsentKey, ids);
}

void TodoSyncService::setWriteProblem(WriteProblem problem)
{
    if (problem == m_writeProblem)
        return;
    m_writeProblem = problem;
    Q_EMIT writeProblemChanged();
}

TodoSyncService::WriteProblem TodoSyncService::failedWrite(const CalendarWrite &write) const
{
    if (write.noSpace)
        return WriteProblem::noSpace;
    // One stat of the root, as for the access state.
    switch (m_backend->access()) {
    case CalendarAccess::restricted:
        return WriteProblem::readOnly;
    case CalendarAccess::notDetermined:
        return hasLinks() ? WriteProblem::missing : WriteProblem::notWritten;
    case CalendarAccess::authorized:
    case CalendarAccess::denied:
    case CalendarAccess::notAFolder:
        break;
    }
    return WriteProblem::notWritten;
}

QString TodoSyncService::writeProblem() const
{
    switch (m_writeProblem) {
    case WriteProblem::none:
        return {};
    case WriteProblem::noSpace:
        return QStringLiteral("待办未能写入提醒事项：磁盘已满，请清理磁盘空间后再同步");
    case WriteProblem::readOnly:
        return QStringLiteral("待办未能写入提醒事项：提醒与日历文件夹只读，请让它可写后再同步");
    case WriteProblem::missing:
        // Short enough for the pill; the sync status names the folder.
        return QStringLiteral("待办未能写入提醒事项：提醒与日历文件夹不存在，请挂载或放回后再同步");
    case WriteProblem::standIn:
        return QStringLiteral("待办未能写入提醒事项：提醒与日历文件夹是空的，请挂载或放回后再同步");
    case WriteProblem::notWritten:
        break;
    }
    return QStringLiteral("待办未能写入提醒事项：请检查提醒与日历文件夹能否写入，再同步");
}
