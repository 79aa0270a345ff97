#pragma once

#include "Stores/AppState.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

class ScheduledWork;
class TodoSyncService;

// The sync settings sheet over the app state's sync service: access states,
// targets, the completion rule and the one button that runs a sync pass. The
// status line's age moves on once a second while the sheet is shown after a
// pass; before any pass its text never changes, and nothing ticks.
class TodoSyncSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppState *appState READ appState WRITE setAppState NOTIFY appStateChanged)
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY statusLineChanged)
    // Changes made here that their reminders could not take, and what to do; empty when none.
    Q_PROPERTY(QString writeProblem READ writeProblem NOTIFY changed)
    Q_PROPERTY(QString remindersAuthLabel READ remindersAuthLabel NOTIFY changed)
    Q_PROPERTY(bool remindersAuthorized READ remindersAuthorized NOTIFY changed)
    Q_PROPERTY(QString calendarAuthLabel READ calendarAuthLabel NOTIFY changed)
    Q_PROPERTY(bool calendarAuthorized READ calendarAuthorized NOTIFY changed)
    Q_PROPERTY(bool isSyncing READ isSyncing NOTIFY changed)
    Q_PROPERTY(QStringList reminderLists READ reminderLists NOTIFY changed)
    Q_PROPERTY(QStringList calendars READ calendars NOTIFY changed)
    Q_PROPERTY(QString reminderListName READ reminderListName NOTIFY changed)
    Q_PROPERTY(QString calendarTargetName READ calendarTargetName NOTIFY changed)
    // {raw, title, subtitle, selected} per completion rule, in order.
    Q_PROPERTY(QVariantList handlings READ handlings NOTIFY changed)

public:
    explicit TodoSyncSheetModel(QObject *parent = nullptr);

    [[nodiscard]] AppState *appState() const { return m_appState; }
    void setAppState(AppState *appState);

    [[nodiscard]] QString statusLine() const;
    [[nodiscard]] QString writeProblem() const;
    [[nodiscard]] QString remindersAuthLabel() const;
    [[nodiscard]] bool remindersAuthorized() const;
    [[nodiscard]] QString calendarAuthLabel() const;
    [[nodiscard]] bool calendarAuthorized() const;
    [[nodiscard]] bool isSyncing() const;
    [[nodiscard]] QStringList reminderLists() const;
    [[nodiscard]] QStringList calendars() const;
    [[nodiscard]] QString reminderListName() const;
    [[nodiscard]] QString calendarTargetName() const;
    [[nodiscard]] QVariantList handlings() const;

    // The sheet opened: re-read the access states and start the status line's age.
    Q_INVOKABLE void appear();
    // The sheet closed: the age stops.
    Q_INVOKABLE void disappear();
    Q_INVOKABLE void requestRemindersAccess();
    Q_INVOKABLE void requestCalendarAccess();
    Q_INVOKABLE void chooseReminderList(const QString &name);
    Q_INVOKABLE void chooseCalendar(const QString &name);
    Q_INVOKABLE void chooseHandling(const QString &raw);
    Q_INVOKABLE void syncNow();

Q_SIGNALS:
    void appStateChanged();
    void changed();
    void statusLineChanged();

private:
    // Moves the status line to now and, while the sheet is shown after a pass,
    // again a second later.
    void tick();
    [[nodiscard]] TodoSyncService *sync() const;
    [[nodiscard]] QDateTime now() const;

    QPointer<AppState> m_appState;
    QDateTime m_statusTick;
    bool m_shown = false;
    std::shared_ptr<ScheduledWork> m_nextTick;
    QList<QMetaObject::Connection> m_connections;
};
