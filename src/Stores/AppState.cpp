#include "Stores/AppState.h"

#include "Foundation/Logging/TulnLog.h"
#include "Foundation/Runtime/Clock.h"
#include "Models/CompactIconKind.h"
#include "Models/IslandModuleID.h"
#include "Platform/Preferences/PreferencesDomain.h"
#include "Services/AI/AISecretsStore.h"
#include "Services/Metrics/SystemMetrics.h"
#include "Services/Music/MusicNowPlayingStore.h"
#include "Services/Weather/WeatherService.h"
#include "Stores/AIChatEngine.h"
#include "Stores/AppMonitors.h"
#include "Stores/FileStagingStore.h"
#include "Stores/NotificationCoordinator.h"
#include "Stores/PomodoroEngine.h"
#include "Stores/TodoStore.h"
#include "Stores/TodoSyncService.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QPointer>

namespace {

AIChatEngineEnvironment aiChatEnvironment(AISecretsStore &secrets, PreferencesDomain &preferences, Clock &clock,
                                          const AIServiceEndpoints &endpoints)
{
    AIChatEngineEnvironment env;
    env.endpoints = endpoints;
    env.secrets = &secrets;
    env.defaults = &preferences;
    env.clock = &clock;
    return env;
}

// What is on screen that shows a figure of the metrics (the device rules read
// theirs too): the sampler reads only that, and sleeps while it is nothing.
SystemMetrics::Figures shownMetricFigures(const AppSettings &settings, bool homePageShown)
{
    using Figure = SystemMetrics::Figure;
    SystemMetrics::Figures figures;
    if (settings.deviceAlertsEnabled())
        figures |= Figure::battery | Figure::processor | Figure::memory | Figure::disk;
    if (settings.customIconsEnabled())
        for (const std::optional<CompactIconKind> &kind : {settings.leftIcon(), settings.rightIcon()})
            if (kind)
                figures |= SystemMetrics::figuresOf(*kind);
    if (settings.islandExpanded()) {
        const QSet<IslandModuleID> modules = settings.enabledModules();
        if (modules.contains(IslandModuleID::systemMonitor))
            figures |= SystemMetrics::allFigures & ~SystemMetrics::Figures(Figure::clock);
        // Today, and the weather's age in minutes.
        if (modules.contains(IslandModuleID::calendarWeather))
            figures |= Figure::clock;
    }
    // The home page's label tiles, every kind.
    if (homePageShown)
        for (const auto &row : kCompactIconKindRows)
            figures |= SystemMetrics::figuresOf(row.value);
    return figures;
}

// What the user reads when the settings could not be stored, and what to do.
QString preferencesNotStoredTitle(bool noSpace)
{
    if (noSpace)
        return QStringLiteral("设置未能保存：磁盘已满，请清理磁盘空间");
    return QStringLiteral("设置未能保存：请检查配置文件夹能否写入");
}

// The same for launch at login, turned on or off.
QString launchAtLoginNotStoredTitle(bool enabled, bool noSpace)
{
    const QString what = enabled ? QStringLiteral("开机启动未能开启：") : QStringLiteral("开机启动未能关闭：");
    if (noSpace)
        return what + QStringLiteral("磁盘已满，请清理磁盘空间后再试");
    return what + QStringLiteral("请检查自启动文件夹能否写入后再试");
}

// A path as the user knows it: the home folder as "~".
QString shownPath(const QString &path)
{
    const QString home = QDir::homePath();
    if (home.size() > 1 && path.startsWith(home + u'/'))
        return u'~' + path.mid(home.size());
    return path;
}

// What the user reads of a preferences file that could not be read whole, or of
// a stored list a store could not read: in the pill (short), and in the main
// window, naming where what was not read is kept. Empty when nothing was.
struct SetAsideTexts {
    QString pill;
    QString window;
};

SetAsideTexts preferencesFileTexts(const PreferencesDomain &preferences)
{
    const QString kept = preferences.quarantinedFile();
    if (kept.isEmpty())
        return {};
    if (kept == preferences.filePath())
        return {QStringLiteral("设置文件无法读取，本次改动不会保存，详见主窗口"),
                QStringLiteral(
                    "设置文件 %1 无法读取，也无法另存一份原样的副本。为了不覆盖它，本次运行中的设置改动不会保存。"
                    "请腾出磁盘空间或把这个文件移走，再重新启动 Corvane。")
                    .arg(shownPath(kept))};
    const qsizetype unread = preferences.unreadableKeys().size();
    if (unread > 0)
        return {QStringLiteral("有 %1 项设置无法读取，已另存原文件，详见主窗口").arg(unread),
                QStringLiteral("设置文件中有 %1 项无法读取，已改用默认值；其余各项都已照常读入。"
                               "原文件已原样另存为 %2，如需找回，可以从中查看。")
                    .arg(unread)
                    .arg(shownPath(kept))};
    return {QStringLiteral("设置文件无法读取，已另存并改用默认设置，详见主窗口"),
            QStringLiteral(
                "设置文件无法读取，已改用默认设置。原文件已原样移到 %1，如需找回设置、待办或对话，可以从中查看。")
                .arg(shownPath(kept))};
}

// What the user calls the list a stored key holds.
QString storedListName(const QString &key)
{
    if (key == TodoStore::kStorageKey)
        return QStringLiteral("待办列表");
    if (key == PomodoroEngine::kTasksKey)
        return QStringLiteral("专注任务");
    if (key == PomodoroEngine::kStatsKey)
        return QStringLiteral("专注统计");
    if (key == FileStagingStore::kStorageKey)
        return QStringLiteral("文件暂存");
    if (key == AIChatEngineEnvironment().sessionsKey)
        return QStringLiteral("AI 对话记录");
    return QStringLiteral("一项保存的数据");
}

SetAsideTexts preferencesSetAsideTexts(const PreferencesDomain &preferences)
{
    SetAsideTexts texts = preferencesFileTexts(preferences);
    const QMap<QString, PreferencesDomain::KeptAside> kept = preferences.valuesKeptAside();
    for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
        const QString name = storedListName(it.key());
        const QString pill = it->nothingRead ? QStringLiteral("%1无法读取，已原样另存，详见主窗口").arg(name)
                                             : QStringLiteral("%1有部分无法读取，已原样另存，详见主窗口").arg(name);
        const QString what = it->nothingRead ? QStringLiteral("%1无法读取，所以现在是空的。").arg(name)
                                             : QStringLiteral("%1中有部分内容无法读取，只列出了读得出的部分。").arg(name);
        const QString window =
            what + QStringLiteral("原样的内容已另存在设置文件 %1 的“%2”项中，如需找回，可以从中查看；"
                                  "之后的改动照常保存，不会覆盖它。")
                       .arg(shownPath(preferences.filePath()), it->keptUnder);
        if (texts.pill.isEmpty())
            texts.pill = pill;
        texts.window += (texts.window.isEmpty() ? QString() : QStringLiteral("\n")) + window;
    }
    return texts;
}

} // namespace

AppState::AppState(AppSettings &settings, QObject *parent)
    : QObject(parent), m_clock(&Clock::system()), m_settings(settings)
{
}

AppState::AppState(AppStateEnvironment env, QObject *parent)
    : QObject(parent), m_clock(env.clock),
      m_ownedSettings(std::make_unique<AppSettings>(
          *env.preferences, QStringLiteral("tulnar."),
          AppSettingsEnvironment{.clock = env.clock, .launchAtLogin = env.launchAtLogin})),
      m_settings(*m_ownedSettings),
      m_todos(std::make_unique<TodoStore>(*env.preferences, TodoStore::kStorageKey, *env.clock)),
      m_todoSync(std::make_unique<TodoSyncService>(*env.preferences, TodoSyncService::kHandlingKey,
                                                   TodoSyncService::kReminderListKey, TodoSyncService::kCalendarNameKey,
                                                   *env.clock, env.calendars)),
      m_pomodoro(std::make_unique<PomodoroEngine>(*env.preferences, *env.clock)),
      m_staging(std::make_unique<FileStagingStore>(*env.preferences)),
      m_aiSecrets(std::make_unique<AISecretsStore>(env.aiKeyFolder)),
      m_aiChat(std::make_unique<AIChatEngine>(
          aiChatEnvironment(*m_aiSecrets, *env.preferences, *env.clock, env.aiEndpoints))),
      m_notifications(std::make_unique<NotificationCoordinator>(*env.clock)), m_music(std::move(env.music)),
      m_preferences(env.preferences), m_systemStatsRoots(std::move(env.systemStats)),
      m_weatherEndpoints(std::move(env.weatherEndpoints)), m_startServices(env.startServices),
      m_servicesWaiting(env.startServices && env.servicesWaitForFirstFrame)
{
    // The stored setting wins at start when the catalog knows it; the engine's choice from then on.
    if (AIModelCatalog::model(m_settings.selectedAIModel()))
        m_aiChat->selectModelID(m_settings.selectedAIModel());
    m_settings.setSelectedAIModel(m_aiChat->selectedModelID());
    connect(m_aiChat.get(), &AIChatEngine::selectedModelIDChanged, this,
            [this] { m_settings.setSelectedAIModel(m_aiChat->selectedModelID()); });

    // The decode of a long list would compete with the first frame for the CPU.
    if (!env.servicesWaitForFirstFrame)
        m_todos->loadInBackground();

    connect(m_notifications.get(), &NotificationCoordinator::waterCountOutdated, this,
            [this] { m_settings.setWaterTodayCount(0); });

    // A write of the preferences that failed left the file as it was: the user
    // hears of it once, and the notice goes when a later write works.
    if (m_preferences) {
        connect(m_preferences, &PreferencesDomain::storingFailed, this, [this](bool noSpace) {
            m_notifications->enqueueLasting(kPreferencesNotStoredNotice, preferencesNotStoredTitle(noSpace),
                                            NotificationPriority::high, m_clock->now());
        });
        connect(m_preferences, &PreferencesDomain::storingRecovered, this,
                [this] { m_notifications->dismiss(kPreferencesNotStoredNotice); });
        // What could not be read was set aside: the user hears of it, and where
        // it is kept, from the start on and whenever a store's list (the todos,
        // read after the first frame) turns out not to read.
        connect(m_preferences, &PreferencesDomain::valueKeptAside, this, &AppState::tellWhatWasSetAside);
        tellWhatWasSetAside();
    }
    // A launch-at-login change the autostart entry refused is told the same way.
    connect(&m_settings, &AppSettings::launchAtLoginWritten, this, [this](bool enabled, bool written, bool noSpace) {
        if (written)
            m_notifications->dismiss(kLaunchAtLoginNotStoredNotice);
        else
            m_notifications->enqueueLasting(kLaunchAtLoginNotStoredNotice,
                                            launchAtLoginNotStoredTitle(enabled, noSpace), NotificationPriority::high,
                                            m_clock->now());
    });
    // The same for todo changes that their reminders could not take, also
    // those a former run left unsent.
    m_todoSync->setTodoStore(m_todos.get());
    const auto showWriteProblem = [this] {
        const QString problem = m_todoSync->writeProblem();
        if (problem.isEmpty())
            m_notifications->dismiss(kRemindersNotWrittenNotice);
        else
            m_notifications->enqueueLasting(kRemindersNotWrittenNotice, problem, NotificationPriority::high,
                                            m_clock->now());
    };
    connect(m_todoSync.get(), &TodoSyncService::writeProblemChanged, this, showWriteProblem);
    if (!m_todoSync->writeProblem().isEmpty())
        showWriteProblem();

    if (m_music) {
        // Read afresh on every poll, so a changed access setting applies at the next one.
        m_music->installAccessRule([settings = QPointer<AppSettings>(&m_settings)] {
            MusicSourceAccess access;
            if (settings) {
                access.appleMusic = settings->accessAppleMusic();
                access.spotify = settings->accessSpotify();
                access.qqMusic = settings->accessQQMusic();
                access.netEase = settings->accessNetEase();
            }
            return access;
        });
        // With no player the store does not poll: a changed rule is read at once.
        for (auto signal : {&AppSettings::accessAppleMusicChanged, &AppSettings::accessSpotifyChanged,
                            &AppSettings::accessQQMusicChanged, &AppSettings::accessNetEaseChanged})
            connect(&m_settings, signal, m_music.get(), [music = m_music.get()] { music->refresh(true); });
    }

    AppMonitorsEnvironment monitors;
    monitors.settings = &m_settings;
    monitors.clock = m_clock;
    monitors.pomodoro = m_pomodoro.get();
    monitors.notifications = m_notifications.get();
    monitors.music = m_music.get();
    monitors.windows = env.windows;
    monitors.idleSource = env.idleSource;
    monitors.metrics = [this] { return metrics(); };
    monitors.weather = [this] { return weather(); };
    m_monitors = std::make_unique<AppMonitors>(monitors);

    for (auto signal : {&AppSettings::enabledModulesChanged, &AppSettings::weatherAlertsEnabledChanged,
                        &AppSettings::deviceAlertsEnabledChanged, &AppSettings::customIconsEnabledChanged,
                        &AppSettings::leftIconChanged, &AppSettings::rightIconChanged})
        connect(&m_settings, signal, this, &AppState::startServicesInUse);
    connect(&m_settings, &AppSettings::islandExpandedChanged, this, &AppState::runMetricsWhileShown);
    connect(this, &AppState::selectedSidebarChanged, this, &AppState::runMetricsWhileShown);
    startServicesInUse();
    if (env.startMonitors)
        m_monitors->start();
    if (env.enableSitTracker)
        m_monitors->startSitTracker();
}

// The monitors hold the stores by reference: they go first.
AppState::~AppState()
{
    m_monitors.reset();
}

void AppState::startServicesInUse()
{
    const QSet<IslandModuleID> modules = m_settings.enabledModules();
    const bool sideLabels = m_settings.customIconsEnabled() && (m_settings.leftIcon() || m_settings.rightIcon());
    if (m_settings.deviceAlertsEnabled() || modules.contains(IslandModuleID::systemMonitor) || sideLabels)
        (void)metrics();
    // The calendar card builds the weather when it first shows; only the alert
    // rules and a weather side label need it while the island is closed.
    const auto weatherLabel = [this](std::optional<CompactIconKind> kind) {
        return m_settings.customIconsEnabled() && kind && isWeatherKind(*kind);
    };
    if (m_settings.weatherAlertsEnabled() || weatherLabel(m_settings.leftIcon()) ||
        weatherLabel(m_settings.rightIcon()))
        (void)weather();
    runMetricsWhileShown();
}

void AppState::firstFrameShown()
{
    if (m_todos)
        m_todos->loadInBackground();
    if (!m_servicesWaiting)
        return;
    m_servicesWaiting = false;
    if (m_weather)
        m_weather->start();
}

void AppState::setMainWindowShown(bool shown)
{
    m_mainWindowShown = shown;
    runMetricsWhileShown();
}

void AppState::runMetricsWhileShown()
{
    if (!m_metrics)
        return;
    m_metrics->setShownFigures(
        shownMetricFigures(m_settings, m_mainWindowShown && m_selectedSidebar == SidebarItem::home));
    if (m_startServices)
        m_metrics->start();
}

SystemMetrics *AppState::metrics()
{
    if (!m_metrics && m_preferences) {
        SystemMetrics::Options options;
        options.autoStart = false;
        options.figures = {}; // read once shown
        m_metrics = std::make_unique<SystemMetrics>(*m_clock, SystemStatsReader(m_systemStatsRoots), options);
        feedWeatherToMetrics();
        runMetricsWhileShown();
    }
    return m_metrics.get();
}

WeatherService *AppState::weather()
{
    if (!m_weather && m_preferences) {
        m_network = std::make_unique<QNetworkAccessManager>();
        WeatherService::Options options;
        options.autoStart = m_startServices && !m_servicesWaiting;
        options.refreshMinutes = int(std::clamp<qint64>(m_settings.weatherCheckMinutes(), 1, 24 * 60));
        options.endpoints = m_weatherEndpoints;
        m_weather = std::make_unique<WeatherService>(*m_preferences, *m_clock, *m_network, options);
        connect(&m_settings, &AppSettings::weatherCheckMinutesChanged, m_weather.get(),
                [this] { m_weather->setRefreshMinutes(m_settings.weatherCheckMinutes()); });
        feedWeatherToMetrics();
    }
    return m_weather.get();
}

// Called once when the second of the two is built: the side labels read the
// forecast's snapshot from then on.
void AppState::feedWeatherToMetrics()
{
    if (!m_metrics || !m_weather)
        return;
    m_metrics->setWeather(m_weather->snapshot());
    connect(m_weather.get(), &WeatherService::snapshotChanged, m_metrics.get(),
            [this] { m_metrics->setWeather(m_weather->snapshot()); });
}

void AppState::previewWeatherNotice(const QString &city)
{
    if (m_monitors)
        m_monitors->previewWeatherNotice(city);
}

void AppState::dismissShownNotice()
{
    if (m_monitors)
        m_monitors->dismissShownNotice(m_clock->now());
}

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
void AppState::setIslandMenuOpen(bool on)
{
    assign(m_islandMenuOpen, on, &AppState::islandMenuOpenChanged);
}
void AppState::setIslandKeyboardHeld(bool on)
{
    assign(m_islandKeyboardHeld, on, &AppState::islandKeyboardHeldChanged);
}
void AppState::setIslandDraggingOut(bool on)
{
    assign(m_islandDraggingOut, on, &AppState::islandDraggingOutChanged);
}

void AppState::setIslandPanelMode(IslandPanelMode mode)
{
    if (m_islandPanelMode == mode)
        return;
    m_islandPanelMode = mode;
    Q_EMIT islandPanelModeChanged();
}

void AppState::navigate(SidebarItem to)
{
    // Re-selecting the current page must not rebuild it.
    if (m_selectedSidebar == to)
        return;
    m_selectedSidebar = to;
    Q_EMIT selectedSidebarChanged();
}

void AppState::setSelectedSidebarName(const QString &name)
{
    if (const std::optional<SidebarItem> item = fromRawValue<SidebarItem>(name))
        navigate(*item);
    else
        TulnLog::island().error(QStringLiteral("No main window page named \"%1\"").arg(name));
}

QVariantList AppState::sidebarItems()
{
    QVariantList out;
    for (const SidebarItem item : allCases<SidebarItem>())
        out.append(QVariantMap{{QStringLiteral("id"), rawValue(item)},
                               {QStringLiteral("title"), title(item)},
                               {QStringLiteral("systemImage"), systemImage(item)}});
    return out;
}

void AppState::setIslandPanel(IslandPanelMode mode)
{
    setIslandPanelMode(mode);
    if (!m_settings.islandExpanded())
        performIslandEvent(IslandExpandEvent::forceExpand());
}

bool AppState::performIslandEvent(const IslandExpandEvent &event)
{
    const IslandExpandState before = m_settings.islandExpandState();
    const IslandExpandState next = IslandExpandStateMachine::reduce(before, event);
    const bool frameMoves = next.expanded != before.expanded;
    if (frameMoves && m_morphDriver && m_morphDriver->animatesMorph(event, next.expanded)) {
        if (next.expanded) {
            // The window animates the frame once it sees the published flag.
            m_pendingCollapse.reset();
            setIslandCollapseMorphing(false);
            setIslandFrameAnimating(true);
            if (!m_islandExpandPrewarmed)
                setIslandContentGated(true);
            commitIslandState(next);
        } else {
            // The expanded content stays until the frame has shrunk.
            m_pendingCollapse = next;
            setIslandCollapseMorphing(true);
            setIslandFrameAnimating(true);
            m_morphDriver->startCollapseMorph();
        }
        return true;
    }
    if (frameMoves && next.expanded) {
        // An unanimated expansion still holds placements back for one turn.
        setIslandFrameAnimating(true);
        QMetaObject::invokeMethod(
            this,
            [self = QPointer<AppState>(this)] {
                if (self)
                    self->setIslandFrameAnimating(false);
            },
            Qt::QueuedConnection);
    }
    commitIslandState(next);
    return false;
}

void AppState::commitIslandState(const IslandExpandState &state)
{
    // Both are written on every commit, also unchanged: each write publishes.
    m_settings.setIslandExpanded(state.expanded);
    m_settings.setIslandPinned(state.pinned);
}

void AppState::togglePinned()
{
    const bool pinned = m_settings.islandPinned();
    m_settings.setIslandExpanded(pinned ? m_settings.islandExpanded() : true);
    m_settings.setIslandPinned(!pinned);
}

void AppState::abandonIslandTransition()
{
    m_pendingCollapse.reset();
    setIslandCollapseMorphing(false);
    setIslandFrameAnimating(false);
    setIslandExpandImminent(false);
    setIslandContentGated(false);
    if (m_settings.islandExpanded() || m_settings.islandPinned()) {
        m_settings.setIslandExpanded(false);
        m_settings.setIslandPinned(false);
    }
}

void AppState::frameMorphStarted()
{
    setIslandFrameAnimating(true);
}

void AppState::frameMorphEnded(bool expanded)
{
    // A collapse in flight ends with finishCollapseMorph instead.
    if (m_islandCollapseMorphing)
        return;
    setIslandFrameAnimating(false);
    setIslandContentGated(false);
    if (expanded && !m_islandExpandPrewarmed)
        markIslandExpandPrewarmed();
}

void AppState::finishCollapseMorph()
{
    if (!m_pendingCollapse)
        return;
    const IslandExpandState state = *std::exchange(m_pendingCollapse, std::nullopt);
    setIslandCollapseMorphing(false);
    commitIslandState(state);
    // The collapsed frame is placed on the next turn; until then the flags hold.
    QMetaObject::invokeMethod(
        this,
        [self = QPointer<AppState>(this)] {
            if (!self)
                return;
            self->setIslandFrameAnimating(false);
            self->setIslandContentGated(false);
        },
        Qt::QueuedConnection);
}

void AppState::markIslandExpandPrewarmed()
{
    if (!m_islandExpandPrewarmed) {
        m_islandExpandPrewarmed = true;
        Q_EMIT islandExpandPrewarmedChanged();
    }
    setIslandContentGated(false);
    setIslandExpandImminent(false);
}

void AppState::fireTestNotice()
{
    if (m_monitors)
        m_monitors->fireTestNotice();
}

void AppState::tellWhatWasSetAside()
{
    const SetAsideTexts texts = preferencesSetAsideTexts(*m_preferences);
    if (texts.pill.isEmpty())
        return;
    m_notifications->enqueueLasting(kPreferencesSetAsideNotice, texts.pill, NotificationPriority::high, m_clock->now());
    if (m_preferencesSetAsideNotice == texts.window)
        return;
    m_preferencesSetAsideNotice = texts.window;
    Q_EMIT preferencesSetAsideNoticeChanged();
}

void AppState::dismissPreferencesSetAsideNotice()
{
    m_notifications->dismiss(kPreferencesSetAsideNotice);
    if (m_preferencesSetAsideNotice.isEmpty())
        return;
    m_preferencesSetAsideNotice.clear();
    Q_EMIT preferencesSetAsideNoticeChanged();
}
