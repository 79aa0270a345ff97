#include "Stores/AppSettings.h"

#include "Models/DayKey.h"
#include "Platform/LaunchAtLogin/LaunchAtLogin.h"
#include "Services/QuickNote/QuickNotePersistence.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString kWaterTodayCountDayKey = QStringLiteral("waterTodayCountDay");

const QStringList kSevereWeatherDefaults{QStringLiteral("rain"), QStringLiteral("wind"),    QStringLiteral("heat"),
                                         QStringLiteral("cold"), QStringLiteral("thunder"), QStringLiteral("other")};

// Reads of one stored setting, by the rules each setting's type asks for.
class SettingReader {
public:
    SettingReader(PreferencesDomain &domain, const QString &prefix) : m_domain(domain), m_prefix(prefix) {}

    // Boolean read that converts numbers and texts, and is false when absent.
    bool flag(const char *name) const
    {
        const QVariant v = object(name);
        switch (v.typeId()) {
        case QMetaType::Bool:
            return v.toBool();
        case QMetaType::LongLong:
            return v.toLongLong() != 0;
        case QMetaType::Double:
            return v.toDouble() != 0.0;
        case QMetaType::QString: {
            const QString text = v.toString().trimmed();
            if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
                text.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
                return true;
            return text.toLongLong() != 0;
        }
        default:
            return false;
        }
    }

    // Only a value of the setting's own type counts (numbers when exact).
    template <typename T> T typed(const char *name, const T &fallback) const
    {
        return PreferenceValue<T>::fromStored(object(name)).value_or(fallback);
    }

    // Through a typed key, which also registers the default for the process.
    template <typename T> T typedKey(const char *name, const T &fallback) const
    {
        return TulnPref::key<T>(QLatin1String(name), fallback, m_prefix, m_domain).value();
    }

    // Exactly as stored, unchecked against the allowed values.
    QString text(const char *name, const QString &fallback) const { return typed<QString>(name, fallback); }

    std::optional<CompactIconKind> icon(const char *name) const
    {
        const auto raw = PreferenceValue<QString>::fromStored(object(name));
        return raw ? fromRawValue<CompactIconKind>(*raw) : std::nullopt;
    }

    std::optional<QStringList> strings(const char *name) const
    {
        return PreferenceValue<QStringList>::fromStored(object(name));
    }

private:
    QVariant object(const char *name) const { return m_domain.object(m_prefix + QLatin1String(name)); }

    PreferencesDomain &m_domain;
    const QString &m_prefix;
};

QSet<IslandModuleID> modulesFromNames(const QStringList &names)
{
    QSet<IslandModuleID> modules;
    for (const QString &name : names)
        if (auto module = fromRawValue<IslandModuleID>(name))
            modules.insert(*module);
    return modules;
}

QStringList setToSortedList(const QSet<QString> &set)
{
    QStringList list(set.cbegin(), set.cend());
    list.sort();
    return list;
}

QString trimmedPath(const QString &path)
{
    return path.trimmed();
}

// Paths compare under canonical equivalence: composed and decomposed accents are one path.
bool samePath(const QString &a, const QString &b)
{
    return a == b || a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

qsizetype indexOfPath(const QStringList &paths, const QString &path)
{
    for (qsizetype i = 0; i < paths.size(); ++i)
        if (samePath(paths[i], path))
            return i;
    return -1;
}

} // namespace

AppSettings::AppSettings(PreferencesDomain &defaults, const QString &prefix, AppSettingsEnvironment environment,
                         QObject *parent)
    : QObject(parent), m_defaults(&defaults), m_prefix(prefix),
      m_standardDomain(environment.standardDomain ? environment.standardDomain : &PreferencesDomain::standard()),
      m_clock(environment.clock ? environment.clock : &Clock::system()), m_launchAtLogin(environment.launchAtLogin)
{
    if (!m_launchAtLogin) {
        m_ownLaunchAtLogin = std::make_unique<LaunchAtLogin>();
        m_launchAtLogin = m_ownLaunchAtLogin.get();
    }
    load();
    applyRuntimeSideEffects();
    // The domain flushes on quit as well, but a save still waiting for its delay
    // must reach the file too.
    if (auto *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &AppSettings::flushPendingQuickNote, Qt::DirectConnection);
}

AppSettings::~AppSettings()
{
    if (m_quickNotePersistWorkItem)
        m_quickNotePersistWorkItem->cancel();
}

void AppSettings::load()
{
    const SettingReader read(*m_defaults, m_prefix);
    const QString hover = QStringLiteral("hover");

    m_useSystemFont = read.typed("useSystemFont", false);
    m_languageCode = read.text("languageCode", QStringLiteral("zh-Hans"));
    m_hideMenuBarIcon = read.typedKey("hideMenuBarIcon", false);
    m_islandEnabled = read.typedKey("islandEnabled", true);
    m_customIconsEnabled = read.flag("customIconsEnabled");
    m_islandWidthOffset = read.typed("islandWidthOffset", 0.0);
    m_islandHeightOffset = read.typed("islandHeightOffset", 0.0);
    m_expandSpeed = read.text("expandSpeed", QStringLiteral("medium"));
    m_bounceLevel = read.text("bounceLevel", QStringLiteral("normal"));
    m_expandMode = read.text("expandMode", hover);
    m_hoverDelay = read.typed("hoverDelay", 0.08);
    m_guideMode = read.text("guideMode", QStringLiteral("off"));
    m_showPinButton = read.typed("showPinButton", true);
    m_frontAppLink = read.flag("frontAppLink");
    m_frontAppInfoMode = read.text("frontAppInfoMode", QStringLiteral("name"));
    m_dwellSeconds = read.typed("dwellSeconds", 1.0);
    m_hapticMode = read.text("hapticMode", QStringLiteral("off"));
    m_backgroundStyle = read.text("backgroundStyle", QStringLiteral("solid"));
    m_hideOnFullscreen = read.typed("hideOnFullscreen", true);
    m_multiDisplayStrategy = read.text("multiDisplayStrategy", QStringLiteral("all"));
    m_aiPaneEnabled = read.typed("aiPaneEnabled", true);
    m_aiPaneSide = read.text("aiPaneSide", QStringLiteral("right"));
    m_lyricsPaneSide = read.text("lyricsPaneSide", QStringLiteral("left"));
    m_islandGuideShownOnce = read.flag("islandGuideShownOnce");
    m_leftIcon = read.icon("leftIcon");
    m_rightIcon = read.icon("rightIcon");
    const auto moduleNames = read.strings("enabledModules");
    m_enabledModules =
        moduleNames ? modulesFromNames(*moduleNames) : QSet<IslandModuleID>{IslandModuleID::calendarWeather};
    m_musicPriority = read.typed("musicPriority", true);
    m_showSongTitle = read.typed("showSongTitle", true);
    m_showLyrics = read.typed("showLyrics", true);
    m_islandMusicVisualizer = read.typed("islandMusicVisualizer", true);
    m_islandVisualizerStyle = read.text("islandVisualizerStyle", QStringLiteral("mirror"));
    m_islandArtworkBackdrop = read.typed("islandArtworkBackdrop", true);
    m_lyricsDanmaku = read.flag("lyricsDanmaku");
    m_lyricsArtworkBackdrop = read.typed("lyricsArtworkBackdrop", true);
    m_lyricsShowTranslation = read.typed("lyricsShowTranslation", true);
    m_lyricsPanePositionLocked = read.typed("lyricsPanePositionLocked", true);
    m_lyricsPaneHasCustomOrigin = read.flag("lyricsPaneHasCustomOrigin");
    m_lyricsPaneOriginX = read.typed("lyricsPaneOriginX", 0.0);
    m_lyricsPaneOriginY = read.typed("lyricsPaneOriginY", 0.0);
    m_lyricsCinemaMode = read.flag("lyricsCinemaMode");
    m_ktvLyricsNudgeShown = read.flag("ktvLyricsNudgeShown");
    m_accessAppleMusic = read.typed("accessAppleMusic", true);
    m_accessSpotify = read.flag("accessSpotify");
    m_accessQQMusic = read.typed("accessQQMusic", true);
    m_accessNetEase = read.typed("accessNetEase", true);
    m_accessSafari = read.flag("accessSafari");
    m_accessChrome = read.flag("accessChrome");
    m_accessMail = read.flag("accessMail");
    m_weatherAlertsEnabled = read.flag("weatherAlertsEnabled");
    m_weatherCheckMinutes = read.typed<qint64>("weatherCheckMinutes", 30);
    m_weatherNotifyHours = read.typed<qint64>("weatherNotifyHours", 2);
    const QStringList severe = read.strings("severeWeatherTypes").value_or(kSevereWeatherDefaults);
    m_severeWeatherTypes = QSet<QString>(severe.cbegin(), severe.cend());
    m_rainToday = read.typed("rainToday", true);
    m_rainHour = read.typed("rainHour", true);
    m_rainThreshold = read.typed("rainThreshold", true);
    m_rainProbability = read.typed<qint64>("rainProbability", 30);
    m_deviceAlertsEnabled = read.flag("deviceAlertsEnabled");
    m_lowBatteryAlert = read.typed("lowBatteryAlert", true);
    m_lowBatteryThreshold = read.typed<qint64>("lowBatteryThreshold", 30);
    m_fullChargeAlert = read.typed("fullChargeAlert", true);
    m_fullChargeThreshold = read.typed<qint64>("fullChargeThreshold", 95);
    m_highCPUAlert = read.typed("highCPUAlert", true);
    m_highCPUThreshold = read.typed<qint64>("highCPUThreshold", 70);
    m_storageAlert = read.typed("storageAlert", true);
    m_storageThresholdGB = read.typed<qint64>("storageThresholdGB", 20);
    m_networkAlert = read.typed("networkAlert", true);
    m_dailyCareEnabled = read.flag("dailyCareEnabled");
    m_waterReminder = read.typed("waterReminder", true);
    m_waterIntervalMinutes = read.typed<qint64>("waterIntervalMinutes", 60);
    m_waterDailyGoal = read.typed<qint64>("waterDailyGoal", 8);
    m_waterStartHour = read.typed<qint64>("waterStartHour", 9);
    m_waterEndHour = read.typed<qint64>("waterEndHour", 22);
    m_waterTodayCount = read.typed<qint64>("waterTodayCount", 0);
    m_waterTodayCountDay = read.text("waterTodayCountDay", QString());
    if (!DayKey::parse(m_waterTodayCountDay))
        m_waterTodayCountDay.clear();
    if (m_waterTodayCountDay.isEmpty() && m_waterTodayCount != 0) {
        // A count stored before its day was: we cannot tell when it was taken, so
        // it counts as today's (nothing the user entered is dropped) and is
        // stamped, so that it starts again at the next day change.
        m_waterTodayCountDay = DayKey::of(m_clock->now());
        m_defaults->set(m_prefix + kWaterTodayCountDayKey, m_waterTodayCountDay);
    }
    m_sitReminder = read.flag("sitReminder");
    m_sitIntervalMinutes = read.typed<qint64>("sitIntervalMinutes", 45);
    m_sleepReminder = read.flag("sleepReminder");
    m_sleepHour = read.typed<qint64>("sleepHour", 22);
    m_sleepMinute = read.typed<qint64>("sleepMinute", 30);
    m_selectedAIModel = read.text("selectedAIModel", QStringLiteral("deepseek.v4-flash"));

    m_quickNoteText = read.text("quickNoteText", QString());
    m_quickNoteRichTextData = QuickNotePersistence::loadRichText(*m_defaults, m_prefix);
    const QuickNoteStyle style = QuickNotePersistence::loadStyle(*m_defaults, m_prefix);
    m_quickNoteBold = style.bold;
    m_quickNoteItalic = style.italic;
    m_quickNoteUnderline = style.underline;
    m_quickNoteSavedAt = QuickNotePersistence::savedAt(*m_defaults, m_prefix);

    m_mirrorFlip = read.typed("mirrorFlip", true);
    m_mirrorGrid = read.typed("mirrorGrid", false);
    m_launchedAppPaths = normalizedLauncherPaths(read.strings("launchedAppPaths").value_or(QStringList()));
    m_islandShortcutNames = read.strings("islandShortcutNames").value_or(QStringList());
}

void AppSettings::applyRuntimeSideEffects()
{
    m_standardDomain->set(QStringLiteral("AppleLanguages"), QStringList{m_languageCode});
}

// MARK: sets and icons

void AppSettings::setEnabledModules(const QSet<IslandModuleID> &modules)
{
    assignInMemory(m_enabledModules, modules, &AppSettings::enabledModulesChanged);
    TulnPref::key<QStringList>(QStringLiteral("enabledModules"), enabledModuleNames(), m_prefix, *m_defaults)
        .setValue(enabledModuleNames());
}

QStringList AppSettings::enabledModuleNames() const
{
    QStringList names;
    for (IslandModuleID module : allCases<IslandModuleID>())
        if (m_enabledModules.contains(module))
            names.append(rawValue(module));
    return names;
}

void AppSettings::setEnabledModuleNames(const QStringList &names)
{
    setEnabledModules(modulesFromNames(names));
}

void AppSettings::setSevereWeatherTypes(const QSet<QString> &types)
{
    assignInMemory(m_severeWeatherTypes, types, &AppSettings::severeWeatherTypesChanged);
    const QStringList list = severeWeatherTypeList();
    TulnPref::key<QStringList>(QStringLiteral("severeWeatherTypes"), list, m_prefix, *m_defaults).setValue(list);
}

QStringList AppSettings::severeWeatherTypeList() const
{
    return setToSortedList(m_severeWeatherTypes);
}

void AppSettings::setSevereWeatherTypeList(const QStringList &types)
{
    setSevereWeatherTypes(QSet<QString>(types.cbegin(), types.cend()));
}

void AppSettings::setLeftIcon(std::optional<CompactIconKind> icon)
{
    assignInMemory(m_leftIcon, icon, &AppSettings::leftIconChanged);
    saveOptional(QStringLiteral("leftIcon"), icon ? std::optional(rawValue(*icon)) : std::nullopt);
}

void AppSettings::setRightIcon(std::optional<CompactIconKind> icon)
{
    assignInMemory(m_rightIcon, icon, &AppSettings::rightIconChanged);
    saveOptional(QStringLiteral("rightIcon"), icon ? std::optional(rawValue(*icon)) : std::nullopt);
}

QString AppSettings::leftIconName() const
{
    return m_leftIcon ? rawValue(*m_leftIcon) : QString();
}

QString AppSettings::rightIconName() const
{
    return m_rightIcon ? rawValue(*m_rightIcon) : QString();
}

void AppSettings::setLeftIconName(const QString &raw)
{
    setLeftIcon(fromRawValue<CompactIconKind>(raw));
}

void AppSettings::setRightIconName(const QString &raw)
{
    setRightIcon(fromRawValue<CompactIconKind>(raw));
}

void AppSettings::saveOptional(const QString &name, const std::optional<QString> &value)
{
    if (value)
        TulnPref::key<QString>(name, *value, m_prefix, *m_defaults).setValue(*value);
    else
        TulnPref::remove(name, m_prefix, *m_defaults);
}

// MARK: water count

void AppSettings::setWaterTodayCount(qint64 count)
{
    // The day goes first, so that observers of the count see its day too.
    m_waterTodayCountDay = DayKey::of(m_clock->now());
    m_defaults->set(m_prefix + kWaterTodayCountDayKey, m_waterTodayCountDay);
    assignStored(m_waterTodayCount, count, QStringLiteral("waterTodayCount"), &AppSettings::waterTodayCountChanged);
}

// MARK: island state and modules

void AppSettings::setIslandExpanded(bool expanded)
{
    assignInMemory(m_islandExpanded, expanded, &AppSettings::islandExpandedChanged);
}

void AppSettings::setIslandPinned(bool pinned)
{
    assignInMemory(m_islandPinned, pinned, &AppSettings::islandPinnedChanged);
}

IslandExpandState AppSettings::islandExpandState() const
{
    return {m_islandExpanded, m_islandPinned, m_expandMode};
}

void AppSettings::resetIslandToLaunchCompact()
{
    setIslandExpanded(false);
    setIslandPinned(false);
}

bool AppSettings::setModule(IslandModuleID module, bool enabled)
{
    QSet<IslandModuleID> modules = m_enabledModules;
    if (enabled)
        modules.insert(module);
    else
        modules.remove(module);
    setEnabledModules(modules);
    if (enabled && module == IslandModuleID::musicStream)
        setAccessAppleMusic(true);
    return true;
}

bool AppSettings::isListenModeOn() const
{
    return m_enabledModules.contains(IslandModuleID::musicStream) && m_showLyrics && m_lyricsDanmaku;
}

bool AppSettings::enableListenMode()
{
    const bool result = setModule(IslandModuleID::musicStream, true);
    setShowLyrics(true);
    setLyricsDanmaku(true);
    setLyricsShowTranslation(true);
    setKtvLyricsNudgeShown(true);
    return result;
}

void AppSettings::disableListenModeDesktop()
{
    setLyricsDanmaku(false);
    setLyricsCinemaMode(false);
}

// MARK: resets

void AppSettings::resetGeneralDefaults()
{
    setUseSystemFont(false);
    setLanguageCode(QStringLiteral("zh-Hans"));
    setHideMenuBarIcon(false);
    m_launchAtLogin->setEnabled(false);
    setIslandEnabled(true);
    setCustomIconsEnabled(false);
    setIslandWidthOffset(0.0);
    setIslandHeightOffset(0.0);
    setExpandSpeed(QStringLiteral("slow"));
    setBounceLevel(QStringLiteral("normal"));
    setExpandMode(QStringLiteral("hover"));
    setHoverDelay(0.08);
    setGuideMode(QStringLiteral("off"));
    setIslandGuideShownOnce(false);
    setShowPinButton(true);
    setFrontAppLink(false);
    setFrontAppInfoMode(QStringLiteral("name"));
    setDwellSeconds(1.0);
    setHapticMode(QStringLiteral("off"));
    setBackgroundStyle(QStringLiteral("solid"));
    setHideOnFullscreen(true);
    setMultiDisplayStrategy(QStringLiteral("all"));
    setAiPaneEnabled(true);
    setAiPaneSide(QStringLiteral("right"));
    setLyricsPaneSide(QStringLiteral("left"));
}

void AppSettings::resetNotificationDefaults()
{
    setWeatherAlertsEnabled(false);
    setWeatherCheckMinutes(30);
    setWeatherNotifyHours(2);
    setSevereWeatherTypes(QSet<QString>(kSevereWeatherDefaults.cbegin(), kSevereWeatherDefaults.cend()));
    setRainToday(true);
    setRainHour(true);
    setRainThreshold(true);
    setRainProbability(30);
    setDeviceAlertsEnabled(false);
    setLowBatteryAlert(true);
    setLowBatteryThreshold(30);
    setFullChargeAlert(true);
    setFullChargeThreshold(95);
    setHighCPUAlert(true);
    setHighCPUThreshold(70);
    setStorageAlert(true);
    setStorageThresholdGB(20);
    setNetworkAlert(true);
    setDailyCareEnabled(false);
    setWaterReminder(true);
    setWaterIntervalMinutes(60);
    setWaterDailyGoal(8);
    setWaterStartHour(9);
    setWaterEndHour(22);
    setWaterTodayCount(0);
    setSitReminder(false);
    setSitIntervalMinutes(45);
    setSleepReminder(false);
    setSleepHour(22);
    setSleepMinute(30);
}

// MARK: launcher list

QStringList AppSettings::normalizedLauncherPaths(const QStringList &paths)
{
    QStringList kept;
    for (const QString &entry : paths) {
        const QString path = trimmedPath(entry);
        if (path.isEmpty() || indexOfPath(kept, path) >= 0 || kept.size() >= maxLauncherApps)
            continue;
        kept.append(path);
    }
    return kept;
}

bool AppSettings::addLauncherApp(const QString &path)
{
    const QString trimmed = trimmedPath(path);
    if (trimmed.isEmpty() || m_launchedAppPaths.size() >= maxLauncherApps ||
        indexOfPath(m_launchedAppPaths, trimmed) >= 0)
        return false;
    QStringList paths = m_launchedAppPaths;
    paths.append(trimmed);
    setLaunchedAppPaths(paths);
    return true;
}

void AppSettings::removeLauncherApp(const QString &path)
{
    const QString trimmed = trimmedPath(path);
    QStringList paths = m_launchedAppPaths;
    paths.removeIf([&](const QString &entry) { return samePath(entry, trimmed); });
    setLaunchedAppPaths(paths);
}

void AppSettings::moveLauncherApp(const QString &path, int direction)
{
    const qsizetype i = indexOfPath(m_launchedAppPaths, trimmedPath(path));
    if (i < 0)
        return;
    const qsizetype target = std::clamp<qsizetype>(i + direction, 0, m_launchedAppPaths.size() - 1);
    if (target == i)
        return;
    QStringList paths = m_launchedAppPaths;
    paths.swapItemsAt(i, target);
    setLaunchedAppPaths(paths);
}

void AppSettings::cleanLauncherApps(const std::function<bool(const QString &)> &fileExists)
{
    const auto exists = fileExists ? fileExists : [](const QString &p) { return QFileInfo::exists(p); };
    QStringList kept;
    for (const QString &path : normalizedLauncherPaths(m_launchedAppPaths))
        if (exists(path))
            kept.append(path);
    setLaunchedAppPaths(kept);
}

// MARK: quick note

void AppSettings::setQuickNoteText(const QString &text)
{
    assignInMemory(m_quickNoteText, text, &AppSettings::quickNoteTextChanged);
}

void AppSettings::setQuickNoteBold(bool on)
{
    assignInMemory(m_quickNoteBold, on, &AppSettings::quickNoteBoldChanged);
    persistNoteStyle();
}

void AppSettings::setQuickNoteItalic(bool on)
{
    assignInMemory(m_quickNoteItalic, on, &AppSettings::quickNoteItalicChanged);
    persistNoteStyle();
}

void AppSettings::setQuickNoteUnderline(bool on)
{
    assignInMemory(m_quickNoteUnderline, on, &AppSettings::quickNoteUnderlineChanged);
    persistNoteStyle();
}

void AppSettings::persistNoteStyle()
{
    const QuickNoteStyle style{m_quickNoteBold, m_quickNoteItalic, m_quickNoteUnderline};
    m_defaults->set(m_prefix + QStringLiteral("quickNoteStyle"), style.toJson());
}

void AppSettings::updateQuickNoteContent(const QString &plain, const std::optional<QByteArray> &richText)
{
    setQuickNoteText(plain);
    m_quickNoteRichTextData = richText;
    scheduleQuickNotePersist();
}

void AppSettings::scheduleQuickNotePersist()
{
    if (m_quickNotePersistWorkItem)
        m_quickNotePersistWorkItem->cancel();
    m_quickNotePersistWorkItem = m_clock->schedule(quickNoteSaveDelay, this, [this] { persistQuickNoteNow(); });
}

void AppSettings::persistQuickNoteNow()
{
    TulnPref::key<QString>(QStringLiteral("quickNoteText"), m_quickNoteText, m_prefix, *m_defaults)
        .setValue(m_quickNoteText);
    const QDateTime now = m_clock->now();
    QuickNotePersistence::save(m_quickNoteText, m_quickNoteRichTextData,
                               QuickNoteStyle{m_quickNoteBold, m_quickNoteItalic, m_quickNoteUnderline}, *m_defaults,
                               m_prefix, now);
    assignInMemory(m_quickNoteSavedAt, now, &AppSettings::quickNoteSavedAtChanged);
}

bool AppSettings::hasPendingQuickNoteSave() const
{
    return m_quickNotePersistWorkItem && m_quickNotePersistWorkItem->isPending();
}

void AppSettings::flushPendingQuickNote()
{
    if (hasPendingQuickNoteSave())
        m_quickNotePersistWorkItem->run();
    m_defaults->flush();
}

// MARK: lyric pane origin

void AppSettings::saveLyricsPaneOrigin(double x, double y)
{
    setLyricsPaneOriginX(x);
    setLyricsPaneOriginY(y);
    setLyricsPaneHasCustomOrigin(true);
}

void AppSettings::resetLyricsPaneOrigin()
{
    setLyricsPaneHasCustomOrigin(false);
    setLyricsPaneOriginX(0.0);
    setLyricsPaneOriginY(0.0);
}
