/*
 * Puts the app state's sync service into a form the settings sheet can bind to. Reads go straight
 * to the service and fall back to neutral values when there is none, while the choices are handed
 * to its setters, and its signals come back as one general change signal. The status line is the
 * exception: its age is measured against a stored time, which a one-second timer moves on while
 * the sheet is shown.
 */
#include "Views/Todo/TodoSyncSheetModel.h"

#include "Foundation/Runtime/Clock.h"
#include "Stores/TodoStore.h"
#include "Stores/TodoSyncService.h"

TodoSyncSheetModel::TodoSyncSheetModel(QObject *parent) : QObject(parent)
{
    // The status line has its own notify signal so that a tick re-reads that text alone. This link
    // makes a service change refresh it too.
    connect(this, &TodoSyncSheetModel::changed, this, &TodoSyncSheetModel::statusLineChanged);
}

TodoSyncService *TodoSyncSheetModel::sync() const
{
    return m_appState ? m_appState->todoSync() : nullptr;
}

QDateTime TodoSyncSheetModel::now() const
{
    return m_appState ? m_appState->clock().now() : QDateTime::currentDateTime();
}

void TodoSyncSheetModel::setAppState(AppState *appState)
{
    if (m_appState == appState)
        return;
    // The old service may live on, so its links are cut first; otherwise its signals would still
    // refresh a sheet that shows another service.
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_appState = appState;
    // Read after the new state is stored, because the time comes from that state's clock.
    m_statusTick = now();
    if (TodoSyncService *s = sync()) {
        // The signals can share one loop because their pointers have the same type.
        for (auto signal :
             {&TodoSyncService::authChanged, &TodoSyncService::syncStateChanged, &TodoSyncService::targetsChanged,
              &TodoSyncService::choicesChanged, &TodoSyncService::writeProblemChanged})
            m_connections.append(connect(s, signal, this, &TodoSyncSheetModel::changed));
    }
    Q_EMIT appStateChanged();
    Q_EMIT changed();
}

QString TodoSyncSheetModel::statusLine() const
{
    // The age is taken from the stored tick, not from the present moment, so the text stays put
    // between ticks unless the service's own data changes.
    return sync() ? sync()->relativeSyncLabel(m_statusTick) : QString();
}

QString TodoSyncSheetModel::writeProblem() const
{
    return sync() ? sync()->writeProblem() : QString();
}

QString TodoSyncSheetModel::remindersAuthLabel() const
{
    // A folder problem outranks the access state: its label is shown even when access is
    // authorized. Without a service the label is that of an undetermined state.
    if (const QString problem = sync() ? sync()->folderProblemLabel() : QString(); !problem.isEmpty())
        return problem;
    return authStateLabel(sync() ? sync()->remindersAuth() : AuthState::notDetermined);
}

bool TodoSyncSheetModel::remindersAuthorized() const
{
    // An empty folder in place of the real one is no access granted.
    return sync() && sync()->remindersAuth() == AuthState::authorized && !sync()->folderMissing();
}

QString TodoSyncSheetModel::calendarAuthLabel() const
{
    if (const QString problem = sync() ? sync()->folderProblemLabel() : QString(); !problem.isEmpty())
        return problem;
    return authStateLabel(sync() ? sync()->calendarAuth() : AuthState::notDetermined);
}

bool TodoSyncSheetModel::calendarAuthorized() const
{
    // The same folder rule as for reminders: authorized access with a missing folder counts as no
    // access.
    return sync() && sync()->calendarAuth() == AuthState::authorized && !sync()->folderMissing();
}

bool TodoSyncSheetModel::isSyncing() const
{
    return sync() && sync()->isSyncing();
}

QStringList TodoSyncSheetModel::reminderLists() const
{
    return sync() ? sync()->availableReminderLists() : QStringList();
}

QStringList TodoSyncSheetModel::calendars() const
{
    return sync() ? sync()->availableCalendars() : QStringList();
}

QString TodoSyncSheetModel::reminderListName() const
{
    return sync() ? sync()->reminderListName() : QString();
}

QString TodoSyncSheetModel::calendarTargetName() const
{
    return sync() ? sync()->calendarTargetName() : QString();
}

QVariantList TodoSyncSheetModel::handlings() const
{
    // Without a service the event-removing rule is shown as selected, so the sheet still has one
    // current choice.
    const TodoCompletionHandling current = sync() ? sync()->completionHandling() : TodoCompletionHandling::removeEvent;
    QVariantList out;
    for (const TodoCompletionHandlingRow &row : kTodoCompletionHandlingRows)
        out.append(QVariantMap{{QStringLiteral("raw"), QString::fromUtf8(row.raw)},
                               {QStringLiteral("title"), QString::fromUtf8(row.title)},
                               {QStringLiteral("subtitle"), QString::fromUtf8(row.subtitle)},
                               {QStringLiteral("selected"), row.value == current}});
    return out;
}

void TodoSyncSheetModel::appear()
{
    // Set before the tick below, which schedules a successor only while the sheet is shown.
    m_shown = true;
    if (TodoSyncService *s = sync())
        s->refreshAuthStatus();
    tick();
    Q_EMIT changed();
}

void TodoSyncSheetModel::disappear()
{
    m_shown = false;
    if (m_nextTick)
        m_nextTick->cancel();
}

// Called on opening, by its own timer and when a sync pass ends.
void TodoSyncSheetModel::tick()
{
    m_statusTick = now();
    Q_EMIT statusLineChanged();
    // A finished pass can call this while a timer is still waiting. Cancelling that one keeps a
    // single chain; otherwise each pass would add another update per second.
    if (m_nextTick)
        m_nextTick->cancel();
    if (m_shown && m_appState && sync() && sync()->lastSyncAt())
        m_nextTick = m_appState->clock().schedule(std::chrono::seconds(1), this, [this] { tick(); });
}

void TodoSyncSheetModel::requestRemindersAccess()
{
    if (TodoSyncService *s = sync())
        s->requestRemindersAccess();
}

void TodoSyncSheetModel::requestCalendarAccess()
{
    if (TodoSyncService *s = sync())
        s->requestCalendarAccess();
}

void TodoSyncSheetModel::chooseReminderList(const QString &name)
{
    if (TodoSyncService *s = sync())
        s->setReminderListName(name);
}

void TodoSyncSheetModel::chooseCalendar(const QString &name)
{
    if (TodoSyncService *s = sync())
        s->setCalendarTargetName(name);
}

void TodoSyncSheetModel::chooseHandling(const QString &raw)
{
    // A raw name that matches no rule is ignored and the current rule stays.
    if (TodoSyncService *s = sync())
        if (const std::optional<TodoCompletionHandling> handling = fromRawValue<TodoCompletionHandling>(raw))
            s->setCompletionHandling(*handling);
}

void TodoSyncSheetModel::syncNow()
{
    TodoSyncService *s = sync();
    // A non-null service implies a non-null app state, so only the store needs its own check
    // before it is dereferenced below.
    if (!s || !m_appState->todos())
        return;
    // The callback holds a guarded pointer, so a pass that ends after this model is destroyed does
    // nothing here. Otherwise it ticks, which starts the age after a first pass; with the sheet
    // closed, the tick schedules no successor.
    QPointer<TodoSyncSheetModel> self(this);
    s->syncOnce(*m_appState->todos(), [self](const SyncResult &) {
        if (self)
            self->tick();
    });
}
