#pragma once

#include "Models/IslandCompactContent.h"
#include "Models/IslandPanelMode.h"
#include "Services/Music/MusicNowPlayingStore.h"
#include "Services/Policies/FrontAppDwellTracker.h"
#include "Stores/AppSettings.h"
#include "Stores/IslandExpandStateMachine.h"

#include <QObject>

#include <QDateTime>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class Clock;
class FrontAppSampler;
class IdleTimeSource;
class NotificationCoordinator;
class PomodoroEngine;
class PreferencesDomain;
class SitActivityTracker;
class WindowSystem;
struct FrontAppSample;

// What the running application's state is built over. The stores live on
// `preferences`; everything that tells time asks `clock`. A null window system or
// idle source stands for a session without them; a null music store means no
// now-playing source.
struct AppStateEnvironment {
    PreferencesDomain *preferences = nullptr;
    Clock *clock = nullptr;
    WindowSystem *windows = nullptr;
    IdleTimeSource *idleSource = nullptr;
    std::unique_ptr<MusicNowPlayingStore> music;
    bool startMonitors = true;
    bool enableSitTracker = true;
};

// The shared state of the running application: the flags of an expansion in
// flight, the expanded island's panel mode and the one entry point for expand
// events. Built over an environment it also owns the long-lived services, in
// their fixed order, and runs the front-app (2 s) and notice (30 s) monitors.
class AppState : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool islandExpandImminent READ islandExpandImminent WRITE setIslandExpandImminent NOTIFY
                   islandExpandImminentChanged)
    Q_PROPERTY(bool islandFrameAnimating READ islandFrameAnimating WRITE setIslandFrameAnimating NOTIFY
                   islandFrameAnimatingChanged)
    Q_PROPERTY(bool islandCollapseMorphing READ islandCollapseMorphing WRITE setIslandCollapseMorphing NOTIFY
                   islandCollapseMorphingChanged)
    Q_PROPERTY(
        bool islandContentGated READ islandContentGated WRITE setIslandContentGated NOTIFY islandContentGatedChanged)
    Q_PROPERTY(bool islandExpandPrewarmed READ islandExpandPrewarmed NOTIFY islandExpandPrewarmedChanged)
    Q_PROPERTY(bool islandTextEditing READ islandTextEditing WRITE setIslandTextEditing NOTIFY islandTextEditingChanged)
    Q_PROPERTY(QString islandPanelMode READ islandPanelModeName NOTIFY islandPanelModeChanged)

public:
    explicit AppState(AppSettings &settings, QObject *parent = nullptr);
    explicit AppState(AppStateEnvironment environment, QObject *parent = nullptr);
    ~AppState() override;

    [[nodiscard]] PomodoroEngine *pomodoro() const { return m_pomodoro.get(); }
    [[nodiscard]] NotificationCoordinator *notifications() const { return m_notifications.get(); }
    [[nodiscard]] MusicNowPlayingStore *music() const { return m_music.get(); }
    [[nodiscard]] QString frontAppPath() const { return m_frontAppPath; }
    [[nodiscard]] bool networkReachable() const { return m_networkReachable; }

    // The front-app link is on and an application has stayed in front long enough.
    [[nodiscard]] bool frontAppSettled(const QDateTime &now);
    // The music card is on, a player is live and its title or lyrics are shown.
    // The pill may still show something else; the island keeps its music width.
    [[nodiscard]] bool musicEligible() const;
    // What the collapsed island shows now; asking may settle the front app.
    [[nodiscard]] IslandCompactContent resolveCompactContent(const QDateTime &now);

    // The two monitors' passes, run by their timers (and once at construction).
    void pollFrontApp();
    void pollNotifications();
    void evaluateRules(const QDateTime &now);

    // Hand-made notices that remove themselves after 10 s.
    Q_INVOKABLE void fireTestNotice();
    Q_INVOKABLE void previewWeatherNotice(const QString &city = {});

    [[nodiscard]] AppSettings &settings() const { return m_settings; }
    [[nodiscard]] Clock &clock() const { return *m_clock; }

    [[nodiscard]] bool islandExpandImminent() const { return m_islandExpandImminent; }
    [[nodiscard]] bool islandFrameAnimating() const { return m_islandFrameAnimating; }
    [[nodiscard]] bool islandCollapseMorphing() const { return m_islandCollapseMorphing; }
    [[nodiscard]] bool islandContentGated() const { return m_islandContentGated; }
    [[nodiscard]] bool islandExpandPrewarmed() const { return m_islandExpandPrewarmed; }
    [[nodiscard]] bool islandTextEditing() const { return m_islandTextEditing; }
    void setIslandExpandImminent(bool on);
    void setIslandFrameAnimating(bool on);
    void setIslandCollapseMorphing(bool on);
    void setIslandContentGated(bool on);
    void setIslandTextEditing(bool on);

    [[nodiscard]] IslandPanelMode islandPanelMode() const { return m_islandPanelMode; }
    [[nodiscard]] QString islandPanelModeName() const { return rawValue(m_islandPanelMode); }
    void setIslandPanelMode(IslandPanelMode mode);
    // Shows a panel of the expanded island, opening the island when it is closed.
    void setIslandPanel(IslandPanelMode mode);

    // Installed by the island window controller; takes over changes of the
    // expanded flag that it animates (and then writes the flags itself).
    std::function<bool(const IslandExpandEvent &)> islandMorphHandler;

    // The one entry for expand events from views, the hot key and menus. Returns
    // true when the morph handler took the event over.
    bool performIslandEvent(const IslandExpandEvent &event);
    Q_INVOKABLE void sendClickToggle() { performIslandEvent(IslandExpandEvent::clickToggle()); }

    void markIslandExpandPrewarmed();

Q_SIGNALS:
    void islandExpandImminentChanged();
    void islandFrameAnimatingChanged();
    void islandCollapseMorphingChanged();
    void islandContentGatedChanged();
    void islandExpandPrewarmedChanged();
    void islandTextEditingChanged();
    void islandPanelModeChanged();
    void frontAppPathChanged();
    // A front-app sample was applied (every 2 s while the monitor runs).
    void frontAppSampled();

private:
    void assign(bool &field, bool value, void (AppState::*changed)());
    void applyFrontAppSample(const FrontAppSample &sample);
    void suggestDesktopLyrics();

    Clock *m_clock = nullptr;
    std::unique_ptr<AppSettings> m_ownedSettings;
    AppSettings &m_settings;
    std::unique_ptr<PomodoroEngine> m_pomodoro;
    std::unique_ptr<NotificationCoordinator> m_notifications;
    std::unique_ptr<MusicNowPlayingStore> m_music;
    std::unique_ptr<FrontAppSampler> m_frontAppSampler;
    FrontAppDwellTracker m_frontAppDwell;
    std::unique_ptr<SitActivityTracker> m_sitTracker;
    QTimer m_frontAppTimer;
    QTimer m_noticeTimer;
    QString m_frontAppPath;
    bool m_networkReachable = true;
    std::optional<QDateTime> m_lastWeatherAlertAt;
    bool m_islandExpandImminent = false;
    bool m_islandFrameAnimating = false;
    bool m_islandCollapseMorphing = false;
    bool m_islandContentGated = false;
    bool m_islandExpandPrewarmed = false;
    bool m_islandTextEditing = false;
    IslandPanelMode m_islandPanelMode = IslandPanelMode::home;
};
