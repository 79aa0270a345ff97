#pragma once

#include "Foundation/Runtime/Clock.h"
#include "Models/CompactIconKind.h"
#include "Models/IslandExpand.h"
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

// The persisted settings, one line each, in the order the resets assign them:
//
//   SETTING(type, name, setter, read rule, default, reset group[, reset value])
//
// Read rule: how construction reads the stored value; nothing readable stored
// gives the default.
//   typed     only a value of the setting's own type counts (numbers when exact)
//   typedKey  the same through a typed key, which also registers the default
//   flag      a Boolean that also converts stored numbers and texts
//   text      the string exactly as stored, unchecked against its choices
//   paths     the launcher list: trimmed, without empties or repeats, at most 64
// Reset group: general (the general page's reset), notifications (the
// notifications page's reset) or none. A reset assigns its group's lines in
// table order, each to its reset value: the default unless the line gives one.
//
//   BY_HAND(name, reset group): a reset step written by hand, at its place in
//   the reset: a setting of a shape of its own, or launch at login, which the
//   store does not keep.
//
// Declared by hand below and read by load() after the table, because their
// shape does not fit a line: the compact icons (optional; no key when none), the
// module set, the severe-weather kinds (sets; QML sees lists), the water count
// (stored with the day it was counted on), the quick note (written by its own
// save, its style as one record) and the memory-only islandExpanded and
// islandPinned.
#define CORVANE_SETTINGS(SETTING, BY_HAND)                                                                             \
    /* General */                                                                                                      \
    SETTING(bool, useSystemFont, setUseSystemFont, typed, false, general)                                              \
    SETTING(QString, languageCode, setLanguageCode, text, "zh-Hans", general)                                          \
    SETTING(bool, hideMenuBarIcon, setHideMenuBarIcon, typedKey, false, general)                                       \
    BY_HAND(launchAtLogin, general)                                                                                    \
    /* Island */                                                                                                       \
    SETTING(bool, islandEnabled, setIslandEnabled, typedKey, true, general)                                            \
    SETTING(bool, customIconsEnabled, setCustomIconsEnabled, flag, false, general)                                     \
    SETTING(double, islandWidthOffset, setIslandWidthOffset, typed, 0.0, general)                                      \
    SETTING(double, islandHeightOffset, setIslandHeightOffset, typed, 0.0, general)                                    \
    /* A reset picks the slow speed on purpose; a first start has the medium one. */                                   \
    SETTING(QString, expandSpeed, setExpandSpeed, text, "medium", general, "slow")                                     \
    SETTING(QString, bounceLevel, setBounceLevel, text, "normal", general)                                             \
    SETTING(QString, expandMode, setExpandMode, text, "hover", general)                                                \
    SETTING(double, hoverDelay, setHoverDelay, typed, 0.08, general)                                                   \
    SETTING(QString, guideMode, setGuideMode, text, "off", general)                                                    \
    SETTING(bool, islandGuideShownOnce, setIslandGuideShownOnce, flag, false, general)                                 \
    SETTING(bool, showPinButton, setShowPinButton, typed, true, general)                                               \
    SETTING(bool, frontAppLink, setFrontAppLink, flag, false, general)                                                 \
    SETTING(QString, frontAppInfoMode, setFrontAppInfoMode, text, "name", general)                                     \
    SETTING(double, dwellSeconds, setDwellSeconds, typed, 1.0, general)                                                \
    SETTING(QString, hapticMode, setHapticMode, text, "off", general)                                                  \
    SETTING(QString, backgroundStyle, setBackgroundStyle, text, "solid", general)                                      \
    SETTING(bool, hideOnFullscreen, setHideOnFullscreen, typed, true, general)                                         \
    SETTING(QString, multiDisplayStrategy, setMultiDisplayStrategy, text, "all", general)                              \
    SETTING(bool, aiPaneEnabled, setAiPaneEnabled, typed, true, general)                                               \
    SETTING(QString, aiPaneSide, setAiPaneSide, text, "right", general)                                                \
    SETTING(QString, lyricsPaneSide, setLyricsPaneSide, text, "left", general)                                         \
    /* Music and lyrics */                                                                                             \
    SETTING(bool, musicPriority, setMusicPriority, typed, true, none)                                                  \
    SETTING(bool, showSongTitle, setShowSongTitle, typed, true, none)                                                  \
    SETTING(bool, showLyrics, setShowLyrics, typed, true, none)                                                        \
    SETTING(bool, islandMusicVisualizer, setIslandMusicVisualizer, typed, true, none)                                  \
    SETTING(QString, islandVisualizerStyle, setIslandVisualizerStyle, text, "mirror", none)                            \
    SETTING(bool, islandArtworkBackdrop, setIslandArtworkBackdrop, typed, true, none)                                  \
    SETTING(bool, lyricsDanmaku, setLyricsDanmaku, flag, false, none)                                                  \
    SETTING(bool, lyricsArtworkBackdrop, setLyricsArtworkBackdrop, typed, true, none)                                  \
    SETTING(bool, lyricsShowTranslation, setLyricsShowTranslation, typed, true, none)                                  \
    SETTING(bool, lyricsPanePositionLocked, setLyricsPanePositionLocked, typed, true, none)                            \
    SETTING(bool, lyricsPaneHasCustomOrigin, setLyricsPaneHasCustomOrigin, flag, false, none)                          \
    SETTING(double, lyricsPaneOriginX, setLyricsPaneOriginX, typed, 0.0, none)                                         \
    SETTING(double, lyricsPaneOriginY, setLyricsPaneOriginY, typed, 0.0, none)                                         \
    SETTING(bool, lyricsCinemaMode, setLyricsCinemaMode, flag, false, none)                                            \
    SETTING(bool, ktvLyricsNudgeShown, setKtvLyricsNudgeShown, flag, false, none)                                      \
    SETTING(bool, accessAppleMusic, setAccessAppleMusic, typed, true, none)                                            \
    SETTING(bool, accessSpotify, setAccessSpotify, flag, false, none)                                                  \
    SETTING(bool, accessQQMusic, setAccessQQMusic, typed, true, none)                                                  \
    SETTING(bool, accessNetEase, setAccessNetEase, typed, true, none)                                                  \
    SETTING(bool, accessSafari, setAccessSafari, flag, false, none)                                                    \
    SETTING(bool, accessChrome, setAccessChrome, flag, false, none)                                                    \
    SETTING(bool, accessMail, setAccessMail, flag, false, none)                                                        \
    /* Weather notices */                                                                                              \
    SETTING(bool, weatherAlertsEnabled, setWeatherAlertsEnabled, flag, false, notifications)                           \
    SETTING(qint64, weatherCheckMinutes, setWeatherCheckMinutes, typed, 30, notifications)                             \
    SETTING(qint64, weatherNotifyHours, setWeatherNotifyHours, typed, 2, notifications)                                \
    BY_HAND(severeWeatherTypes, notifications)                                                                         \
    SETTING(bool, rainToday, setRainToday, typed, true, notifications)                                                 \
    SETTING(bool, rainHour, setRainHour, typed, true, notifications)                                                   \
    SETTING(bool, rainThreshold, setRainThreshold, typed, true, notifications)                                         \
    SETTING(qint64, rainProbability, setRainProbability, typed, 30, notifications)                                     \
    /* Device notices */                                                                                               \
    SETTING(bool, deviceAlertsEnabled, setDeviceAlertsEnabled, flag, false, notifications)                             \
    SETTING(bool, lowBatteryAlert, setLowBatteryAlert, typed, true, notifications)                                     \
    SETTING(qint64, lowBatteryThreshold, setLowBatteryThreshold, typed, 30, notifications)                             \
    SETTING(bool, fullChargeAlert, setFullChargeAlert, typed, true, notifications)                                     \
    SETTING(qint64, fullChargeThreshold, setFullChargeThreshold, typed, 95, notifications)                             \
    SETTING(bool, highCPUAlert, setHighCPUAlert, typed, true, notifications)                                           \
    SETTING(qint64, highCPUThreshold, setHighCPUThreshold, typed, 70, notifications)                                   \
    SETTING(bool, storageAlert, setStorageAlert, typed, true, notifications)                                           \
    SETTING(qint64, storageThresholdGB, setStorageThresholdGB, typed, 20, notifications)                               \
    SETTING(bool, networkAlert, setNetworkAlert, typed, true, notifications)                                           \
    /* Daily care */                                                                                                   \
    SETTING(bool, dailyCareEnabled, setDailyCareEnabled, flag, false, notifications)                                   \
    SETTING(bool, waterReminder, setWaterReminder, typed, true, notifications)                                         \
    SETTING(qint64, waterIntervalMinutes, setWaterIntervalMinutes, typed, 60, notifications)                           \
    SETTING(qint64, waterDailyGoal, setWaterDailyGoal, typed, 8, notifications)                                        \
    SETTING(qint64, waterStartHour, setWaterStartHour, typed, 9, notifications)                                        \
    SETTING(qint64, waterEndHour, setWaterEndHour, typed, 22, notifications)                                           \
    BY_HAND(waterTodayCount, notifications)                                                                            \
    SETTING(bool, sitReminder, setSitReminder, flag, false, notifications)                                             \
    SETTING(qint64, sitIntervalMinutes, setSitIntervalMinutes, typed, 45, notifications)                               \
    SETTING(bool, sleepReminder, setSleepReminder, flag, false, notifications)                                         \
    SETTING(qint64, sleepHour, setSleepHour, typed, 22, notifications)                                                 \
    SETTING(qint64, sleepMinute, setSleepMinute, typed, 30, notifications)                                             \
    /* AI */                                                                                                           \
    SETTING(QString, selectedAIModel, setSelectedAIModel, text, "deepseek.v4-flash", none)                             \
    /* Camera mirror */                                                                                                \
    SETTING(bool, mirrorFlip, setMirrorFlip, typed, true, none)                                                        \
    SETTING(bool, mirrorGrid, setMirrorGrid, typed, false, none)                                                       \
    /* Launcher and shortcuts (the operations below keep the path list normalised) */                                  \
    SETTING(QStringList, launchedAppPaths, setLaunchedAppPaths, paths, QStringList(), none)                            \
    SETTING(QStringList, islandShortcutNames, setIslandShortcutNames, typed, QStringList(), none)

// The closed choices among the text settings. Each stays readable and writable
// as its stored text, and is also read as an enum here, once, for C++ and QML:
//
//   CHOICE(setting, enum, what a text that names no choice reads as)
//
// An unknown expand mode reads as click: the pointer opens the island only in
// exactly "hover" mode.
#define CORVANE_SETTING_CHOICES(CHOICE)                                                                                \
    CHOICE(expandSpeed, IslandExpand::Speed, IslandExpand::Speed::medium)                                              \
    CHOICE(bounceLevel, IslandExpand::Bounce, IslandExpand::Bounce::normal)                                            \
    CHOICE(expandMode, IslandExpand::Mode, IslandExpand::Mode::click)

// A setting stored under prefix + its name: a property with its own NOTIFY
// signal, written back on every assignment (also when the value is unchanged, so
// a page that re-assigns a value re-stores it).
#define CORVANE_SETTING(Type, name, Setter, ...)                                                                       \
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
#define CORVANE_SETTING_BY_HAND(name, group)

// A closed choice as an enum, beside its text (`expandModeKind` beside `expandMode`).
#define CORVANE_SETTING_CHOICE(name, Enum, unknown)                                                                    \
    Q_PROPERTY(Enum name##Kind READ name##Kind NOTIFY name##Changed)                                                   \
public:                                                                                                                \
    [[nodiscard]] Enum name##Kind() const                                                                              \
    {                                                                                                                  \
        return fromRawValue<Enum>(m_##name).value_or(unknown);                                                         \
    }                                                                                                                  \
                                                                                                                       \
private:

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

    // The generated settings: a property, its getter, setter, signal and field per line.
    CORVANE_SETTINGS(CORVANE_SETTING, CORVANE_SETTING_BY_HAND)
    CORVANE_SETTING_CHOICES(CORVANE_SETTING_CHOICE)

    // Settings whose C++ type QML cannot hold are exposed to QML as strings:
    // module and icon raw values ("" for no icon), weather kinds as a list.
    Q_PROPERTY(
        QStringList enabledModules READ enabledModuleNames WRITE setEnabledModuleNames NOTIFY enabledModulesChanged)
    Q_PROPERTY(QStringList severeWeatherTypes READ severeWeatherTypeList WRITE setSevereWeatherTypeList NOTIFY
                   severeWeatherTypesChanged)
    Q_PROPERTY(QString leftIcon READ leftIconName WRITE setLeftIconName NOTIFY leftIconChanged)
    Q_PROPERTY(QString rightIcon READ rightIconName WRITE setRightIconName NOTIFY rightIconChanged)
    // The autostart entry, read from the launch-at-login facility and not stored here.
    Q_PROPERTY(bool launchAtLogin READ launchAtLogin WRITE setLaunchAtLogin NOTIFY launchAtLoginChanged)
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

    [[nodiscard]] bool launchAtLogin() const;
    // Announced only when the entry's state changed; a failed write is logged by
    // the facility and leaves the state as it was.
    void setLaunchAtLogin(bool enabled);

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
    // Whether `paths` holds `path`, in any spelling that names the same file.
    [[nodiscard]] static bool holdsLauncherPath(const QStringList &paths, const QString &path);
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
    void launchAtLoginChanged();
    // After every change of launchAtLogin asked for: whether the autostart entry
    // took it, and when not, whether the disk (or quota) was full.
    void launchAtLoginWritten(bool enabled, bool written, bool noSpace);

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
    enum class ResetGroup { none, general, notifications };
    void reset(ResetGroup group);
    // The reset steps written by hand (BY_HAND lines of the table).
    void launchAtLoginReset();
    void severeWeatherTypesReset();
    void waterTodayCountReset();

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
#undef CORVANE_SETTING_BY_HAND
#undef CORVANE_SETTING_CHOICE
