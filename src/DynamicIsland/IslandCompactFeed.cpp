#include "DynamicIsland/IslandCompactFeed.h"

#include "Foundation/Runtime/Clock.h"
#include "Services/Metrics/SystemMetrics.h"
#include "Services/Music/MusicNowPlayingStore.h"
#include "Stores/AppMonitors.h"
#include "Stores/AppSettings.h"
#include "Stores/AppState.h"
#include "Stores/NotificationCoordinator.h"
#include "Stores/PomodoroEngine.h"

IslandCompactFeed::IslandCompactFeed(AppState &appState, IslandCompactModel &model, QObject *parent)
    : QObject(parent), m_appState(appState), m_model(model)
{
    AppSettings *settings = &appState.settings();
    for (auto signal :
         {&AppSettings::enabledModulesChanged, &AppSettings::customIconsEnabledChanged, &AppSettings::leftIconChanged,
          &AppSettings::rightIconChanged, &AppSettings::frontAppLinkChanged, &AppSettings::frontAppInfoModeChanged,
          &AppSettings::dwellSecondsChanged, &AppSettings::musicPriorityChanged, &AppSettings::showSongTitleChanged,
          &AppSettings::showLyricsChanged})
        connect(settings, signal, this, &IslandCompactFeed::invalidate);
    // Every sample, not only a new path: staying in front is what settles an application.
    if (AppMonitors *monitors = appState.monitors())
        connect(monitors, &AppMonitors::frontAppSampled, this, &IslandCompactFeed::invalidate);
    if (PomodoroEngine *pomodoro = appState.pomodoro()) {
        connect(pomodoro, &PomodoroEngine::phaseChanged, this, &IslandCompactFeed::invalidate);
        connect(pomodoro, &PomodoroEngine::remainingSecondsChanged, this, &IslandCompactFeed::invalidate);
    }
    if (NotificationCoordinator *notices = appState.notifications()) {
        connect(notices, &NotificationCoordinator::pendingNoticesChanged, this, &IslandCompactFeed::invalidate);
        connect(notices, &NotificationCoordinator::frontAppNameChanged, this, &IslandCompactFeed::invalidate);
        connect(notices, &NotificationCoordinator::frontAppMemoryMBChanged, this, &IslandCompactFeed::invalidate);
    }
    if (MusicNowPlayingStore *music = appState.music())
        for (auto signal : {&MusicNowPlayingStore::nowPlayingChanged, &MusicNowPlayingStore::isIdleChanged})
            connect(music, signal, this, &IslandCompactFeed::invalidate);
    resolve();
}

void IslandCompactFeed::invalidate()
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    QMetaObject::invokeMethod(this, &IslandCompactFeed::resolve, Qt::QueuedConnection);
}

QString IslandCompactFeed::sideLabel(CompactIconKind kind)
{
    SystemMetrics *metrics = m_appState.metrics();
    if (!metrics)
        return {};
    if (m_watchedMetrics != metrics) {
        m_watchedMetrics = metrics;
        // Every tick may change a clock or progress text, every sample a figure,
        // a new forecast the weather; an unchanged face is not drawn again (see resolve()).
        connect(metrics, &SystemMetrics::nowChanged, this, &IslandCompactFeed::invalidate);
        connect(metrics, &SystemMetrics::sampled, this, &IslandCompactFeed::invalidate);
        connect(metrics, &SystemMetrics::weatherChanged, this, &IslandCompactFeed::invalidate);
    }
    return metrics->singleLineLabel(kind);
}

IslandCompactWidthInputs IslandCompactFeed::widthInputs() const
{
    const AppSettings &settings = m_appState.settings();
    IslandCompactWidthInputs in;
    in.customIconsEnabled = settings.customIconsEnabled();
    in.hasLeftIcon = settings.leftIcon().has_value();
    in.hasRightIcon = settings.rightIcon().has_value();
    in.pomodoroRunning = m_appState.pomodoro() && m_appState.pomodoro()->phase() == PomodoroPhase::running;
    if (const NotificationCoordinator *notices = m_appState.notifications())
        if (const auto notice = notices->highestPending())
            in.pendingNoticeTitleWidth = IslandCompactModel::titleWidth(notice->title);
    const AppMonitors *monitors = m_appState.monitors();
    in.musicLive = monitors && monitors->musicEligible();
    return in;
}

void IslandCompactFeed::resolve()
{
    m_scheduled = false;
    AppMonitors *monitors = m_appState.monitors();
    m_content = monitors ? monitors->resolveCompactContent(m_appState.clock().now()) : IslandCompactContent::idle();

    const AppSettings &settings = m_appState.settings();
    const MusicNowPlayingStore *music = m_appState.music();
    IslandCompactSlotInputs slotInputs;
    slotInputs.customIconsEnabled = settings.customIconsEnabled();
    // Labels are asked for only while they show, so the sampler is not built for nothing.
    const auto label = [this, &settings](std::optional<CompactIconKind> kind) -> std::optional<QString> {
        if (!kind)
            return std::nullopt;
        return settings.customIconsEnabled() ? sideLabel(*kind) : QString();
    };
    slotInputs.leftLabel = label(settings.leftIcon());
    slotInputs.rightLabel = label(settings.rightIcon());
    slotInputs.frontAppLink = settings.frontAppLink();
    slotInputs.frontAppPath = monitors ? monitors->frontAppPath() : QString();
    slotInputs.musicModuleEnabled = settings.enabledModules().contains(IslandModuleID::musicStream);
    slotInputs.musicIdle = !music || music->isIdle();
    slotInputs.showSongTitle = settings.showSongTitle();
    slotInputs.showLyrics = settings.showLyrics();

    const IslandCompactFace before = m_model.face();
    const QString pathBefore = m_model.frontAppPath();
    m_model.setFace(IslandCompactFace::compose(m_content, slotInputs), slotInputs.frontAppPath);
    const IslandCompactWidthInputs width = widthInputs();
    const bool changed = !m_resolvedOnce || !(m_model.face() == before) || m_model.frontAppPath() != pathBefore ||
                         !(width == m_lastWidthInputs);
    m_resolvedOnce = true;
    m_lastWidthInputs = width;
    if (changed)
        Q_EMIT resolved();
}
