#pragma once

#include "Models/IslandCompactContent.h"
#include "Models/PendingIslandNotice.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QVariantList>

#include <memory>
#include <optional>

class Clock;
class ScheduledWork;

// The care settings read at every tick. Each field is the AppSettings property of
// the same name; the app state copies them in before each call.
struct CareReminderSettings {
    bool dailyCareEnabled = false; // master switch: all three reminders run
    bool waterReminder = true;
    qint64 waterIntervalMinutes = 60; // below 1 counts as 1
    qint64 waterStartHour = 9;
    qint64 waterEndHour = 22; // not included; the window never wraps past midnight
    qint64 waterDailyGoal = 8;
    qint64 waterTodayCount = 0;
    // Day key of the day waterTodayCount was counted on, when the settings store
    // keeps one (empty otherwise). Only consulted at the first tick after launch,
    // to notice a count left over from an earlier day.
    QString waterTodayCountDay;
    bool sitReminder = false;
    qint64 sitIntervalMinutes = 45; // minutes of activity; below 15 counts as 15
    bool sleepReminder = false;
    qint64 sleepHour = 22;
    qint64 sleepMinute = 30; // first minute of a five-minute window

    bool operator==(const CareReminderSettings &) const = default;
};

// What the compact pill could show; the rule picks one.
struct CompactContentInputs {
    bool pomodoroRunning = false; // a paused timer does not count
    QString pomodoroTime;
    std::optional<PendingIslandNotice> highPriorityNotice; // highestPending(), whatever its priority
    bool frontAppLinkEnabled = false;                      // the link is on and the front app has settled
    QString frontAppName;
    QString frontAppInfoMode; // "name" or "memory"
    double frontAppMemoryMB = 0;
    bool musicEnabled = false;
    std::optional<QString> musicTitle;
    bool musicPriority = false;
};

// The in-memory queue of in-island notices: replacement by id, removal on
// request, short-lived notices that remove themselves, the pick of the notice
// to show, the daily care reminders, and the pill's content rule. Nothing is
// stored; every launch starts with an empty queue.
class NotificationCoordinator : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList pendingNotices READ pendingNoticeList NOTIFY pendingNoticesChanged)
    Q_PROPERTY(QString frontAppName READ frontAppName WRITE setFrontAppName NOTIFY frontAppNameChanged)
    Q_PROPERTY(double frontAppMemoryMB READ frontAppMemoryMB WRITE setFrontAppMemoryMB NOTIFY frontAppMemoryMBChanged)

public:
    static constexpr double kEphemeralTTL = 10; // seconds
    static inline const QStringList kEphemeralIDs{QStringLiteral("weather-preview"), QStringLiteral("settings-test")};
    // Idle minutes that count as a break from sitting.
    static constexpr qint64 kSitBreakMinutes = 5;
    // Most notices queued at once; AI notices, which never share an id, go first.
    static constexpr qsizetype kMaxPending = 16;
    static inline const QString kAINoticePrefix = QStringLiteral("ai-draft-");

    explicit NotificationCoordinator(Clock &clock, QObject *parent = nullptr);

    [[nodiscard]] const QList<PendingIslandNotice> &pendingNotices() const { return m_pending; }
    [[nodiscard]] QVariantList pendingNoticeList() const;

    [[nodiscard]] QString frontAppName() const { return m_frontAppName; }
    void setFrontAppName(const QString &name);
    [[nodiscard]] double frontAppMemoryMB() const { return m_frontAppMemoryMB; }
    void setFrontAppMemoryMB(double mb);
    // The reachability the app state saw at its previous rule evaluation.
    [[nodiscard]] std::optional<bool> previousNetworkReachable() const { return m_previousNetworkReachable; }
    void setPreviousNetworkReachable(std::optional<bool> reachable) { m_previousNetworkReachable = reachable; }

    // Replaces any notice with the same id and appends the new one at the end. A
    // pending auto-dismiss of that id stays pending and then removes the new notice.
    // Beyond kMaxPending the oldest AI notice leaves (else the oldest other one).
    void enqueue(const QString &id, const QString &title, NotificationPriority priority, const QDateTime &at);
    // As enqueue, for a notice that stays until its producer withdraws it: an
    // auto-dismiss still pending from an earlier notice of that id is cancelled.
    void enqueueLasting(const QString &id, const QString &title, NotificationPriority priority, const QDateTime &at);
    // As enqueue, and the notice removes itself after ttl seconds.
    void enqueueEphemeral(const QString &id, const QString &title, NotificationPriority priority,
                          double ttl = kEphemeralTTL, const QDateTime &at = {});
    // Removes the notice with that id and cancels its auto-dismiss.
    void dismiss(const QString &id);
    // Dismisses the id after the delay; a later call for the same id replaces this one.
    void scheduleAutoDismiss(const QString &id, double afterSeconds);
    // Removes the short-lived notices older than ttl seconds (strictly).
    void expireEphemeralNotices(const QDateTime &now, double ttl = kEphemeralTTL);
    // Highest priority; among those the latest createdAt; on equal times the one nearer the front.
    [[nodiscard]] std::optional<PendingIslandNotice> highestPending() const;

    // Queues the care reminders that are due ("water", "sit", "sleep") and withdraws
    // those whose reason has ended: water outside its hours or once the day's goal
    // is met, sit after a break, sleep after its window, any of them once switched
    // off. idleMinutes: whole minutes since the user's last input.
    void tick(const QDateTime &now, const CareReminderSettings &settings, qint64 idleMinutes);

    // What the collapsed pill shows: a running focus timer, a high notice, music
    // when it comes first, a settled front application, an ordinary notice while
    // no application has settled, music, else nothing.
    static IslandCompactContent resolveCompactContent(const CompactContentInputs &in);

Q_SIGNALS:
    void pendingNoticesChanged();
    void frontAppNameChanged();
    void frontAppMemoryMBChanged();
    // A new day has begun since the water count was taken: its owner sets
    // waterTodayCount to 0 (and waterTodayCountDay to today, if it keeps one).
    // Sent once per day change; the tick that notices it already counts 0 cups.
    void waterCountOutdated(const QString &today);

private:
    void removeNotices(const QString &id);
    // Dismisses the id only when it is queued, so a quiet tick publishes nothing.
    void withdraw(const QString &id);
    void trimToBound(const QString &newest);

    Clock &m_clock;
    QList<PendingIslandNotice> m_pending;
    QString m_frontAppName;
    double m_frontAppMemoryMB = 0;
    std::optional<bool> m_previousNetworkReachable;

    std::optional<QDateTime> m_lastWaterTrigger;
    std::optional<QDateTime> m_lastSitTrigger;
    std::optional<QDateTime> m_lastSleepTrigger;
    std::optional<QDateTime> m_activeSince; // start of the current stretch of activity
    std::optional<QString> m_countDay;      // the day of the previous tick

    QHash<QString, std::shared_ptr<ScheduledWork>> m_dismissWork; // pending auto-dismiss per id
};
