/*
 * Runs two watches over shared notice state and picks what the collapsed island shows.
 * Front-window changes, setting changes and a 2 s timer ask the sampler for a front application;
 * its signal brings the result back, which feeds the dwell tracker and the notification
 * coordinator. A 30 s timer expires notices, ticks the coordinator and turns weather and device
 * figures into notices. Both watches wait for start(), while the lyrics suggestion is already live
 * after construction. resolveCompactContent() gathers the state of all these stores at one instant
 * and leaves the ranking to the coordinator.
 */
#include "Stores/AppMonitors.h"

#include "Foundation/Runtime/Clock.h"
#include "Models/IslandModuleID.h"
#include "Platform/WindowSystem/WindowSystem.h"
#include "Services/FrontApp/FrontAppSampler.h"
#include "Services/Lyrics/LyricsRequest.h"
#include "Services/Metrics/SystemMetrics.h"
#include "Services/Music/MusicNowPlayingStore.h"
#include "Services/Policies/NetworkReachability.h"
#include "Services/Policies/NotificationRulesEngine.h"
#include "Services/Policies/SitActivityTracker.h"
#include "Services/Policies/TulnHaptics.h"
#include "Services/Weather/WeatherService.h"
#include "Stores/AppSettings.h"
#include "Stores/NotificationCoordinator.h"
#include "Stores/PomodoroEngine.h"

#include <QPointer>

namespace {

constexpr int kFrontAppIntervalMs = 2000;
constexpr int kNoticeIntervalMs = 30000;
// Serves twice: as the delay after which the test and preview notices dismiss themselves, and as
// the limit each notice pass hands to expireEphemeralNotices().
constexpr double kHandMadeNoticeSeconds = 10;

} // namespace

// Settings, clock and notifications are dereferenced here, so they must not be null and must
// outlive this object. The pomodoro, music and window pointers are kept as given and tested before
// use.
AppMonitors::AppMonitors(AppMonitorsEnvironment env, QObject *parent)
    : QObject(parent), m_settings(*env.settings), m_clock(*env.clock), m_pomodoro(env.pomodoro),
      m_notifications(*env.notifications), m_music(env.music), m_metrics(std::move(env.metrics)),
      m_weather(std::move(env.weather)), m_frontAppSampler(std::make_unique<FrontAppSampler>(env.windows)),
      m_sitTracker(std::make_unique<SitActivityTracker>(env.idleSource, env.clock->now())), m_windows(env.windows)
{
    connect(m_frontAppSampler.get(), &FrontAppSampler::sampled, this, &AppMonitors::applyFrontAppSample);
    if (m_music) {
        // Queued, so the suggestion runs from the event loop after the store has finished its own
        // change, and not in the middle of it.
        for (auto signal : {&MusicNowPlayingStore::nowPlayingChanged, &MusicNowPlayingStore::isIdleChanged})
            connect(m_music, signal, this, &AppMonitors::suggestDesktopLyrics, Qt::QueuedConnection);
        for (auto signal : {&AppSettings::lyricsDanmakuChanged, &AppSettings::ktvLyricsNudgeShownChanged})
            connect(&m_settings, signal, this, &AppMonitors::suggestDesktopLyrics, Qt::QueuedConnection);
        // Music that is already playing at construction sends no change signal, so one look is
        // queued by hand.
        QMetaObject::invokeMethod(this, &AppMonitors::suggestDesktopLyrics, Qt::QueuedConnection);
    }
    m_frontAppTimer.setInterval(kFrontAppIntervalMs);
    m_noticeTimer.setInterval(kNoticeIntervalMs);
    connect(&m_frontAppTimer, &QTimer::timeout, this, &AppMonitors::pollFrontApp);
    connect(&m_noticeTimer, &QTimer::timeout, this, &AppMonitors::pollNotifications);
    for (auto signal : {&AppSettings::frontAppLinkChanged, &AppSettings::frontAppInfoModeChanged})
        connect(&m_settings, signal, this, &AppMonitors::followFrontApp);
    if (m_windows)
        connect(m_windows, &WindowSystem::activeWindowChanged, this, &AppMonitors::frontWindowChanged);
}

// The timers and the sit tracker stop first, then a waiting settle sample is cancelled, since its
// callback uses this object.
AppMonitors::~AppMonitors()
{
    m_frontAppTimer.stop();
    m_noticeTimer.stop();
    m_sitTracker->stop();
    if (m_frontAppSettle)
        m_frontAppSettle->cancel();
}

void AppMonitors::start()
{
    // Must come before followFrontApp(), which returns at once while the flag is unset.
    // pollNotifications() is then called directly because the timer's first timeout is 30 s away.
    m_started = true;
    m_noticeTimer.start();
    followFrontApp();
    pollNotifications();
}

void AppMonitors::followFrontApp()
{
    if (!m_started)
        return;
    // The front application is shown only while the island links to it; its
    // name changes only with the front window, its memory all the time.
    const bool shown = m_settings.frontAppLink();
    // In the other info modes the timer stands still and samples come from window changes and the
    // settle delay alone. Switching the link on also samples at once, so the island does not wait
    // for the next window change.
    if (shown && m_settings.frontAppInfoMode() == u"memory")
        m_frontAppTimer.start();
    else
        m_frontAppTimer.stop();
    if (shown)
        frontWindowChanged();
}

void AppMonitors::frontWindowChanged()
{
    // The window signal is connected in the constructor and can arrive before start() or while the
    // link is off; both cases are dropped here.
    if (!m_started || !m_settings.frontAppLink())
        return;
    pollFrontApp();
}

void AppMonitors::settleFrontAppLater()
{
    // A new application is shown once it has stayed in front for the dwell time:
    // one more sample then (more while the front keeps changing).
    if (m_frontAppSettle || !m_started || !m_settings.frontAppLink())
        return;
    // A dwell of 1.5 s gives 1550 ms: the extra 50 ms put the sample past the dwell time and not
    // on its edge. A negative setting counts as 0 and gives 50 ms.
    const auto dwell = std::chrono::milliseconds(qint64(std::max(0.0, m_settings.dwellSeconds()) * 1000) + 50);
    m_frontAppSettle = m_clock.schedule(dwell, this, [this] {
        // The handle doubles as the "already waiting" mark tested above. It is cleared before the
        // poll so that the sample's result can schedule another wait if the front has changed
        // again.
        m_frontAppSettle.reset();
        if (m_settings.frontAppLink())
            pollFrontApp();
    });
}

void AppMonitors::startSitTracker()
{
    m_sitTracker->start();
}

void AppMonitors::suggestDesktopLyrics()
{
    // The suggestion is made once: a set nudge flag, or desktop lyrics already on, ends it here.
    // The null test has to come before isIdle().
    if (!m_music || m_music->isIdle() || m_settings.lyricsDanmaku() || m_settings.ktvLyricsNudgeShown())
        return;
    const NowPlayingInfo &info = m_music->nowPlaying();
    const bool streamingPlayer = LyricsService::isQQMusicBundle(info.sourceBundleID) ||
                                 info.sourceBundleID == QStringLiteral("com.netease.163music");
    if (!streamingPlayer || info.title.isEmpty() || !m_settings.enabledModules().contains(IslandModuleID::musicStream))
        return;
    // Setting the flag can bring this method back through its change signal. That call is queued
    // and finds the flag set, so no second notice follows.
    m_settings.setKtvLyricsNudgeShown(true);
    m_notifications.enqueueEphemeral(QStringLiteral("ktv-lyrics-nudge"), QStringLiteral("可开启 KTV 桌面歌词跟唱"),
                                     NotificationPriority::normal, NoticeLifetime::lyricsHint, m_clock.now());
}

void AppMonitors::pollFrontApp()
{
    // A sample still running makes this poll a no-op; its result is still to come.
    m_frontAppSampler->sample();
}

void AppMonitors::applyFrontAppSample(const FrontAppSample &sample)
{
    // The tracker must hear of this path before settledPath() is asked below, or the answer would
    // concern the application that was in front earlier.
    m_frontAppDwell.noteFrontApp(sample.app.path, m_clock.now());
    if (m_frontAppPath != sample.app.path) {
        m_frontAppPath = sample.app.path;
        Q_EMIT frontAppPathChanged();
    }
    m_notifications.setFrontAppName(sample.app.name);
    m_notifications.setFrontAppMemoryMB(sample.memoryMB);
    const QDateTime now = m_clock.now();
    // An application that has just come to the front is not settled yet, so another sample is
    // asked for after the dwell time. Once settledPath() answers with the sampled path the chain
    // ends; an empty path starts none.
    if (!sample.app.path.isEmpty() && m_frontAppDwell.settledPath(m_settings.dwellSeconds(), now) != sample.app.path)
        settleFrontAppLater();
    Q_EMIT frontAppSampled();
}

void AppMonitors::pollNotifications()
{
    // One time serves the whole pass, so expiry, reminders and rules agree on what "now" is. Old
    // notices expire before new ones are raised.
    const QDateTime now = m_clock.now();
    m_notifications.expireEphemeralNotices(now, kHandMadeNoticeSeconds);
    m_notifications.tick(now, NoticeRuleInputs::care(m_settings), m_sitTracker->idleMinutes(now));
    evaluateRules(now);
}

void AppMonitors::evaluateRules(const QDateTime &now)
{
    // Read before it is overwritten below. The device rules need both values: previous true with a
    // present false is a lost connection, while no previous value means that nothing was recorded
    // yet.
    const std::optional<bool> previous = m_notifications.previousNetworkReachable();
    // The network's state is followed only once a rule reads it (unknown reads as online).
    if (m_settings.deviceAlertsEnabled() && m_settings.networkAlert())
        NetworkReachability::start();
    m_networkReachable = NetworkReachability::isOnline();
    m_notifications.setPreviousNetworkReachable(m_networkReachable);

    // An installed reading wins (tests); else the weather service's snapshot, once it has one.
    std::optional<NotificationRulesEngine::WeatherReading> reading;
    // An installed source is asked even while weather alerts are off. The service is asked only
    // while they are on, because asking may build it.
    if (m_weatherReading)
        reading = m_weatherReading();
    else if (m_settings.weatherAlertsEnabled() && m_weather)
        if (const WeatherService *service = m_weather(); service && service->snapshot()) {
            const WeatherSnapshot &s = *service->snapshot();
            // Keeps "no figure" apart from a chance of 0 percent while narrowing the number.
            const auto percent = [](const std::optional<qint64> &chance) {
                return chance ? std::optional<int>(int(*chance)) : std::nullopt;
            };
            // The coming hour of a forecast fetched an hour ago or earlier is over.
            const bool hourCovered =
                s.fetchedAt.isValid() && s.fetchedAt.secsTo(now) >= 0 && s.fetchedAt.secsTo(now) < 3600;
            // A forecast fetched at 10:00:00 still gives its next-hour chance at 10:59:59 (3599 s)
            // but not at 11:00:00 (3600 s). A fetch time in the future, as after the clock was set
            // back, drops it too. The other figures are passed on whatever their age.
            reading = NotificationRulesEngine::WeatherReading{s.city,
                                                              s.condition,
                                                              int(s.temperature),
                                                              int(s.humidity),
                                                              double(s.windKmh),
                                                              percent(s.precipitationProbability),
                                                              hourCovered ? percent(s.nextHourPrecipitationProbability)
                                                                          : std::nullopt};
        }
    // The reading is moved into the inputs and must not be used after this line.
    const auto weather = NoticeRuleInputs::weather(m_settings, now, m_lastWeatherAlertAt, std::move(reading));
    if (const auto title = NotificationRulesEngine::weatherAlertTitle(weather)) {
        m_notifications.enqueueEphemeral(QStringLiteral("weather-auto"), *title, NotificationPriority::high,
                                         NoticeLifetime::weatherAlert, now);
        // Handed to the weather rule at later passes. It is held in memory, so a new process
        // starts without one.
        m_lastWeatherAlertAt = now;
    }

    // Keeps its default figures when no source is installed and the device rules are off or have
    // no metrics.
    DeviceReading figures;
    if (m_deviceReading)
        figures = m_deviceReading();
    else if (m_settings.deviceAlertsEnabled() && m_metrics)
        if (const SystemMetrics *metrics = m_metrics()) {
            figures.batteryLevel = metrics->batteryPercent();
            figures.batteryCharging = metrics->batteryIsCharging();
            figures.cpuPercent = metrics->cpuPercent();
            figures.memoryPercent = metrics->memoryUsedPercent();
            // A volume never read is not an empty one.
            figures.storageFreeGB = metrics->diskTotalGB() > 0 ? metrics->diskFreeGB() : -1;
        }
    // Set after either source has answered, so the network state found above replaces what an
    // installed reading says about it.
    figures.networkReachable = m_networkReachable;
    const auto device = NoticeRuleInputs::device(m_settings, figures, previous);
    const auto alerts = NotificationRulesEngine::deviceAlerts(device);
    for (const auto &alert : alerts) {
        if (m_dismissedConditions.contains(alert.id))
            continue; // the user put it away; it comes back once the condition has ended
        // A positive lifetime makes a notice that runs out by itself; otherwise it stays until the
        // condition is withdrawn below or the user dismisses it.
        if (alert.lifetimeSeconds > 0)
            m_notifications.enqueueEphemeral(alert.id, alert.title, alert.priority, alert.lifetimeSeconds, now);
        else
            m_notifications.enqueueLasting(alert.id, alert.title, alert.priority, now);
    }
    // Forgetting the user's dismissal here lets the condition be announced anew: a notice put away
    // stays silent while its alert keeps coming, is cleared from the set when withdrawn, and shows
    // again the next time the condition arises.
    for (const QString &id : NotificationRulesEngine::withdrawnDeviceAlerts(alerts)) {
        m_dismissedConditions.remove(id);
        m_notifications.dismiss(id);
    }
}

void AppMonitors::dismissShownNotice(const QDateTime &now)
{
    // A pending notice may be outranked by other content. Removing it then would take away
    // something the user was not looking at.
    if (!resolveCompactContent(now).is<IslandCompactContent::HighPriorityNotice>())
        return;
    const auto shown = m_notifications.highestPending();
    if (!shown)
        return;
    m_notifications.dismiss(shown->id);
    // A condition notice would be raised again at the next pass while it holds.
    if (NotificationRulesEngine::isConditionAlert(shown->id))
        m_dismissedConditions.insert(shown->id);
}

void AppMonitors::fireTestNotice()
{
    const QString id = QStringLiteral("settings-test");
    // Asked for to see a notice show: like the weather preview it goes over the
    // music and a settled front application, which an ordinary notice yields to.
    m_notifications.enqueue(id, NotificationRulesEngine::testNoticeTitle(), NotificationPriority::high, m_clock.now());
    // The dismissal goes by id, so the notice has to be queued under the same id first.
    m_notifications.scheduleAutoDismiss(id, kHandMadeNoticeSeconds);
    TulnHaptics::perform(m_settings.hapticMode(), TulnHaptics::Moment::generic);
}

void AppMonitors::previewWeatherNotice(const QString &city)
{
    const QString id = QStringLiteral("weather-preview");
    // Without a city: the place of the weather shown (the stored snapshot, read
    // when the service is made), else "本地".
    QString shown = city;
    // The service is asked whether or not weather alerts are on, but not when the caller names a
    // city.
    if (shown.isEmpty() && m_weather)
        if (const WeatherService *service = m_weather(); service && service->snapshot())
            shown = service->snapshot()->city;
    if (shown.isEmpty())
        shown = QStringLiteral("本地");
    m_notifications.enqueue(id, NotificationRulesEngine::previewWeatherTitle(shown), NotificationPriority::high,
                            m_clock.now());
    m_notifications.scheduleAutoDismiss(id, kHandMadeNoticeSeconds);
}

bool AppMonitors::frontAppSettled(const QDateTime &now)
{
    // With the link off the tracker is not asked at all.
    return m_settings.frontAppLink() && m_frontAppDwell.settledPath(m_settings.dwellSeconds(), now).has_value();
}

bool AppMonitors::musicEligible() const
{
    // The null test precedes isIdle(), and true implies a music store; resolveCompactContent()
    // relies on that when it reads the title.
    return m_settings.enabledModules().contains(IslandModuleID::musicStream) &&
           (m_settings.showSongTitle() || m_settings.showLyrics()) && m_music && !m_music->isIdle();
}

IslandCompactContent AppMonitors::resolveCompactContent(const QDateTime &now)
{
    CompactContentInputs in;
    if (m_pomodoro) {
        in.pomodoroRunning = m_pomodoro->phase() == PomodoroPhase::running;
        in.pomodoroTime = m_pomodoro->timeDisplay();
    }
    in.highPriorityNotice = m_notifications.highestPending();
    in.frontAppName = m_notifications.frontAppName();
    in.frontAppMemoryMB = m_notifications.frontAppMemoryMB();
    // Carries "linked and settled", not the bare setting, so an application that has just come to
    // the front does not count yet.
    in.frontAppLinkEnabled = frontAppSettled(now);
    in.frontAppInfoMode = m_settings.frontAppInfoMode();
    in.musicEnabled = musicEligible();
    if (in.musicEnabled)
        in.musicTitle = m_music->compactTitle(m_settings.showSongTitle());
    in.musicPriority = m_settings.musicPriority();
    return NotificationCoordinator::resolveCompactContent(in);
}
