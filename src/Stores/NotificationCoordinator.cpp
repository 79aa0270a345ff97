#include "Stores/NotificationCoordinator.h"

#include "Foundation/Runtime/Clock.h"
#include "Foundation/Text/CNumberFormat.h"
#include "Models/DayKey.h"

#include <algorithm>
#include <cmath>

namespace {
// Keeps minutes * 60 * 1000 far inside qint64 for any setting value.
constexpr qint64 kMaxMinutes = 1'000'000'000;

qint64 minutesToMs(qint64 minutes, qint64 lowest)
{
    return std::clamp(minutes, lowest, kMaxMinutes) * 60 * 1000;
}

bool spacedEnough(const std::optional<QDateTime> &last, const QDateTime &now, qint64 spacingMs)
{
    return !last || last->msecsTo(now) >= spacingMs;
}

const QString kWaterID = QStringLiteral("water");
const QString kSitID = QStringLiteral("sit");
const QString kSleepID = QStringLiteral("sleep");
const QString kWaterTitle = QStringLiteral("该喝水了 💧");
const QString kSitTitle = QStringLiteral("起来活动一下");
const QString kSleepTitle = QStringLiteral("准备入睡 🌙");
} // namespace

NotificationCoordinator::NotificationCoordinator(Clock &clock, QObject *parent) : QObject(parent), m_clock(clock) {}

QVariantList NotificationCoordinator::pendingNoticeList() const
{
    QVariantList out;
    for (const PendingIslandNotice &n : m_pending)
        out.append(QVariantMap{{QStringLiteral("id"), n.id},
                               {QStringLiteral("title"), n.title},
                               {QStringLiteral("priority"), rawValue(n.priority)},
                               {QStringLiteral("createdAt"), n.createdAt}});
    return out;
}

void NotificationCoordinator::setFrontAppName(const QString &name)
{
    m_frontAppName = name;
    Q_EMIT frontAppNameChanged();
}

void NotificationCoordinator::setFrontAppMemoryMB(double mb)
{
    m_frontAppMemoryMB = mb;
    Q_EMIT frontAppMemoryMBChanged();
}

void NotificationCoordinator::enqueue(const QString &id, const QString &title, NotificationPriority priority,
                                      const QDateTime &at)
{
    removeNotices(id);
    m_pending.append({id, title, priority, at});
    Q_EMIT pendingNoticesChanged();
    trimToBound(id);
}

void NotificationCoordinator::enqueueLasting(const QString &id, const QString &title, NotificationPriority priority,
                                             const QDateTime &at)
{
    if (const auto work = m_dismissWork.take(id))
        work->cancel();
    enqueue(id, title, priority, at);
}

void NotificationCoordinator::trimToBound(const QString &newest)
{
    while (m_pending.size() > kMaxPending) {
        const auto oldestAI = std::find_if(m_pending.cbegin(), m_pending.cend(), [](const PendingIslandNotice &n) {
            return n.id.startsWith(kAINoticePrefix);
        });
        const auto oldestOther = std::find_if(m_pending.cbegin(), m_pending.cend(),
                                              [&](const PendingIslandNotice &n) { return n.id != newest; });
        dismiss((oldestAI != m_pending.cend() ? oldestAI : oldestOther)->id);
    }
}

void NotificationCoordinator::withdraw(const QString &id)
{
    if (std::any_of(m_pending.cbegin(), m_pending.cend(), [&](const PendingIslandNotice &n) { return n.id == id; }))
        dismiss(id);
}

void NotificationCoordinator::enqueueEphemeral(const QString &id, const QString &title, NotificationPriority priority,
                                               double ttl, const QDateTime &at)
{
    enqueue(id, title, priority, at.isValid() ? at : m_clock.now());
    scheduleAutoDismiss(id, ttl);
}

void NotificationCoordinator::dismiss(const QString &id)
{
    if (const auto work = m_dismissWork.take(id))
        work->cancel();
    removeNotices(id);
}

void NotificationCoordinator::scheduleAutoDismiss(const QString &id, double afterSeconds)
{
    if (const auto earlier = m_dismissWork.take(id))
        earlier->cancel();
    // Up to a day; a timer cannot hold much more, and no notice asks for it.
    const double ms = std::isfinite(afterSeconds) ? std::clamp(afterSeconds * 1000.0, 0.0, 86'400'000.0) : 0.0;
    m_dismissWork.insert(id,
                         m_clock.schedule(std::chrono::milliseconds(qint64(ms)), this, [this, id] { dismiss(id); }));
}

void NotificationCoordinator::expireEphemeralNotices(const QDateTime &now, double ttl)
{
    QStringList expired;
    for (const PendingIslandNotice &n : std::as_const(m_pending))
        if (kEphemeralIDs.contains(n.id) && double(n.createdAt.msecsTo(now)) / 1000.0 > ttl)
            expired.append(n.id);
    for (const QString &id : expired)
        dismiss(id);
}

std::optional<PendingIslandNotice> NotificationCoordinator::highestPending() const
{
    if (m_pending.isEmpty())
        return std::nullopt;
    const PendingIslandNotice *best = &m_pending.first();
    for (const PendingIslandNotice &n : m_pending) {
        if (n.priority > best->priority || (n.priority == best->priority && n.createdAt > best->createdAt))
            best = &n;
    }
    return *best;
}

void NotificationCoordinator::tick(const QDateTime &now, const CareReminderSettings &s, qint64 idleMinutes)
{
    // The count shown as today's must not carry over into a new day, or the
    // water reminder would stop for good once the goal was reached.
    const QString today = DayKey::of(now);
    const bool newDay =
        m_countDay ? *m_countDay != today : !s.waterTodayCountDay.isEmpty() && s.waterTodayCountDay != today;
    m_countDay = today;
    if (newDay)
        Q_EMIT waterCountOutdated(today);

    // Sitting is measured as activity without a break of a few idle minutes.
    if (idleMinutes >= kSitBreakMinutes)
        m_activeSince.reset();
    else if (!m_activeSince)
        m_activeSince = now;

    const bool waterOn = s.waterReminder || s.dailyCareEnabled;
    const bool sitOn = s.sitReminder || s.dailyCareEnabled;
    const bool sleepOn = s.sleepReminder || s.dailyCareEnabled;
    if (!waterOn && !sitOn && !sleepOn) {
        for (const QString &id : {kWaterID, kSitID, kSleepID})
            withdraw(id);
        return;
    }
    const QTime local = now.toLocalTime().time();
    const qint64 hour = local.hour();
    const qint64 minute = local.minute();

    // A reminder whose reason has ended leaves the pill: it would otherwise tell
    // the user to drink at midnight, or to get up long after they did.
    const qint64 count = newDay ? 0 : s.waterTodayCount;
    if (!waterOn || hour < s.waterStartHour || hour >= s.waterEndHour || count >= s.waterDailyGoal)
        withdraw(kWaterID);
    else if (spacedEnough(m_lastWaterTrigger, now, minutesToMs(s.waterIntervalMinutes, 1))) {
        enqueue(kWaterID, kWaterTitle, NotificationPriority::normal, now);
        m_lastWaterTrigger = now;
    }

    const qint64 sitSpacing = minutesToMs(s.sitIntervalMinutes, 15);
    if (!sitOn || !m_activeSince)
        withdraw(kSitID);
    else if (m_activeSince->msecsTo(now) >= sitSpacing && spacedEnough(m_lastSitTrigger, now, sitSpacing)) {
        enqueue(kSitID, kSitTitle, NotificationPriority::normal, now);
        m_lastSitTrigger = now;
    }

    const bool inSleepWindow = hour == s.sleepHour && s.sleepMinute <= minute && minute - s.sleepMinute < 5;
    if (!sleepOn || !inSleepWindow)
        withdraw(kSleepID);
    else if (!m_lastSleepTrigger || m_lastSleepTrigger->toLocalTime().date() != now.toLocalTime().date()) {
        enqueue(kSleepID, kSleepTitle, NotificationPriority::normal, now);
        m_lastSleepTrigger = now;
    }
}

IslandCompactContent NotificationCoordinator::resolveCompactContent(const CompactContentInputs &in)
{
    const bool hasMusic = in.musicEnabled && in.musicTitle && !in.musicTitle->isEmpty();
    if (in.pomodoroRunning)
        return IslandCompactContent::pomodoro(in.pomodoroTime);
    if (in.highPriorityNotice && in.highPriorityNotice->priority == NotificationPriority::high)
        return IslandCompactContent::highPriorityNotice(in.highPriorityNotice->title);
    if (in.musicPriority && hasMusic)
        return IslandCompactContent::music(*in.musicTitle);
    if (in.frontAppLinkEnabled && !in.frontAppName.isEmpty()) {
        const QString detail = in.frontAppInfoMode == u"memory"
                                   ? CNumberFormat::whole(in.frontAppMemoryMB) + QStringLiteral(" MB")
                                   : in.frontAppName;
        return IslandCompactContent::frontApp(in.frontAppName, detail);
    }
    // An ordinary notice yields to any settled front application, even a nameless one.
    if (in.highPriorityNotice && in.highPriorityNotice->priority != NotificationPriority::low &&
        !in.frontAppLinkEnabled)
        return IslandCompactContent::highPriorityNotice(in.highPriorityNotice->title);
    if (hasMusic)
        return IslandCompactContent::music(*in.musicTitle);
    return IslandCompactContent::idle();
}

void NotificationCoordinator::removeNotices(const QString &id)
{
    m_pending.removeIf([&](const PendingIslandNotice &n) { return n.id == id; });
    Q_EMIT pendingNoticesChanged();
}
