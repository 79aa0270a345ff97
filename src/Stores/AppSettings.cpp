/*
 * Holds the user's settings in memory and keeps them in a preferences domain under a prefix. Plain
 * settings come from the CORVANE_SETTINGS table, which is expanded once to load them and once to
 * reset them; sets, icons, the water count and the quick note are handled by hand. Loading fills
 * the fields directly, while later changes go through setters that take the change signal along
 * and, for stored settings, save. The quick note differs: its text is saved after a delay, which
 * restarts at each edit and is cut short at quit.
 */
#include "Stores/AppSettings.h"

#include "Foundation/Text/PathText.h"
#include "Models/DayKey.h"
#include "Platform/LaunchAtLogin/LaunchAtLogin.h"
#include "Services/QuickNote/QuickNotePersistence.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString kWaterTodayCountDayKey = QStringLiteral("waterTodayCountDay");

// Used both when nothing usable is stored and by the reset, so the two always agree.
const QStringList kSevereWeatherDefaults{QStringLiteral("rain"), QStringLiteral("wind"),    QStringLiteral("heat"),
                                         QStringLiteral("cold"), QStringLiteral("thunder"), QStringLiteral("other")};

// Reads of one stored setting, by the rules each setting's type asks for.
class SettingReader {
public:
    // Keeps references to both arguments, so the domain and the prefix string must outlive the
    // reader. load() uses it as a local over the object's own members.
    SettingReader(PreferencesDomain &domain, const QString &prefix) : m_domain(domain), m_prefix(prefix) {}

    // Boolean read that converts numbers and texts; absent or of another kind: the fallback.
    bool flag(const char *name, bool fallback) const
    {
        // Stored 2 or " Yes " reads as true and "0" as false. A text that is neither a word known
        // here nor a number, such as "on", converts to 0 and reads as false; it does not give the
        // fallback.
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
            return fallback;
        }
    }

    // Only a value of the setting's own type counts (numbers when exact).
    template <typename T> T typed(const char *name, const T &fallback) const
    {
        // A value of another kind is treated like an absent one, so a damaged entry costs that
        // setting alone and the rest still load.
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
        // No icon comes back both when nothing is stored and when the stored name is not one of
        // the icon kinds.
        const auto raw = PreferenceValue<QString>::fromStored(object(name));
        return raw ? fromRawValue<CompactIconKind>(*raw) : std::nullopt;
    }

    // The strings of a stored array of strings, each once in the order they first
    // come: a set (or a list that drops repeats) reads a million repeats of its few
    // members without a value made for each.
    std::optional<QStringList> distinctStrings(const char *name) const
    {
        // One element that is not a string makes the whole array count as absent, so the caller's
        // fallback applies and no partial list is used.
        const auto strings = m_domain.distinctStrings(m_prefix + QLatin1String(name));
        return strings && strings->onlyStrings ? std::optional(strings->distinct) : std::nullopt;
    }

    QStringList paths(const char *name, const QStringList &fallback) const
    {
        // The fallback passes through the same cleaning, so the launcher list keeps its rules
        // (clean paths, no repeats, limited length) wherever it came from.
        return AppSettings::normalizedLauncherPaths(distinctStrings(name).value_or(fallback));
    }

private:
    QVariant object(const char *name) const { return m_domain.object(m_prefix + QLatin1String(name)); }

    PreferencesDomain &m_domain;
    const QString &m_prefix;
};

QSet<IslandModuleID> modulesFromNames(const QStringList &names)
{
    // Names that match no module are skipped. They are also gone from the stored list after the
    // next save, which writes the names of this set.
    QSet<IslandModuleID> modules;
    for (const QString &name : names)
        if (auto module = fromRawValue<IslandModuleID>(name))
            modules.insert(*module);
    return modules;
}

QStringList setToSortedList(const QSet<QString> &set)
{
    // A QSet has no fixed order; sorting makes equal sets give equal lists.
    QStringList list(set.cbegin(), set.cend());
    list.sort();
    return list;
}

// A pinned path as the list holds it: trimmed and in its clean form, whatever
// spelling was stored ("/usr/share//applications/a.desktop", from a folder named
// with a trailing slash, or "/usr/share/./applications/a.desktop").
QString trimmedPath(const QString &path)
{
    return PathText::clean(path.trimmed());
}

// Paths compare in their clean form and under canonical equivalence: composed
// and decomposed accents are one path, and so are spellings with repeated "/",
// "." or ".." names, or a "/" at the end.
bool samePath(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    // Cleaning is needed only when the raw strings differ, and normalizing only when the cleaned
    // ones still do. An "é" stored as one character and an "e" followed by a combining accent
    // become equal in the last step.
    const QString left = PathText::clean(a);
    const QString right = PathText::clean(b);
    return left == right ||
           left.normalized(QString::NormalizationForm_C) == right.normalized(QString::NormalizationForm_C);
}

qsizetype indexOfPath(const QStringList &paths, const QString &path)
{
    // Goes through samePath() because QStringList::indexOf() would miss another spelling of the
    // same path. Gives the first match, or -1.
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
    // Without a given object this one makes and owns its own. The raw pointer is the one used
    // afterwards in both cases, so it is never null past this point.
    if (!m_launchAtLogin) {
        m_ownLaunchAtLogin = std::make_unique<LaunchAtLogin>();
        m_launchAtLogin = m_ownLaunchAtLogin.get();
    }
    // Loading comes first because the side effects write out the language code it reads.
    load();
    applyRuntimeSideEffects();
    // The domain flushes on quit as well, but a save still waiting for its delay
    // must reach the file too.
    if (auto *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &AppSettings::flushPendingQuickNote, Qt::DirectConnection);
}

AppSettings::~AppSettings()
{
    // Cancels without saving. Text still waiting is kept only if flushPendingQuickNote() has run
    // before, as it does at quit.
    if (m_quickNotePersistWorkItem)
        m_quickNotePersistWorkItem->cancel();
}

void AppSettings::load()
{
    // Fields are assigned directly and not through their setters, so loading announces nothing and
    // does not write values back, apart from the water day below.
    const SettingReader read(*m_defaults, m_prefix);

// The rule column of a table line names a SettingReader method taking a name and a fallback, such
// as flag, typed or paths. The stored key is the setting's name spelled as in the table, so
// renaming a line there loses the stored value.
#define CORVANE_LOAD(Type, name, Setter, rule, fallback, ...) m_##name = read.rule(#name, Type(fallback));
// Lines marked as by hand expand to nothing here; a new one needs its own read below.
#define CORVANE_LOAD_BY_HAND(name, group)
    CORVANE_SETTINGS(CORVANE_LOAD, CORVANE_LOAD_BY_HAND)
#undef CORVANE_LOAD
#undef CORVANE_LOAD_BY_HAND

    m_leftIcon = read.icon("leftIcon");
    m_rightIcon = read.icon("rightIcon");
    // The default module stands in only when no usable list is stored. A list holding nothing but
    // unknown names gives an empty set, not the default.
    const auto moduleNames = read.distinctStrings("enabledModules");
    m_enabledModules =
        moduleNames ? modulesFromNames(*moduleNames) : QSet<IslandModuleID>{IslandModuleID::calendarWeather};
    const QStringList severe = read.distinctStrings("severeWeatherTypes").value_or(kSevereWeatherDefaults);
    m_severeWeatherTypes = QSet<QString>(severe.cbegin(), severe.cend());
    m_waterTodayCount = read.typed<qint64>("waterTodayCount", 0);
    m_waterTodayCountDay = read.text("waterTodayCountDay", QString());
    // A day that does not parse is treated as missing, so the next step stamps a count other than
    // 0 with today.
    if (!DayKey::parse(m_waterTodayCountDay))
        m_waterTodayCountDay.clear();
    if (m_waterTodayCountDay.isEmpty() && m_waterTodayCount != 0) {
        // A count stored before its day was: we cannot tell when it was taken, so
        // it counts as today's (nothing the user entered is dropped) and is
        // stamped, so that it starts again at the next day change.
        m_waterTodayCountDay = DayKey::of(m_clock->now());
        m_defaults->set(m_prefix + kWaterTodayCountDayKey, m_waterTodayCountDay);
    }

    m_quickNoteText = read.text("quickNoteText", QString());
    m_quickNoteRichTextData = QuickNotePersistence::loadRichText(*m_defaults, m_prefix);
    const QuickNoteStyle style = QuickNotePersistence::loadStyle(*m_defaults, m_prefix);
    m_quickNoteBold = style.bold;
    m_quickNoteItalic = style.italic;
    m_quickNoteUnderline = style.underline;
    m_quickNoteSavedAt = QuickNotePersistence::savedAt(*m_defaults, m_prefix);
}

void AppSettings::applyRuntimeSideEffects()
{
    // Goes to the standard domain without the settings' prefix, even when the settings themselves
    // live in another domain. It runs once in the constructor, after loading.
    m_standardDomain->set(QStringLiteral("AppleLanguages"), QStringList{m_languageCode});
}

// Sets and icons

void AppSettings::setEnabledModules(const QSet<IslandModuleID> &modules)
{
    // The field is set first because enabledModuleNames() builds the saved list from it. The save
    // below runs even when the set is unchanged.
    assignInMemory(m_enabledModules, modules, &AppSettings::enabledModulesChanged);
    TulnPref::key<QStringList>(QStringLiteral("enabledModules"), enabledModuleNames(), m_prefix, *m_defaults)
        .setValue(enabledModuleNames());
}

QStringList AppSettings::enabledModuleNames() const
{
    QStringList names;
    // Walks the modules in their declared order and not in the set's, so the same set is always
    // stored as the same list.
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
    // Having no icon is stored as an absent key, which icon() reads back as none at the next load.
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
    // A name that is no icon kind clears the icon, so the name form can express "none" as well.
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

// Water count

void AppSettings::setWaterTodayCount(qint64 count)
{
    // The day goes first, so that observers of the count see its day too.
    m_waterTodayCountDay = DayKey::of(m_clock->now());
    // Stored at every call, even when the count stays the same, so that count and day always
    // describe the same moment. A reset to 0 stamps today too.
    m_defaults->set(m_prefix + kWaterTodayCountDayKey, m_waterTodayCountDay);
    assignStored(m_waterTodayCount, count, QStringLiteral("waterTodayCount"), &AppSettings::waterTodayCountChanged);
}

// Island state and modules

void AppSettings::setIslandExpanded(bool expanded)
{
    // Kept in memory and not saved, like the pinned state.
    assignInMemory(m_islandExpanded, expanded, &AppSettings::islandExpandedChanged);
}

void AppSettings::setIslandPinned(bool pinned)
{
    assignInMemory(m_islandPinned, pinned, &AppSettings::islandPinnedChanged);
}

IslandExpandState AppSettings::islandExpandState() const
{
    return {m_islandExpanded, m_islandPinned, expandModeKind()};
}

void AppSettings::resetIslandToLaunchCompact()
{
    setIslandExpanded(false);
    setIslandPinned(false);
}

bool AppSettings::setModule(IslandModuleID module, bool enabled)
{
    // Works on a copy, so that the setter can still compare the old set with the new one.
    QSet<IslandModuleID> modules = m_enabledModules;
    if (enabled)
        modules.insert(module);
    else
        modules.remove(module);
    setEnabledModules(modules);
    // Turning the music module on also turns on access to Apple Music; turning it off leaves that
    // access as it was. The result is true in every case.
    if (enabled && module == IslandModuleID::musicStream)
        setAccessAppleMusic(true);
    return true;
}

bool AppSettings::isListenModeOn() const
{
    // Listen mode is no setting of its own but the combination of three. Switching any of them off
    // elsewhere ends it.
    return m_enabledModules.contains(IslandModuleID::musicStream) && m_showLyrics && m_lyricsDanmaku;
}

bool AppSettings::enableListenMode()
{
    const bool result = setModule(IslandModuleID::musicStream, true);
    setShowLyrics(true);
    setLyricsDanmaku(true);
    setLyricsShowTranslation(true);
    // Someone who has turned the lyrics on needs no hint about them, so the suggestion is marked
    // as already shown.
    setKtvLyricsNudgeShown(true);
    return result;
}

void AppSettings::disableListenModeDesktop()
{
    // The music module and the lyrics setting stay on; without the desktop lyrics isListenModeOn()
    // is false all the same.
    setLyricsDanmaku(false);
    setLyricsCinemaMode(false);
}

// Resets

void AppSettings::resetGeneralDefaults()
{
    reset(ResetGroup::general);
}

void AppSettings::resetNotificationDefaults()
{
    reset(ResetGroup::notifications);
}

// The reset value of a line: its own when it gives one, else its default.
#define CORVANE_RESET_VALUE(fallback, ...) CORVANE_FIRST(__VA_ARGS__ __VA_OPT__(, ) fallback)
// With a default of 5 alone the reset value is 5. With a default of 5 and an own value of 8 the
// list becomes (8, 5) and its first entry, 8, is taken. __VA_OPT__ adds the comma only when there
// is an own value.
#define CORVANE_FIRST(first, ...) first

void AppSettings::reset(ResetGroup group)
{
// Each table line becomes one test of its group and a call of its setter, so a reset takes the
// same path as a change by the user. A line added to the table is covered without touching this
// method.
#define CORVANE_RESET(Type, name, Setter, rule, fallback, lineGroup, ...)                                              \
    if (group == ResetGroup::lineGroup)                                                                                \
        Setter(Type(CORVANE_RESET_VALUE(fallback __VA_OPT__(, ) __VA_ARGS__)));
// A line marked as by hand calls a method named after the setting, as waterTodayCountReset() is;
// without one the code does not compile.
#define CORVANE_RESET_BY_HAND(name, lineGroup)                                                                         \
    if (group == ResetGroup::lineGroup)                                                                                \
        name##Reset();
    CORVANE_SETTINGS(CORVANE_RESET, CORVANE_RESET_BY_HAND)
#undef CORVANE_RESET
#undef CORVANE_RESET_BY_HAND
}

#undef CORVANE_RESET_VALUE
#undef CORVANE_FIRST

bool AppSettings::launchAtLogin() const
{
    // Asked of the system's own entry each time and not kept as a setting, so a change made
    // outside the application is seen.
    return m_launchAtLogin->isEnabled();
}

void AppSettings::setLaunchAtLogin(bool enabled)
{
    // The state must be read before the attempt, as it is compared afterwards with the state
    // really reached.
    const bool before = m_launchAtLogin->isEnabled();
    const bool written = m_launchAtLogin->setEnabled(enabled);
    // A refused change is announced too: a switch the user moved reads the state back.
    if (m_launchAtLogin->isEnabled() != before || !written)
        Q_EMIT launchAtLoginChanged();
    const auto &failure = m_launchAtLogin->lastFailure();
    // Sent after every attempt, also when nothing changed, so the caller learns the outcome. The
    // last part says whether a failure came from a full disk, and is false when there was no
    // failure.
    Q_EMIT launchAtLoginWritten(enabled, written, failure && failure->noSpace());
}

void AppSettings::launchAtLoginReset()
{
    // Uses the ordinary setter, so a refused reset is announced like any refused change.
    setLaunchAtLogin(false);
}

void AppSettings::waterTodayCountReset()
{
    setWaterTodayCount(0);
}

void AppSettings::severeWeatherTypesReset()
{
    setSevereWeatherTypes(QSet<QString>(kSevereWeatherDefaults.cbegin(), kSevereWeatherDefaults.cend()));
}

// Launcher list

QStringList AppSettings::normalizedLauncherPaths(const QStringList &paths)
{
    QStringList kept;
    for (const QString &entry : paths) {
        const QString path = trimmedPath(entry);
        // The first spelling wins and keeps its place: "/a/x", " /a//x " and "/b/y" become "/a/x"
        // and "/b/y". Once the list is full, later entries are dropped.
        if (path.isEmpty() || indexOfPath(kept, path) >= 0 || kept.size() >= maxLauncherApps)
            continue;
        kept.append(path);
    }
    return kept;
}

bool AppSettings::holdsLauncherPath(const QStringList &paths, const QString &path)
{
    return indexOfPath(paths, trimmedPath(path)) >= 0;
}

bool AppSettings::addLauncherApp(const QString &path)
{
    const QString trimmed = trimmedPath(path);
    // Refuses an empty path, a full list and a path already held under any spelling. False means
    // the list was not touched.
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
    // Removes every entry that names the path, not just the first. A path that is not held leaves
    // the list as it was.
    paths.removeIf([&](const QString &entry) { return samePath(entry, trimmed); });
    setLaunchedAppPaths(paths);
}

void AppSettings::moveLauncherApp(const QString &path, int direction)
{
    const qsizetype i = indexOfPath(m_launchedAppPaths, trimmedPath(path));
    if (i < 0)
        return;
    // The index found above proves the list is not empty, which the clamp's upper bound needs. In
    // a list of 3, moving the last entry by 1 gives target 2 again, and nothing happens.
    const qsizetype target = std::clamp<qsizetype>(i + direction, 0, m_launchedAppPaths.size() - 1);
    if (target == i)
        return;
    QStringList paths = m_launchedAppPaths;
    // The two entries trade places; those between them stay. A direction of 2 from index 0
    // therefore swaps the first and third entries.
    paths.swapItemsAt(i, target);
    setLaunchedAppPaths(paths);
}

void AppSettings::cleanLauncherApps(const std::function<bool(const QString &)> &fileExists)
{
    // Callers may pass their own test; an empty function means the real file system.
    const auto exists = fileExists ? fileExists : [](const QString &p) { return QFileInfo::exists(p); };
    QStringList kept;
    for (const QString &path : normalizedLauncherPaths(m_launchedAppPaths))
        if (exists(path))
            kept.append(path);
    setLaunchedAppPaths(kept);
}

// Quick note

void AppSettings::setQuickNoteText(const QString &text)
{
    // Changes memory only. Edits that should be saved go through updateQuickNoteContent(), which
    // also sets the delay going.
    assignInMemory(m_quickNoteText, text, &AppSettings::quickNoteTextChanged);
}

void AppSettings::setQuickNoteBold(bool on)
{
    assignInMemory(m_quickNoteBold, on, &AppSettings::quickNoteBoldChanged);
    // A style switch is saved at once, while text waits for the delay.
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
    // Text and rich text are both in place before the save is scheduled, as the save takes
    // whatever the fields hold when it runs.
    setQuickNoteText(plain);
    m_quickNoteRichTextData = richText;
    scheduleQuickNotePersist();
}

void AppSettings::scheduleQuickNotePersist()
{
    // Each edit replaces the waiting save, so a run of typing ends in a single write, one delay
    // after the last change.
    if (m_quickNotePersistWorkItem)
        m_quickNotePersistWorkItem->cancel();
    m_quickNotePersistWorkItem = m_clock->schedule(quickNoteSaveDelay, this, [this] { persistQuickNoteNow(); });
}

void AppSettings::persistQuickNoteNow()
{
    TulnPref::key<QString>(QStringLiteral("quickNoteText"), m_quickNoteText, m_prefix, *m_defaults)
        .setValue(m_quickNoteText);
    // One time goes both to the stored note and to the field, so the saved moment shown now equals
    // the one read at the next start.
    const QDateTime now = m_clock->now();
    QuickNotePersistence::save(m_quickNoteText, m_quickNoteRichTextData,
                               QuickNoteStyle{m_quickNoteBold, m_quickNoteItalic, m_quickNoteUnderline}, *m_defaults,
                               m_prefix, now);
    assignInMemory(m_quickNoteSavedAt, now, &AppSettings::quickNoteSavedAtChanged);
}

bool AppSettings::hasPendingQuickNoteSave() const
{
    // The handle can outlast its work, so its presence alone does not mean that a save is waiting.
    return m_quickNotePersistWorkItem && m_quickNotePersistWorkItem->isPending();
}

void AppSettings::flushPendingQuickNote()
{
    // The waiting save must run first: it puts the note into the domain, and the flush then writes
    // the domain to its file. Without a waiting save only the flush remains.
    if (hasPendingQuickNoteSave())
        m_quickNotePersistWorkItem->run();
    m_defaults->flush();
}

// Lyric pane origin

void AppSettings::saveLyricsPaneOrigin(double x, double y)
{
    setLyricsPaneOriginX(x);
    setLyricsPaneOriginY(y);
    // Set last, so that whoever reacts to the flag finds both coordinates already in place.
    setLyricsPaneHasCustomOrigin(true);
}

void AppSettings::resetLyricsPaneOrigin()
{
    // Cleared before the coordinates, so the zeros that follow are not taken for a place the user
    // chose.
    setLyricsPaneHasCustomOrigin(false);
    setLyricsPaneOriginX(0.0);
    setLyricsPaneOriginY(0.0);
}
