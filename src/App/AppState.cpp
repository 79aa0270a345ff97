/*
 * Connects the settings, the notice queue, the front app sampler, the music store and the sit
 * tracker, and holds the island's interface flags. One timer starts front app samples, whose
 * results come back through a signal; a slower one copies settings into plain inputs for the care
 * reminders and the alert rules, and queues the notices that result. The compact island content is
 * worked out on request from what these parts hold at that moment. Island expand events are first
 * offered to a morph handler and otherwise applied to the settings. Setters signal only real
 * changes.
 */
#include "App/AppState.h"

#include "Models/DayKey.h"
#include "Services/FrontApp/FrontAppSampler.h"
#include "Services/Lyrics/LyricsRequest.h"
#include "Services/Music/MusicNowPlayingStore.h"
#include "Services/Policies/NetworkReachability.h"
#include "Services/Policies/NotificationRulesEngine.h"
#include "Services/Policies/SitActivityTracker.h"
#include "Services/Policies/TulnHaptics.h"
#include "Services/Runtime/Clock.h"
#include "Stores/NotificationCoordinator.h"
#include "Stores/PomodoroEngine.h"

#include <QPointer>

namespace {

constexpr int kFrontAppIntervalMs = 2000;
constexpr int kNoticeIntervalMs = 30000;
// In seconds, unlike the intervals above. The regular expiry and the auto-dismiss of hand-made
// notices share it, so both work with the same 10 s.
constexpr double kHandMadeNoticeSeconds = 10;

} // namespace

// Borrows the settings, which must outlive this object, and sets up no coordinator, sampler or
// timers here. This is why some methods below test their parts for null.
AppState::AppState(AppSettings &settings, QObject *parent)
    : QObject(parent), m_clock(&Clock::system()), m_settings(settings)
{
}

// The settings reference points into the owned settings, so the class must declare the owner
// first: members are initialised in declaration order, not in the order of this list. The
// preferences and the clock are dereferenced here and must not be null. The music store is moved
// out of the environment, so the body uses the member.
AppState::AppState(AppStateEnvironment env, QObject *parent)
    : QObject(parent), m_clock(env.clock),
      m_ownedSettings(std::make_unique<AppSettings>(*env.preferences, QStringLiteral("tulnar."))),
      m_settings(*m_ownedSettings), m_pomodoro(std::make_unique<PomodoroEngine>(*env.preferences, *env.clock)),
      m_notifications(std::make_unique<NotificationCoordinator>(*env.clock)), m_music(std::move(env.music)),
      m_frontAppSampler(std::make_unique<FrontAppSampler>(env.windows)),
      m_sitTracker(std::make_unique<SitActivityTracker>(env.idleSource, env.clock->now()))
{
    // The count is kept in the settings and handed to the coordinator as a copy at each poll, so a
    // reset has to be written back here.
    connect(m_notifications.get(), &NotificationCoordinator::waterCountOutdated, this,
            [this] { m_settings.setWaterTodayCount(0); });
    connect(m_frontAppSampler.get(), &FrontAppSampler::sampled, this, &AppState::applyFrontAppSample);

    if (m_music) {
        // Read afresh on every poll, so a changed access setting applies at the next one.
        m_music->installAccessRule([settings = QPointer<AppSettings>(&m_settings)] {
            MusicSourceAccess access;
            // The music store holds this rule, so the settings are tracked by a guarded pointer.
            // If they are gone, the default-constructed access is returned.
            if (settings) {
                access.appleMusic = settings->accessAppleMusic();
                access.spotify = settings->accessSpotify();
                access.qqMusic = settings->accessQQMusic();
                access.netEase = settings->accessNetEase();
            }
            return access;
        });
        // Queued, so the check runs after the emitting code has finished its update. Several
        // pending checks do no harm, as each one tests all the conditions again.
        for (auto signal : {&MusicNowPlayingStore::nowPlayingChanged, &MusicNowPlayingStore::isIdleChanged})
            connect(m_music.get(), signal, this, &AppState::suggestDesktopLyrics, Qt::QueuedConnection);
        for (auto signal : {&AppSettings::lyricsDanmakuChanged, &AppSettings::ktvLyricsNudgeShownChanged})
            connect(&m_settings, signal, this, &AppState::suggestDesktopLyrics, Qt::QueuedConnection);
        // Covers music that was already playing before the signals were connected.
        QMetaObject::invokeMethod(this, &AppState::suggestDesktopLyrics, Qt::QueuedConnection);
    }

    if (env.startMonitors) {
        m_frontAppTimer.setInterval(kFrontAppIntervalMs);
        m_noticeTimer.setInterval(kNoticeIntervalMs);
        connect(&m_frontAppTimer, &QTimer::timeout, this, &AppState::pollFrontApp);
        connect(&m_noticeTimer, &QTimer::timeout, this, &AppState::pollNotifications);
        m_frontAppTimer.start();
        m_noticeTimer.start();
        // Polls once right away; the timers alone would first fire after 2 s and 30 s.
        pollFrontApp();
        pollNotifications();
    }
    if (env.enableSitTracker)
        m_sitTracker->start();
}

AppState::~AppState()
{
    m_frontAppTimer.stop();
    m_noticeTimer.stop();
    if (m_sitTracker)
        m_sitTracker->stop();
}

// Queues the desktop lyrics hint once. It runs on music and settings changes alike, and returns
// without marking the hint as shown until every condition holds, so a later track can still bring
// it up.
void AppState::suggestDesktopLyrics()
{
    if (!m_music || m_music->isIdle() || m_settings.lyricsDanmaku() || m_settings.ktvLyricsNudgeShown())
        return;
    const NowPlayingInfo &info = m_music->nowPlaying();
    const bool streamingPlayer = LyricsService::isQQMusicBundle(info.sourceBundleID) ||
                                 info.sourceBundleID == QStringLiteral("com.netease.163music");
    if (!streamingPlayer || info.title.isEmpty() || !m_settings.enabledModules().contains(IslandModuleID::musicStream))
        return;
    // Marked before the notice is queued. The change signal schedules this method again, and that
    // call then stops at the first test.
    m_settings.setKtvLyricsNudgeShown(true);
    m_notifications->enqueue(QStringLiteral("ktv-lyrics-nudge"), QStringLiteral("可开启 KTV 桌面歌词跟唱"),
                             NotificationPriority::normal, m_clock->now());
}

void AppState::pollFrontApp()
{
    // A sample still running makes this poll a no-op; its result is still to come.
    m_frontAppSampler->sample();
}

// Receives the result of a sample started by pollFrontApp. The path signal goes out only when the
// path differs, and before the name and memory are stored, so a directly connected slot still sees
// the old ones. The sampled signal follows each sample, once everything is up to date.
void AppState::applyFrontAppSample(const FrontAppSample &sample)
{
    m_frontAppDwell.noteFrontApp(sample.app.path, m_clock->now());
    if (m_frontAppPath != sample.app.path) {
        m_frontAppPath = sample.app.path;
        Q_EMIT frontAppPathChanged();
    }
    m_notifications->setFrontAppName(sample.app.name);
    m_notifications->setFrontAppMemoryMB(sample.memoryMB);
    Q_EMIT frontAppSampled();
}

// One round of notices: old ones expire first, then the care reminders and the alert rules run.
// All three steps use the same time, so they cannot disagree about a boundary such as an hour
// change.
void AppState::pollNotifications()
{
    const QDateTime now = m_clock->now();
    m_notifications->expireEphemeralNotices(now, kHandMadeNoticeSeconds);
    CareReminderSettings care;
    care.dailyCareEnabled = m_settings.dailyCareEnabled();
    care.waterReminder = m_settings.waterReminder();
    care.waterIntervalMinutes = m_settings.waterIntervalMinutes();
    care.waterStartHour = m_settings.waterStartHour();
    care.waterEndHour = m_settings.waterEndHour();
    care.waterDailyGoal = m_settings.waterDailyGoal();
    care.waterTodayCount = m_settings.waterTodayCount();
    care.sitReminder = m_settings.sitReminder();
    care.sitIntervalMinutes = m_settings.sitIntervalMinutes();
    care.sleepReminder = m_settings.sleepReminder();
    care.sleepHour = m_settings.sleepHour();
    care.sleepMinute = m_settings.sleepMinute();
    m_notifications->tick(now, care, m_sitTracker->idleMinutes(now));
    evaluateRules(now);
}

void AppState::evaluateRules(const QDateTime &now)
{
    // Read before the new state overwrites it. Otherwise the rules would compare the new reading
    // with itself and see no change of network.
    const std::optional<bool> previous = m_notifications->previousNetworkReachable();
    m_networkReachable = NetworkReachability::isOnline();
    m_notifications->setPreviousNetworkReachable(m_networkReachable);

    NotificationRulesEngine::WeatherInput weather;
    weather.enabled = m_settings.weatherAlertsEnabled();
    weather.severeTypes = m_settings.severeWeatherTypes();
    weather.rainToday = m_settings.rainToday();
    weather.rainHour = m_settings.rainHour();
    weather.rainThreshold = m_settings.rainThreshold();
    // The cast cuts the fraction off instead of rounding, so 59.9 becomes 59. The same holds for
    // the device thresholds below.
    weather.rainProbability = int(m_settings.rainProbability());
    weather.now = now;
    weather.lastAlertAt = m_lastWeatherAlertAt;
    weather.notifyCooldownHours = m_settings.weatherNotifyHours();
    if (const auto title = NotificationRulesEngine::weatherAlertTitle(weather)) {
        m_notifications->enqueue(QStringLiteral("weather-auto"), *title, NotificationPriority::high, now);
        // Moved forward only when an alert was queued, so rounds without one do not prolong the
        // cooldown.
        m_lastWeatherAlertAt = now;
    }

    NotificationRulesEngine::DeviceInput device;
    device.alertsEnabled = m_settings.deviceAlertsEnabled();
    device.lowBatteryEnabled = m_settings.lowBatteryAlert();
    device.lowBatteryThreshold = int(m_settings.lowBatteryThreshold());
    device.fullChargeEnabled = m_settings.fullChargeAlert();
    device.fullChargeThreshold = int(m_settings.fullChargeThreshold());
    device.highCPUEnabled = m_settings.highCPUAlert();
    device.highCPUThreshold = int(m_settings.highCPUThreshold());
    device.storageEnabled = m_settings.storageAlert();
    device.storageThresholdGB = int(m_settings.storageThresholdGB());
    device.networkEnabled = m_settings.networkAlert();
    device.networkReachable = m_networkReachable;
    device.previousNetworkReachable = previous;
    const auto alerts = NotificationRulesEngine::deviceAlerts(device);
    for (const auto &alert : alerts)
        m_notifications->enqueue(alert.id, alert.title, alert.priority, now);
    // Uses the list that was just queued, so raising and withdrawing notices rest on the same
    // readings.
    for (const QString &id : NotificationRulesEngine::withdrawnDeviceAlerts(alerts))
        m_notifications->dismiss(id);
}

// The fixed id ties the queued notice to its timed dismissal. It needs the notification
// coordinator, which is not tested for null here.
void AppState::fireTestNotice()
{
    const QString id = QStringLiteral("settings-test");
    m_notifications->enqueue(id, NotificationRulesEngine::testNoticeTitle(), NotificationPriority::normal,
                             m_clock->now());
    m_notifications->scheduleAutoDismiss(id, kHandMadeNoticeSeconds);
    TulnHaptics::perform(m_settings.hapticMode(), TulnHaptics::Moment::generic);
}

void AppState::previewWeatherNotice(const QString &city)
{
    const QString id = QStringLiteral("weather-preview");
    // An empty city name falls back to a general word for the local place, so the title is never
    // built from an empty name.
    const QString shown = city.isEmpty() ? QStringLiteral("本地") : city;
    m_notifications->enqueue(id, NotificationRulesEngine::previewWeatherTitle(shown), NotificationPriority::high,
                             m_clock->now());
    m_notifications->scheduleAutoDismiss(id, kHandMadeNoticeSeconds);
}

bool AppState::frontAppSettled(const QDateTime &now)
{
    return m_settings.frontAppLink() && m_frontAppDwell.settledPath(m_settings.dwellSeconds(), now).has_value();
}

// The module must be on, the title or the lyrics must be shown, and a music store must exist and
// not be idle. With the title off and the lyrics on, playing music still qualifies.
bool AppState::musicEligible() const
{
    return m_settings.enabledModules().contains(IslandModuleID::musicStream) &&
           (m_settings.showSongTitle() || m_settings.showLyrics()) && m_music && !m_music->isIdle();
}

// Only collects the inputs; the choice between them is made by the static function at the end.
// Without a pomodoro engine or a coordinator, their inputs keep their defaults.
IslandCompactContent AppState::resolveCompactContent(const QDateTime &now)
{
    CompactContentInputs in;
    if (m_pomodoro) {
        in.pomodoroRunning = m_pomodoro->phase() == PomodoroPhase::running;
        in.pomodoroTime = m_pomodoro->timeDisplay();
    }
    if (m_notifications) {
        in.highPriorityNotice = m_notifications->highestPending();
        in.frontAppName = m_notifications->frontAppName();
        in.frontAppMemoryMB = m_notifications->frontAppMemoryMB();
    }
    in.frontAppLinkEnabled = frontAppSettled(now);
    in.frontAppInfoMode = m_settings.frontAppInfoMode();
    in.musicEnabled = musicEligible();
    // A true result already means that the music store exists, so it is used without another test.
    if (in.musicEnabled)
        in.musicTitle = m_music->compactTitle(m_settings.showSongTitle());
    in.musicPriority = m_settings.musicPriority();
    return NotificationCoordinator::resolveCompactContent(in);
}

// Shared by the boolean setters, with the signal passed as a member pointer. The field is stored
// before the signal, so slots read the new value, and an equal value emits nothing, which ends
// loops between setters and slots.
void AppState::assign(bool &field, bool value, void (AppState::*changed)())
{
    if (field == value)
        return;
    field = value;
    Q_EMIT(this->*changed)();
}

void AppState::setIslandExpandImminent(bool on)
{
    assign(m_islandExpandImminent, on, &AppState::islandExpandImminentChanged);
}
void AppState::setIslandFrameAnimating(bool on)
{
    assign(m_islandFrameAnimating, on, &AppState::islandFrameAnimatingChanged);
}
void AppState::setIslandCollapseMorphing(bool on)
{
    assign(m_islandCollapseMorphing, on, &AppState::islandCollapseMorphingChanged);
}
void AppState::setIslandContentGated(bool on)
{
    assign(m_islandContentGated, on, &AppState::islandContentGatedChanged);
}
void AppState::setIslandTextEditing(bool on)
{
    assign(m_islandTextEditing, on, &AppState::islandTextEditingChanged);
}

void AppState::setIslandPanelMode(IslandPanelMode mode)
{
    if (m_islandPanelMode == mode)
        return;
    m_islandPanelMode = mode;
    Q_EMIT islandPanelModeChanged();
}

// The mode is set first, so an island that opens now already has the right panel. If it is already
// expanded, only the mode changes.
void AppState::setIslandPanel(IslandPanelMode mode)
{
    setIslandPanelMode(mode);
    if (!m_settings.islandExpanded())
        performIslandEvent(IslandExpandEvent::forceExpand());
}

// Returns true when the morph handler took the event; the settings are then left untouched here
// and applying the event is up to the handler. False means it was applied here. The reduce call
// only predicts the outcome, to tell whether the expanded flag would change.
bool AppState::performIslandEvent(const IslandExpandEvent &event)
{
    const IslandExpandState before = m_settings.islandExpandState();
    const IslandExpandState next = IslandExpandStateMachine::reduce(before, event);
    const bool frameMoves = next.expanded != before.expanded;
    if (frameMoves && islandMorphHandler && islandMorphHandler(event))
        return true;
    // Only an opening moves the frame from here; an event that leaves the
    // expanded flag alone must not hold placements back for a turn.
    if (frameMoves && !before.expanded) {
        // Raised before the settings change, so whoever reacts to the opening finds it set. The
        // queued call lowers it on a later turn of the event loop, after this method has returned.
        // A collapse skips this block.
        setIslandFrameAnimating(true);
        QMetaObject::invokeMethod(
            this,
            [self = QPointer<AppState>(this)] {
                if (self)
                    self->setIslandFrameAnimating(false);
            },
            Qt::QueuedConnection);
    }
    m_settings.applyIslandEvent(event);
    return false;
}

// The prewarmed flag is only ever raised here, so its signal comes with the first call that sets
// it. The gate and the imminent flag are cleared on each call, since a later expansion may have
// set them again.
void AppState::markIslandExpandPrewarmed()
{
    if (!m_islandExpandPrewarmed) {
        m_islandExpandPrewarmed = true;
        Q_EMIT islandExpandPrewarmedChanged();
    }
    setIslandContentGated(false);
    setIslandExpandImminent(false);
}
