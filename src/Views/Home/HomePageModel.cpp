#include "Views/Home/HomePageModel.h"

#include "Foundation/Logging/TulnLog.h"
#include "Models/IslandModuleID.h"
#include "Stores/PomodoroEngine.h"

namespace {

HomePageModel::LabelSource &labelSource()
{
    static HomePageModel::LabelSource source;
    return source;
}

} // namespace

HomePageModel::HomePageModel(QObject *parent) : QObject(parent)
{
    m_tick.setInterval(labelTickMs);
    connect(&m_tick, &QTimer::timeout, this, &HomePageModel::refreshLabels);
    refreshLabels();
}

void HomePageModel::setLabelSource(LabelSource source)
{
    labelSource() = std::move(source);
}

void HomePageModel::setAppState(AppState *appState)
{
    if (m_appState == appState)
        return;
    for (const auto &c : m_connections)
        disconnect(c);
    m_connections.clear();
    m_appState = appState;
    if (appState) {
        if (PomodoroEngine *pomodoro = appState->pomodoro()) {
            m_connections << connect(pomodoro, &PomodoroEngine::phaseChanged, this, &HomePageModel::focusChanged);
            m_connections << connect(pomodoro, &PomodoroEngine::remainingSecondsChanged, this,
                                     &HomePageModel::focusChanged);
        }
        if (MusicNowPlayingStore *music = appState->music())
            m_connections << connect(music, &MusicNowPlayingStore::isIdleChanged, this,
                                     &HomePageModel::updateMusicLive);
        m_connections << connect(&appState->settings(), &AppSettings::enabledModulesChanged, this,
                                 &HomePageModel::updateMusicLive);
    }
    updateMusicLive();
    Q_EMIT appStateChanged();
    Q_EMIT focusChanged();
}

void HomePageModel::setActive(bool on)
{
    if (on == m_tick.isActive())
        return;
    if (on) {
        // Coming back after a pause shows the current values at once.
        refreshLabels();
        m_tick.start();
    } else {
        m_tick.stop();
    }
    Q_EMIT activeChanged();
}

QVariantList HomePageModel::iconKinds()
{
    QVariantList out;
    for (const auto &row : kCompactIconKindRows)
        out.append(QVariantMap{{QStringLiteral("id"), QString::fromUtf8(row.raw)},
                               {QStringLiteral("title"), QString::fromUtf8(row.title)}});
    return out;
}

QVariantList HomePageModel::modules()
{
    QVariantList out;
    for (IslandModuleID id : allCases<IslandModuleID>()) {
        // A page of its own comes first; a panel of the island otherwise.
        QString button;
        if (settingsRoute(id))
            button = QStringLiteral("设置");
        else if (islandPanel(id))
            button = QStringLiteral("在灵动岛打开");
        out.append(QVariantMap{{QStringLiteral("id"), rawValue(id)},
                               {QStringLiteral("title"), title(id)},
                               {QStringLiteral("subtitle"), subtitle(id)},
                               {QStringLiteral("button"), button}});
    }
    return out;
}

bool HomePageModel::focusRunning() const
{
    const PomodoroEngine *pomodoro = m_appState ? m_appState->pomodoro() : nullptr;
    return pomodoro && pomodoro->phase() == PomodoroPhase::running;
}

QString HomePageModel::focusTime() const
{
    const PomodoroEngine *pomodoro = m_appState ? m_appState->pomodoro() : nullptr;
    return pomodoro ? pomodoro->timeDisplay() : QString();
}

bool HomePageModel::musicLive() const
{
    return m_musicLive;
}

void HomePageModel::updateMusicLive()
{
    const MusicNowPlayingStore *music = m_appState ? m_appState->music() : nullptr;
    const bool live = music && !music->isIdle() && m_appState->settings().isModuleOn(IslandModuleID::musicStream);
    if (live == m_musicLive)
        return;
    m_musicLive = live;
    Q_EMIT musicLiveChanged();
}

void HomePageModel::setModule(const QString &module, bool enabled)
{
    const std::optional<IslandModuleID> id = fromRawValue<IslandModuleID>(module);
    if (!id || !m_appState) {
        TulnLog::island().error(QStringLiteral("Home page: no module named %1").arg(module));
        return;
    }
    m_appState->settings().setModule(*id, enabled);
}

void HomePageModel::openModule(const QString &module)
{
    const std::optional<IslandModuleID> id = fromRawValue<IslandModuleID>(module);
    if (!id || !m_appState) {
        TulnLog::island().error(QStringLiteral("Home page: no module named %1").arg(module));
        return;
    }
    if (const std::optional<SidebarItem> page = settingsRoute(*id))
        m_appState->navigate(*page);
    else if (const std::optional<IslandPanelMode> panel = islandPanel(*id))
        m_appState->setIslandPanel(*panel);
}

void HomePageModel::refreshLabels()
{
    const LabelSource &source = labelSource();
    QVariantMap next;
    for (const auto &row : kCompactIconKindRows)
        next.insert(QString::fromUtf8(row.raw), source ? source(row.value) : QStringLiteral("--"));
    if (next == m_labels)
        return;
    m_labels = next;
    Q_EMIT labelsChanged();
}
