#pragma once

#include "Models/IslandCompactContent.h"
#include "Services/Policies/FrontAppDwellTracker.h"
#include "Services/Policies/NotificationRulesEngine.h"
#include "Stores/NoticeRuleInputs.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class AppSettings;
class Clock;
class FrontAppSampler;
class IdleTimeSource;
class MusicNowPlayingStore;
class NotificationCoordinator;
class PomodoroEngine;
class ScheduledWork;
class SitActivityTracker;
class SystemMetrics;
class WeatherService;
class WindowSystem;
struct FrontAppSample;

// The stores and sources the monitors read. The music store may be null (no
// now-playing source), so may the window system and the idle source (a session
// without them).
struct AppMonitorsEnvironment {
    AppSettings *settings = nullptr;
    Clock *clock = nullptr;
    PomodoroEngine *pomodoro = nullptr;
    NotificationCoordinator *notifications = nullptr;
    MusicNowPlayingStore *music = nullptr;
    WindowSystem *windows = nullptr;
    IdleTimeSource *idleSource = nullptr;
    // The device figures and the weather for the alert rules, asked only while
    // their rules are on (asking may build the service); may answer null.
    std::function<SystemMetrics *()> metrics;
    std::function<WeatherService *()> weather;
};

// The running application's two monitors: the front application (sampled off
// the GUI thread, only while the island links to it: when the front window
// changes, and every 2 s only while its memory is shown) and the notices (every
// 30 s: expiry, daily care reminders, weather and device rules). Beside them: sit tracking, the
// desktop-lyrics suggestion, the hand-made test notices, and the one rule that
// decides what the collapsed island shows.
class AppMonitors : public QObject {
    Q_OBJECT
public:
    explicit AppMonitors(AppMonitorsEnvironment environment, QObject *parent = nullptr);
    ~AppMonitors() override;

    // Starts both monitors and runs each pass once at once.
    void start();
    [[nodiscard]] bool isFrontAppPolling() const { return m_frontAppTimer.isActive(); }
    void startSitTracker();

    [[nodiscard]] QString frontAppPath() const { return m_frontAppPath; }
    [[nodiscard]] bool networkReachable() const { return m_networkReachable; }

    // The front-app link is on and an application has stayed in front long enough.
    [[nodiscard]] bool frontAppSettled(const QDateTime &now);
    // The music card is on, a player is live and its title or lyrics are shown.
    // The pill may still show something else; the island keeps its music width.
    [[nodiscard]] bool musicEligible() const;
    // What the collapsed island shows now; asking may settle the front app.
    [[nodiscard]] IslandCompactContent resolveCompactContent(const QDateTime &now);

    // The two monitors' passes, run by their timers.
    void pollFrontApp();
    void pollNotifications();
    void evaluateRules(const QDateTime &now);

    // Where the rules read the weather and the device figures at each pass. Until
    // a source is installed the weather rule sees no reading and the device rules
    // see no battery, no load and unknown storage (only the network is read here).
    void installWeatherReading(std::function<std::optional<NotificationRulesEngine::WeatherReading>()> source)
    {
        m_weatherReading = std::move(source);
    }
    void installDeviceReading(std::function<DeviceReading()> source) { m_deviceReading = std::move(source); }

    // Removes the notice the collapsed island shows now, if it shows one. A device
    // condition put away this way stays away until the condition has ended.
    void dismissShownNotice(const QDateTime &now);

    // Hand-made notices that remove themselves after 10 s. The preview names the
    // city given, else that of the weather snapshot (asking may build the
    // weather service), else "本地".
    void fireTestNotice();
    void previewWeatherNotice(const QString &city = {});

Q_SIGNALS:
    void frontAppPathChanged();
    // A front-app sample was applied (every 2 s while the monitor runs).
    void frontAppSampled();

private:
    void applyFrontAppSample(const FrontAppSample &sample);
    void followFrontApp();
    void frontWindowChanged();
    void settleFrontAppLater();
    void suggestDesktopLyrics();

    AppSettings &m_settings;
    Clock &m_clock;
    PomodoroEngine *m_pomodoro;
    NotificationCoordinator &m_notifications;
    MusicNowPlayingStore *m_music;
    std::function<SystemMetrics *()> m_metrics;
    std::function<WeatherService *()> m_weather;
    std::unique_ptr<FrontAppSampler> m_frontAppSampler;
    FrontAppDwellTracker m_frontAppDwell;
    std::unique_ptr<SitActivityTracker> m_sitTracker;
    WindowSystem *m_windows;
    bool m_started = false;
    std::shared_ptr<ScheduledWork> m_frontAppSettle;
    QTimer m_frontAppTimer;
    QTimer m_noticeTimer;
    QString m_frontAppPath;
    bool m_networkReachable = true;
    std::optional<QDateTime> m_lastWeatherAlertAt;
    QSet<QString> m_dismissedConditions;
    std::function<std::optional<NotificationRulesEngine::WeatherReading>()> m_weatherReading;
    std::function<DeviceReading()> m_deviceReading;
};
