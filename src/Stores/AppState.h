#pragma once

#include "Models/IslandPanelMode.h"
#include "Models/SidebarItem.h"
#include "Platform/SystemStats/SystemStatsReader.h"
#include "Services/AI/AIServiceEndpoints.h"
#include "Services/Music/MusicNowPlayingStore.h"
#include "Services/Weather/WeatherWebFormats.h"
#include "Stores/AppSettings.h"
#include "Stores/IslandExpandStateMachine.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class AIChatEngine;
class AISecretsStore;
class AppMonitors;
class IslandMorphDriver;
class Clock;
class FileStagingStore;
class IdleTimeSource;
class LaunchAtLogin;
class NotificationCoordinator;
class PomodoroEngine;
class TodoStore;
class TodoSyncService;
class CalendarBackend;
class PreferencesDomain;
class QNetworkAccessManager;
class SystemMetrics;
class WeatherService;
class WindowSystem;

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
    // The folder of the AI key file; empty keeps the keys in memory only (tests).
    QString aiKeyFolder;
    // Where the AI services are reached; tests point them at a loopback server.
    AIServiceEndpoints aiEndpoints;
    // Where the metrics and the weather read; tests point them at fixtures.
    SystemStatsRoots systemStats;
    WeatherWebFormats::Endpoints weatherEndpoints;
    // Whether the metrics tick and the weather fetches run once those services are
    // built. Off unless asked for, so no test reaches the public weather services
    // by accident; the application turns it on.
    bool startServices = false;
    // With startServices, the weather's first fetch waits for firstFrameShown():
    // the network stack is not loaded before the island is on screen. The todo
    // list's decode waits for it too (else it starts at once); whatever reads
    // the todos before then waits for the decode instead.
    bool servicesWaitForFirstFrame = false;
    // The reminder lists and calendars the todos sync with; null: the user's.
    std::shared_ptr<CalendarBackend> calendars;
    // Where launch at login is kept; null: the user's autostart folder.
    LaunchAtLogin *launchAtLogin = nullptr;
    bool startMonitors = true;
    bool enableSitTracker = true;
};

// The shared state of the running application: the flags of an expansion in
// flight, the expanded island's panel mode and the one entry point for expand
// events. Built over an environment it also owns the long-lived services, in
// their fixed order, and the front-app and notice monitors over them.
class AppState : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("Stores/FileStagingStore.h")
    Q_MOC_INCLUDE("Stores/PomodoroEngine.h")
    Q_MOC_INCLUDE("Stores/TodoStore.h")
    Q_MOC_INCLUDE("Stores/TodoSyncService.h")
    Q_MOC_INCLUDE("Stores/AIChatEngine.h")
    Q_MOC_INCLUDE("Services/Metrics/SystemMetrics.h")
    Q_MOC_INCLUDE("Services/Weather/WeatherService.h")
    Q_PROPERTY(bool islandExpandImminent READ islandExpandImminent WRITE setIslandExpandImminent NOTIFY
                   islandExpandImminentChanged)
    Q_PROPERTY(bool islandFrameAnimating READ islandFrameAnimating NOTIFY islandFrameAnimatingChanged)
    Q_PROPERTY(bool islandCollapseMorphing READ islandCollapseMorphing NOTIFY islandCollapseMorphingChanged)
    Q_PROPERTY(bool islandContentGated READ islandContentGated NOTIFY islandContentGatedChanged)
    Q_PROPERTY(bool islandExpandPrewarmed READ islandExpandPrewarmed NOTIFY islandExpandPrewarmedChanged)
    Q_PROPERTY(bool islandTextEditing READ islandTextEditing WRITE setIslandTextEditing NOTIFY islandTextEditingChanged)
    // A menu is open on the island: the island takes the keyboard for it.
    Q_PROPERTY(bool islandMenuOpen READ islandMenuOpen WRITE setIslandMenuOpen NOTIFY islandMenuOpenChanged)
    // The island has the keyboard for one of its controls other than an editing
    // text field (one reached with Tab, or the open island clicked into in click
    // mode): it keeps it, and stays open, until the user leaves it.
    Q_PROPERTY(bool islandKeyboardHeld READ islandKeyboardHeld NOTIFY islandKeyboardHeldChanged)
    // Something is being dragged out of the island: it stays open until the drag ends.
    Q_PROPERTY(bool islandDraggingOut READ islandDraggingOut NOTIFY islandDraggingOutChanged)
    Q_PROPERTY(QString islandPanelMode READ islandPanelModeName NOTIFY islandPanelModeChanged)
    // The main window's page by its raw name ("home", "settings", ...).
    Q_PROPERTY(
        QString selectedSidebar READ selectedSidebarName WRITE setSelectedSidebarName NOTIFY selectedSidebarChanged)
    // The sidebar's entries in order, each {id, title, systemImage}.
    Q_PROPERTY(QVariantList sidebarItems READ sidebarItems CONSTANT)
    // The long-lived stores the pages and island views read; null when built over settings alone.
    Q_PROPERTY(PomodoroEngine *pomodoro READ pomodoro CONSTANT)
    Q_PROPERTY(FileStagingStore *staging READ staging CONSTANT)
    Q_PROPERTY(TodoStore *todos READ todos CONSTANT)
    Q_PROPERTY(TodoSyncService *todoSync READ todoSync CONSTANT)
    Q_PROPERTY(AIChatEngine *aiChat READ aiChat CONSTANT)
    Q_PROPERTY(MusicNowPlayingStore *music READ music CONSTANT)
    // Reading either builds the service: only a view that shows it may ask.
    Q_PROPERTY(SystemMetrics *metrics READ metrics CONSTANT)
    Q_PROPERTY(WeatherService *weather READ weather CONSTANT)
    // What the main window tells of preferences that could not be read (the
    // file at the start, a store's list when it is read), naming where what was
    // not read is kept; empty when nothing was set aside or the user has read it.
    Q_PROPERTY(QString preferencesSetAsideNotice READ preferencesSetAsideNotice NOTIFY preferencesSetAsideNoticeChanged)

public:
    // The notice of settings that could not be stored (a full disk); it stays
    // until a later write of the preferences works.
    static inline const QString kPreferencesNotStoredNotice = QStringLiteral("preferences-not-stored");
    // The notice of todo changes that could not be written to their reminders;
    // it stays until they are written (or a pass writes everything it tried).
    static inline const QString kRemindersNotWrittenNotice = QStringLiteral("reminders-not-written");
    // The notice of a launch-at-login change the autostart entry did not take;
    // it stays until a later change is written.
    static inline const QString kLaunchAtLoginNotStoredNotice = QStringLiteral("launch-at-login-not-stored");
    // The notice of preferences that could not be read at the start (the main
    // window says more); it stays until the user puts it away.
    static inline const QString kPreferencesSetAsideNotice = QStringLiteral("preferences-set-aside");

    explicit AppState(AppSettings &settings, QObject *parent = nullptr);
    explicit AppState(AppStateEnvironment environment, QObject *parent = nullptr);
    ~AppState() override;

    [[nodiscard]] TodoStore *todos() const { return m_todos.get(); }
    [[nodiscard]] TodoSyncService *todoSync() const { return m_todoSync.get(); }
    [[nodiscard]] PomodoroEngine *pomodoro() const { return m_pomodoro.get(); }
    [[nodiscard]] FileStagingStore *staging() const { return m_staging.get(); }
    [[nodiscard]] AISecretsStore *aiSecrets() const { return m_aiSecrets.get(); }
    [[nodiscard]] AIChatEngine *aiChat() const { return m_aiChat.get(); }
    [[nodiscard]] NotificationCoordinator *notifications() const { return m_notifications.get(); }
    [[nodiscard]] MusicNowPlayingStore *music() const { return m_music.get(); }
    // Null when built over settings alone (the island's own tests).
    [[nodiscard]] AppMonitors *monitors() const { return m_monitors.get(); }
    // The sampler and the weather are built on first use, or at once when a
    // setting already uses them: a feature the user has not turned on runs no
    // timer and sends nothing. Null when built over settings alone.
    [[nodiscard]] SystemMetrics *metrics();
    [[nodiscard]] WeatherService *weather();
    [[nodiscard]] bool hasMetrics() const { return m_metrics != nullptr; }
    // The main window shown (not minimised): its home page reads the metrics.
    void setMainWindowShown(bool shown);
    // The island's first frame is on screen: services held back for it, and the todo list's decode, start.
    void firstFrameShown();
    [[nodiscard]] bool hasWeather() const { return m_weather != nullptr; }

    // The notices page's preview: a short-lived weather notice naming the city, else
    // that of the weather snapshot, else "本地".
    Q_INVOKABLE void previewWeatherNotice(const QString &city = {});
    // The pill's dismiss gesture: the notice it shows now leaves the queue.
    Q_INVOKABLE void dismissShownNotice();

    [[nodiscard]] AppSettings &settings() const { return m_settings; }
    [[nodiscard]] Clock &clock() const { return *m_clock; }

    [[nodiscard]] bool islandExpandImminent() const { return m_islandExpandImminent; }
    [[nodiscard]] bool islandFrameAnimating() const { return m_islandFrameAnimating; }
    [[nodiscard]] bool islandCollapseMorphing() const { return m_islandCollapseMorphing; }
    [[nodiscard]] bool islandContentGated() const { return m_islandContentGated; }
    [[nodiscard]] bool islandExpandPrewarmed() const { return m_islandExpandPrewarmed; }
    [[nodiscard]] bool islandTextEditing() const { return m_islandTextEditing; }
    void setIslandExpandImminent(bool on);
    void setIslandTextEditing(bool on);
    [[nodiscard]] bool islandMenuOpen() const { return m_islandMenuOpen; }
    void setIslandMenuOpen(bool on);
    [[nodiscard]] bool islandKeyboardHeld() const { return m_islandKeyboardHeld; }
    void setIslandKeyboardHeld(bool on);
    [[nodiscard]] bool islandDraggingOut() const { return m_islandDraggingOut; }
    void setIslandDraggingOut(bool on);

    [[nodiscard]] IslandPanelMode islandPanelMode() const { return m_islandPanelMode; }
    [[nodiscard]] QString islandPanelModeName() const { return rawValue(m_islandPanelMode); }
    void setIslandPanelMode(IslandPanelMode mode);
    // Shows a panel of the expanded island, opening the island when it is closed.
    void setIslandPanel(IslandPanelMode mode);

    // The expand transition. Every change of the island's expanded and pinned
    // flags and of the morph flags above is decided here: an event is reduced
    // once, against the published state, and the result is written here, at
    // once or (for an animated collapse) when the frame has arrived. The island
    // window only animates, through the driver, and reports what its frame did.

    // The island window, while it exists; null: every change applies at once.
    void setMorphDriver(IslandMorphDriver *driver) { m_morphDriver = driver; }

    // The one entry for expand events from views, the hot key and menus. Returns
    // true when the change is animated by the driver.
    bool performIslandEvent(const IslandExpandEvent &event);
    Q_INVOKABLE void sendClickToggle() { performIslandEvent(IslandExpandEvent::clickToggle()); }
    // The pin button: pinning opens the island, unpinning leaves it as it is.
    void togglePinned();
    // The desktop changed: whatever was in flight is dropped, the island closes.
    void abandonIslandTransition();

    // Reports of the island window about its frame.
    void frameMorphStarted();
    // An animation or a jump of the frame has ended at the expanded or collapsed size.
    void frameMorphEnded(bool expanded);
    // The frame of an animated collapse has arrived: the collapse is written now.
    void finishCollapseMorph();

    void markIslandExpandPrewarmed();

    // The settings page's test notice ("settings-test", gone after 10 s); nothing
    // without the monitors.
    Q_INVOKABLE void fireTestNotice();

    // The main window's page. Every launch starts on home; it is never stored.
    [[nodiscard]] SidebarItem selectedSidebar() const { return m_selectedSidebar; }
    [[nodiscard]] QString selectedSidebarName() const { return rawValue(m_selectedSidebar); }
    // Every page change goes through here: the sidebar, the island's gear, the tray.
    void navigate(SidebarItem to);
    // An unknown name is logged and leaves the page as it is.
    void setSelectedSidebarName(const QString &name);
    [[nodiscard]] static QVariantList sidebarItems();

    [[nodiscard]] QString preferencesSetAsideNotice() const { return m_preferencesSetAsideNotice; }
    // The main window's "知道了": the notice goes from there and from the pill.
    Q_INVOKABLE void dismissPreferencesSetAsideNotice();

Q_SIGNALS:
    void islandExpandImminentChanged();
    void islandFrameAnimatingChanged();
    void islandCollapseMorphingChanged();
    void islandContentGatedChanged();
    void islandExpandPrewarmedChanged();
    void islandTextEditingChanged();
    void islandMenuOpenChanged();
    void islandKeyboardHeldChanged();
    void islandDraggingOutChanged();
    void islandPanelModeChanged();
    void selectedSidebarChanged();
    void preferencesSetAsideNoticeChanged();

private:
    void assign(bool &field, bool value, void (AppState::*changed)());
    void setIslandFrameAnimating(bool on);
    void setIslandCollapseMorphing(bool on);
    void setIslandContentGated(bool on);
    void commitIslandState(const IslandExpandState &state);
    void startServicesInUse();
    void runMetricsWhileShown();
    // Tells (pill and main window) what could not be read and where it is kept.
    void tellWhatWasSetAside();
    void feedWeatherToMetrics();

    Clock *m_clock = nullptr;
    std::unique_ptr<AppSettings> m_ownedSettings;
    AppSettings &m_settings;
    std::unique_ptr<TodoStore> m_todos;
    std::unique_ptr<TodoSyncService> m_todoSync;
    std::unique_ptr<PomodoroEngine> m_pomodoro;
    std::unique_ptr<FileStagingStore> m_staging;
    std::unique_ptr<AISecretsStore> m_aiSecrets;
    std::unique_ptr<AIChatEngine> m_aiChat;
    std::unique_ptr<NotificationCoordinator> m_notifications;
    std::unique_ptr<MusicNowPlayingStore> m_music;
    PreferencesDomain *m_preferences = nullptr;
    QString m_preferencesSetAsideNotice;
    SystemStatsRoots m_systemStatsRoots;
    WeatherWebFormats::Endpoints m_weatherEndpoints;
    bool m_startServices = false;
    bool m_servicesWaiting = false;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<SystemMetrics> m_metrics;
    bool m_mainWindowShown = false;
    std::unique_ptr<WeatherService> m_weather;
    std::unique_ptr<AppMonitors> m_monitors;
    bool m_islandExpandImminent = false;
    bool m_islandFrameAnimating = false;
    bool m_islandCollapseMorphing = false;
    bool m_islandContentGated = false;
    bool m_islandExpandPrewarmed = false;
    bool m_islandTextEditing = false;
    bool m_islandMenuOpen = false;
    bool m_islandKeyboardHeld = false;
    bool m_islandDraggingOut = false;
    IslandPanelMode m_islandPanelMode = IslandPanelMode::home;
    SidebarItem m_selectedSidebar = SidebarItem::home;
    IslandMorphDriver *m_morphDriver = nullptr;
    // The state an animated collapse writes when its frame arrives.
    std::optional<IslandExpandState> m_pendingCollapse;
};

// The island window's side of the expand transition: it moves the frame.
class IslandMorphDriver {
public:
    virtual ~IslandMorphDriver() = default;
    // Asked when `event` changes the expanded flag: whether the frame change is
    // animated (not under reduce motion, the panel shown on a screen). An
    // animated expansion follows the published flag; an animated collapse starts
    // with startCollapseMorph and ends with AppState::finishCollapseMorph.
    [[nodiscard]] virtual bool animatesMorph(const IslandExpandEvent &event, bool expanding) = 0;
    virtual void startCollapseMorph() = 0;
};
