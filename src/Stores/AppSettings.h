#pragma once

#include "Foundation/Runtime/Clock.h"
#include "Models/CompactIconKind.h"
#include "Models/IslandModuleID.h"
#include "Platform/Preferences/PreferencesDomain.h"
#include "Services/Settings/TulnPref.h"
#include "Stores/IslandExpandStateMachine.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class LaunchAtLogin;

// A setting stored under prefix + its name: a property with its own NOTIFY
// signal, written back on every assignment (also when the value is unchanged, so
// a page that re-assigns a value re-stores it).
#define CORVANE_SETTING(Type, name, Setter)                                                                            \
    Q_PROPERTY(Type name READ name WRITE Setter NOTIFY name##Changed)                                                  \
public:                                                                                                                \
    [[nodiscard]] Type name() const                                                                                    \
    {                                                                                                                  \
        return m_##name;                                                                                               \
    }                                                                                                                  \
    void Setter(const Type &value)                                                                                     \
    {                                                                                                                  \
        assignStored(m_##name, value, QStringLiteral(#name), &AppSettings::name##Changed);                             \
    }                                                                                                                  \
Q_SIGNALS:                                                                                                             \
    void name##Changed();                                                                                              \
                                                                                                                       \
private:                                                                                                               \
    Type m_##name{};

// Collaborators of the settings store outside its own domain. Left empty, the
// process-wide ones are used; tests pass their own so nothing touches the user's files.
struct AppSettingsEnvironment {
    PreferencesDomain *standardDomain = nullptr; // receives "AppleLanguages"
    Clock *clock = nullptr;
    LaunchAtLogin *launchAtLogin = nullptr;
};

// The application's one settings store. Every user setting is a property that
// loads from the preferences domain with its default and is written back at once
// when assigned. The island's expanded and pinned flags live in memory only; the
// quick note's text is written by its own delayed save.
class AppSettings : public QObject {
    Q_OBJECT

public:
    static inline const QString defaultPrefix = QStringLiteral("tulnar.");
    static constexpr int maxLauncherApps = 64;
    static constexpr std::chrono::milliseconds quickNoteSaveDelay{350};

    explicit AppSettings(PreferencesDomain &defaults, const QString &prefix = defaultPrefix,
                         AppSettingsEnvironment environment = {}, QObject *parent = nullptr);
    ~AppSettings() override;

    // General
    CORVANE_SETTING(bool, useSystemFont, setUseSystemFont)
    CORVANE_SETTING(QString, languageCode, setLanguageCode)
    CORVANE_SETTING(bool, hideMenuBarIcon, setHideMenuBarIcon)
    // Island
    CORVANE_SETTING(bool, islandEnabled, setIslandEnabled)
    CORVANE_SETTING(bool, customIconsEnabled, setCustomIconsEnabled)
    CORVANE_SETTING(double, islandWidthOffset, setIslandWidthOffset)
    CORVANE_SETTING(double, islandHeightOffset, setIslandHeightOffset)
    CORVANE_SETTING(QString, expandSpeed, setExpandSpeed)
    CORVANE_SETTING(QString, bounceLevel, setBounceLevel)
    CORVANE_SETTING(QString, expandMode, setExpandMode)
    CORVANE_SETTING(double, hoverDelay, setHoverDelay)
    CORVANE_SETTING(QString, guideMode, setGuideMode)
    CORVANE_SETTING(bool, showPinButton, setShowPinButton)
    CORVANE_SETTING(bool, frontAppLink, setFrontAppLink)
    CORVANE_SETTING(QString, frontAppInfoMode, setFrontAppInfoMode)
    CORVANE_SETTING(double, dwellSeconds, setDwellSeconds)
    CORVANE_SETTING(QString, hapticMode, setHapticMode)
    CORVANE_SETTING(QString, backgroundStyle, setBackgroundStyle)
    CORVANE_SETTING(bool, hideOnFullscreen, setHideOnFullscreen)
    CORVANE_SETTING(QString, multiDisplayStrategy, setMultiDisplayStrategy)
    CORVANE_SETTING(bool, aiPaneEnabled, setAiPaneEnabled)
    CORVANE_SETTING(QString, aiPaneSide, setAiPaneSide)
    CORVANE_SETTING(QString, lyricsPaneSide, setLyricsPaneSide)
    CORVANE_SETTING(bool, islandGuideShownOnce, setIslandGuideShownOnce)
    // Music and lyrics
    CORVANE_SETTING(bool, musicPriority, setMusicPriority)
    CORVANE_SETTING(bool, showSongTitle, setShowSongTitle)
    CORVANE_SETTING(bool, showLyrics, setShowLyrics)
    CORVANE_SETTING(bool, islandMusicVisualizer, setIslandMusicVisualizer)
    CORVANE_SETTING(QString, islandVisualizerStyle, setIslandVisualizerStyle)
    CORVANE_SETTING(bool, islandArtworkBackdrop, setIslandArtworkBackdrop)
    CORVANE_SETTING(bool, lyricsDanmaku, setLyricsDanmaku)
    CORVANE_SETTING(bool, lyricsArtworkBackdrop, setLyricsArtworkBackdrop)
    CORVANE_SETTING(bool, lyricsShowTranslation, setLyricsShowTranslation)
    CORVANE_SETTING(bool, lyricsPanePositionLocked, setLyricsPanePositionLocked)
    CORVANE_SETTING(bool, lyricsPaneHasCustomOrigin, setLyricsPaneHasCustomOrigin)
    CORVANE_SETTING(double, lyricsPaneOriginX, setLyricsPaneOriginX)
    CORVANE_SETTING(double, lyricsPaneOriginY, setLyricsPaneOriginY)
    CORVANE_SETTING(bool, lyricsCinemaMode, setLyricsCinemaMode)
    CORVANE_SETTING(bool, ktvLyricsNudgeShown, setKtvLyricsNudgeShown)
    CORVANE_SETTING(bool, accessAppleMusic, setAccessAppleMusic)
    CORVANE_SETTING(bool, accessSpotify, setAccessSpotify)
    CORVANE_SETTING(bool, accessQQMusic, setAccessQQMusic)
    CORVANE_SETTING(bool, accessNetEase, setAccessNetEase)
    CORVANE_SETTING(bool, accessSafari, setAccessSafari)
    CORVANE_SETTING(bool, accessChrome, setAccessChrome)
    CORVANE_SETTING(bool, accessMail, setAccessMail)
    // Weather notices
    CORVANE_SETTING(bool, weatherAlertsEnabled, setWeatherAlertsEnabled)
    CORVANE_SETTING(qint64, weatherCheckMinutes, setWeatherCheckMinutes)
    CORVANE_SETTING(qint64, weatherNotifyHours, setWeatherNotifyHours)
    CORVANE_SETTING(bool, rainToday, setRainToday)
    CORVANE_SETTING(bool, rainHour, setRainHour)
    CORVANE_SETTING(bool, rainThreshold, setRainThreshold)
    CORVANE_SETTING(qint64, rainProbability, setRainProbability)
    // Device notices
    CORVANE_SETTING(bool, deviceAlertsEnabled, setDeviceAlertsEnabled)
    CORVANE_SETTING(bool, lowBatteryAlert, setLowBatteryAlert)
    CORVANE_SETTING(qint64, lowBatteryThreshold, setLowBatteryThreshold)
    CORVANE_SETTING(bool, fullChargeAlert, setFullChargeAlert)
    CORVANE_SETTING(qint64, fullChargeThreshold, setFullChargeThreshold)
    CORVANE_SETTING(bool, highCPUAlert, setHighCPUAlert)
    CORVANE_SETTING(qint64, highCPUThreshold, setHighCPUThreshold)
    CORVANE_SETTING(bool, storageAlert, setStorageAlert)
    CORVANE_SETTING(qint64, storageThresholdGB, setStorageThresholdGB)
    CORVANE_SETTING(bool, networkAlert, setNetworkAlert)
    // Daily care
    CORVANE_SETTING(bool, dailyCareEnabled, setDailyCareEnabled)
    CORVANE_SETTING(bool, waterReminder, setWaterReminder)
    CORVANE_SETTING(qint64, waterIntervalMinutes, setWaterIntervalMinutes)
    CORVANE_SETTING(qint64, waterDailyGoal, setWaterDailyGoal)
    CORVANE_SETTING(qint64, waterStartHour, setWaterStartHour)
    CORVANE_SETTING(qint64, waterEndHour, setWaterEndHour)
    CORVANE_SETTING(bool, sitReminder, setSitReminder)
    CORVANE_SETTING(qint64, sitIntervalMinutes, setSitIntervalMinutes)
    CORVANE_SETTING(bool, sleepReminder, setSleepReminder)
    CORVANE_SETTING(qint64, sleepHour, setSleepHour)
    CORVANE_SETTING(qint64, sleepMinute, setSleepMinute)
    // AI
    CORVANE_SETTING(QString, selectedAIModel, setSelectedAIModel)
    // Camera mirror
    CORVANE_SETTING(bool, mirrorFlip, setMirrorFlip)
    CORVANE_SETTING(bool, mirrorGrid, setMirrorGrid)
    // Launcher and shortcuts (the path list is kept normalised by the operations below)
    CORVANE_SETTING(QStringList, launchedAppPaths, setLaunchedAppPaths)
    CORVANE_SETTING(QStringList, islandShortcutNames, setIslandShortcutNames)

    // Settings whose C++ type QML cannot hold are exposed to QML as strings:
    // module and icon raw values ("" for no icon), weather kinds as a list.
    Q_PROPERTY(
        QStringList enabledModules READ enabledModuleNames WRITE setEnabledModuleNames NOTIFY enabledModulesChanged)
    Q_PROPERTY(QStringList severeWeatherTypes READ severeWeatherTypeList WRITE setSevereWeatherTypeList NOTIFY
                   severeWeatherTypesChanged)
    Q_PROPERTY(QString leftIcon READ leftIconName WRITE setLeftIconName NOTIFY leftIconChanged)
    Q_PROPERTY(QString rightIcon READ rightIconName WRITE setRightIconName NOTIFY rightIconChanged)
    // Memory only: every run starts collapsed and unpinned.
    Q_PROPERTY(bool islandExpanded READ islandExpanded WRITE setIslandExpanded NOTIFY islandExpandedChanged)
    Q_PROPERTY(bool islandPinned READ islandPinned WRITE setIslandPinned NOTIFY islandPinnedChanged)
    // The quick note: the text is written by the quick-note save, the style flags at once as one record.
    Q_PROPERTY(QString quickNoteText READ quickNoteText WRITE setQuickNoteText NOTIFY quickNoteTextChanged)
    Q_PROPERTY(bool quickNoteBold READ quickNoteBold WRITE setQuickNoteBold NOTIFY quickNoteBoldChanged)
    Q_PROPERTY(bool quickNoteItalic READ quickNoteItalic WRITE setQuickNoteItalic NOTIFY quickNoteItalicChanged)
    Q_PROPERTY(
        bool quickNoteUnderline READ quickNoteUnderline WRITE setQuickNoteUnderline NOTIFY quickNoteUnderlineChanged)
    Q_PROPERTY(QDateTime quickNoteSavedAt READ quickNoteSavedAt NOTIFY quickNoteSavedAtChanged)
    // Cups counted today, stored with the day they were counted on ("waterTodayCountDay").
    Q_PROPERTY(qint64 waterTodayCount READ waterTodayCount WRITE setWaterTodayCount NOTIFY waterTodayCountChanged)

public:
    [[nodiscard]] QSet<IslandModuleID> enabledModules() const { return m_enabledModules; }
    void setEnabledModules(const QSet<IslandModuleID> &modules);
    [[nodiscard]] QStringList enabledModuleNames() const; // in display order
    void setEnabledModuleNames(const QStringList &names); // unknown names are dropped

    [[nodiscard]] QSet<QString> severeWeatherTypes() const { return m_severeWeatherTypes; }
    void setSevereWeatherTypes(const QSet<QString> &types);
    [[nodiscard]] QStringList severeWeatherTypeList() const; // sorted
    void setSevereWeatherTypeList(const QStringList &types);

    [[nodiscard]] std::optional<CompactIconKind> leftIcon() const { return m_leftIcon; }
    [[nodiscard]] std::optional<CompactIconKind> rightIcon() const { return m_rightIcon; }
    void setLeftIcon(std::optional<CompactIconKind> icon);
    void setRightIcon(std::optional<CompactIconKind> icon);
    [[nodiscard]] QString leftIconName() const;
    [[nodiscard]] QString rightIconName() const;
    void setLeftIconName(const QString &raw); // a text that names no icon clears the side
    void setRightIconName(const QString &raw);
    void selectLeftIcon(std::optional<CompactIconKind> icon) { setLeftIcon(icon); }
    void selectRightIcon(std::optional<CompactIconKind> icon) { setRightIcon(icon); }
    Q_INVOKABLE void clearLeftIcon() { setLeftIcon(std::nullopt); }
    Q_INVOKABLE void clearRightIcon() { setRightIcon(std::nullopt); }

    [[nodiscard]] qint64 waterTodayCount() const { return m_waterTodayCount; }
    // Also stamps the count with today's day key, so that a later start can tell
    // a count left over from an earlier day.
    void setWaterTodayCount(qint64 count);
    // The day key the count was taken on; empty while the count is 0 and was
    // never written.
    [[nodiscard]] QString waterTodayCountDay() const { return m_waterTodayCountDay; }

    // Island state and modules. The expanded and pinned flags are written by
    // AppState, which owns the expand transition.
    [[nodiscard]] bool islandExpanded() const { return m_islandExpanded; }
    [[nodiscard]] bool islandPinned() const { return m_islandPinned; }
    void setIslandExpanded(bool expanded);
    void setIslandPinned(bool pinned);
    [[nodiscard]] IslandExpandState islandExpandState() const;
    Q_INVOKABLE void resetIslandToLaunchCompact();
    [[nodiscard]] bool isModuleOn(IslandModuleID module) const { return m_enabledModules.contains(module); }
    bool setModule(IslandModuleID module, bool enabled);
    [[nodiscard]] Q_INVOKABLE bool isListenModeOn() const;
    Q_INVOKABLE bool enableListenMode();
    Q_INVOKABLE void disableListenModeDesktop();

    // Resets
    Q_INVOKABLE void resetGeneralDefaults();
    Q_INVOKABLE void resetNotificationDefaults();
    // Mirrors languageCode into "AppleLanguages" of the standard domain.
    void applyRuntimeSideEffects();

    // Launcher list
    [[nodiscard]] static QStringList normalizedLauncherPaths(const QStringList &paths);
    Q_INVOKABLE bool addLauncherApp(const QString &path);
    Q_INVOKABLE void removeLauncherApp(const QString &path);
    Q_INVOKABLE void moveLauncherApp(const QString &path, int direction);
    void cleanLauncherApps(const std::function<bool(const QString &)> &fileExists = {});

    // Quick note
    [[nodiscard]] QString quickNoteText() const { return m_quickNoteText; }
    void setQuickNoteText(const QString &text);
    [[nodiscard]] std::optional<QByteArray> quickNoteRichTextData() const { return m_quickNoteRichTextData; }
    void setQuickNoteRichTextData(const std::optional<QByteArray> &data) { m_quickNoteRichTextData = data; }
    [[nodiscard]] bool quickNoteBold() const { return m_quickNoteBold; }
    [[nodiscard]] bool quickNoteItalic() const { return m_quickNoteItalic; }
    [[nodiscard]] bool quickNoteUnderline() const { return m_quickNoteUnderline; }
    void setQuickNoteBold(bool on);
    void setQuickNoteItalic(bool on);
    void setQuickNoteUnderline(bool on);
    [[nodiscard]] QDateTime quickNoteSavedAt() const { return m_quickNoteSavedAt; } // invalid: never saved
    void updateQuickNoteContent(const QString &plain, const std::optional<QByteArray> &richText);
    Q_INVOKABLE void scheduleQuickNotePersist();
    Q_INVOKABLE void persistQuickNoteNow();
    Q_INVOKABLE void saveQuickNote() { persistQuickNoteNow(); }
    [[nodiscard]] bool hasPendingQuickNoteSave() const;
    // Runs a pending delayed save at once and writes the preferences file: called
    // when the application quits, so nothing typed just before is lost.
    void flushPendingQuickNote();

    // Lyric pane origin
    Q_INVOKABLE void saveLyricsPaneOrigin(double x, double y);
    Q_INVOKABLE void resetLyricsPaneOrigin();

Q_SIGNALS:
    // Sent once before every assignment to any setting.
    void objectWillChange();
    void enabledModulesChanged();
    void severeWeatherTypesChanged();
    void leftIconChanged();
    void rightIconChanged();
    void islandExpandedChanged();
    void islandPinnedChanged();
    void quickNoteTextChanged();
    void quickNoteBoldChanged();
    void quickNoteItalicChanged();
    void quickNoteUnderlineChanged();
    void quickNoteSavedAtChanged();
    void waterTodayCountChanged();

private:
    template <typename T>
    void assignStored(T &field, const T &value, const QString &name, void (AppSettings::*changed)())
    {
        Q_EMIT objectWillChange();
        field = value;
        Q_EMIT(this->*changed)();
        TulnPref::key<T>(name, value, m_prefix, *m_defaults).setValue(value);
    }
    template <typename T> void assignInMemory(T &field, const T &value, void (AppSettings::*changed)())
    {
        Q_EMIT objectWillChange();
        field = value;
        Q_EMIT(this->*changed)();
    }
    void saveOptional(const QString &name, const std::optional<QString> &value);
    void persistNoteStyle();
    void load();

    PreferencesDomain *m_defaults;
    QString m_prefix;
    PreferencesDomain *m_standardDomain;
    Clock *m_clock;
    LaunchAtLogin *m_launchAtLogin;
    std::unique_ptr<LaunchAtLogin> m_ownLaunchAtLogin;

    QSet<IslandModuleID> m_enabledModules;
    QSet<QString> m_severeWeatherTypes;
    std::optional<CompactIconKind> m_leftIcon;
    std::optional<CompactIconKind> m_rightIcon;
    bool m_islandExpanded = false;
    bool m_islandPinned = false;
    QString m_quickNoteText;
    std::optional<QByteArray> m_quickNoteRichTextData;
    bool m_quickNoteBold = false;
    bool m_quickNoteItalic = false;
    bool m_quickNoteUnderline = false;
    QDateTime m_quickNoteSavedAt;
    qint64 m_waterTodayCount = 0;
    QString m_waterTodayCountDay;
    std::shared_ptr<ScheduledWork> m_quickNotePersistWorkItem;
};

#undef CORVANE_SETTING
