#include "App/IslandCompactFeed.h"

#include "Stores/AppSettings.h"
#include "Stores/NotificationCoordinator.h"
#include "Stores/PomodoroEngine.h"

IslandCompactFeed::IslandCompactFeed(AppSettings &settings, PomodoroEngine *pomodoro, NotificationCoordinator *notices,
                                     IslandCompactModel &model, QObject *parent)
    : QObject(parent), m_settings(settings), m_pomodoro(pomodoro), m_notices(notices), m_model(model)
{
    for (auto signal :
         {&AppSettings::enabledModulesChanged, &AppSettings::customIconsEnabledChanged, &AppSettings::leftIconChanged,
          &AppSettings::rightIconChanged, &AppSettings::frontAppLinkChanged, &AppSettings::frontAppInfoModeChanged,
          &AppSettings::musicPriorityChanged, &AppSettings::showSongTitleChanged, &AppSettings::showLyricsChanged})
        connect(&m_settings, signal, this, &IslandCompactFeed::invalidate);
    if (pomodoro) {
        connect(pomodoro, &PomodoroEngine::phaseChanged, this, &IslandCompactFeed::invalidate);
        connect(pomodoro, &PomodoroEngine::remainingSecondsChanged, this, &IslandCompactFeed::invalidate);
    }
    if (notices) {
        connect(notices, &NotificationCoordinator::pendingNoticesChanged, this, &IslandCompactFeed::invalidate);
        connect(notices, &NotificationCoordinator::frontAppNameChanged, this, &IslandCompactFeed::invalidate);
        connect(notices, &NotificationCoordinator::frontAppMemoryMBChanged, this, &IslandCompactFeed::invalidate);
    }
    resolve();
}

void IslandCompactFeed::setFrontApp(const QString &path, bool settled)
{
    m_frontAppPath = path;
    m_frontAppSettled = settled;
    invalidate();
}

void IslandCompactFeed::setMusic(bool live, std::optional<QString> title)
{
    m_musicLive = live;
    m_musicTitle = std::move(title);
    invalidate();
}

void IslandCompactFeed::invalidate()
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    QMetaObject::invokeMethod(this, &IslandCompactFeed::resolve, Qt::QueuedConnection);
}

IslandCompactWidthInputs IslandCompactFeed::widthInputs() const
{
    IslandCompactWidthInputs in;
    in.customIconsEnabled = m_settings.customIconsEnabled();
    in.hasLeftIcon = m_settings.leftIcon().has_value();
    in.hasRightIcon = m_settings.rightIcon().has_value();
    in.pomodoroRunning = m_pomodoro && m_pomodoro->phase() == PomodoroPhase::running;
    if (m_notices)
        if (const auto notice = m_notices->highestPending())
            in.pendingNoticeTitle = notice->title;
    in.musicShown = m_model.showsMusicBar();
    return in;
}

void IslandCompactFeed::resolve()
{
    m_scheduled = false;
    const bool musicShowable = m_settings.enabledModules().contains(IslandModuleID::musicStream) && m_musicLive &&
                               (m_settings.showSongTitle() || m_settings.showLyrics());

    CompactContentInputs in;
    in.pomodoroRunning = m_pomodoro && m_pomodoro->phase() == PomodoroPhase::running;
    in.pomodoroTime = m_pomodoro ? m_pomodoro->timeDisplay() : QString();
    if (m_notices) {
        in.highPriorityNotice = m_notices->highestPending();
        in.frontAppName = m_notices->frontAppName();
        in.frontAppMemoryMB = m_notices->frontAppMemoryMB();
    }
    in.frontAppLinkEnabled = m_settings.frontAppLink() && m_frontAppSettled;
    in.frontAppInfoMode = m_settings.frontAppInfoMode();
    in.musicEnabled = musicShowable;
    in.musicTitle = m_musicTitle;
    in.musicPriority = m_settings.musicPriority();
    m_content = NotificationCoordinator::resolveCompactContent(in);

    IslandCompactSlotInputs slotInputs;
    slotInputs.customIconsEnabled = m_settings.customIconsEnabled();
    const auto label = [this](std::optional<CompactIconKind> kind) -> std::optional<QString> {
        if (!kind)
            return std::nullopt;
        return sideLabel ? sideLabel(*kind) : QString();
    };
    slotInputs.leftLabel = label(m_settings.leftIcon());
    slotInputs.rightLabel = label(m_settings.rightIcon());
    slotInputs.frontAppLink = m_settings.frontAppLink();
    slotInputs.frontAppPath = m_frontAppPath;
    slotInputs.musicModuleEnabled = m_settings.enabledModules().contains(IslandModuleID::musicStream);
    slotInputs.musicIdle = !m_musicLive;
    slotInputs.showSongTitle = m_settings.showSongTitle();
    slotInputs.showLyrics = m_settings.showLyrics();
    m_model.setFace(IslandCompactFace::compose(m_content, slotInputs), m_frontAppPath);
    Q_EMIT resolved();
}
