#include "DynamicIsland/IslandExpandedViewModel.h"

#include "DynamicIsland/IslandFocusCard.h"
#include "Services/Icons/AppIconLoader.h"
#include "Services/IslandModules/IslandModuleLayout.h"
#include "Services/Launcher/LaunchTarget.h"
#include "Services/Policies/TulnHaptics.h"
#include "Stores/PomodoroEngine.h"

#include <algorithm>
#include <cmath>

IslandExpandedViewModel::IslandExpandedViewModel(AppState &appState, PomodoroEngine *pomodoro, QObject *parent)
    : QObject(parent), m_appState(appState), m_settings(appState.settings()), m_pomodoro(pomodoro)
{
    connect(&m_settings, &AppSettings::enabledModulesChanged, this, &IslandExpandedViewModel::orderedModulesChanged);
    connect(&m_settings, &AppSettings::launchedAppPathsChanged, this, &IslandExpandedViewModel::launcherPathsChanged);
}

QStringList IslandExpandedViewModel::orderedModules() const
{
    const QSet<IslandModuleID> enabled = m_settings.enabledModules();
    QStringList out;
    for (IslandModuleID id : allCases<IslandModuleID>())
        if (enabled.contains(id))
            out.append(rawValue(id));
    return out;
}

QStringList IslandExpandedViewModel::launcherPaths() const
{
    return m_settings.launchedAppPaths().mid(0, maxLauncherIcons);
}

void IslandExpandedViewModel::setStripScrollX(double x)
{
    if (!std::isfinite(x) || x == m_stripScrollX)
        return;
    m_stripScrollX = std::max(0.0, x);
    Q_EMIT stripScrollXChanged();
}

void IslandExpandedViewModel::selectPanel(const QString &mode)
{
    if (const auto panel = fromRawValue<IslandPanelMode>(mode))
        m_appState.setIslandPanel(*panel);
}

void IslandExpandedViewModel::openSettings()
{
    if (!m_settings.islandPinned())
        m_appState.performIslandEvent(IslandExpandEvent::hoverLeave());
    Q_EMIT mainWindowPageRequested(SidebarItem::settings);
    if (showMainWindowPage)
        showMainWindowPage(SidebarItem::settings);
}

void IslandExpandedViewModel::openTodoPage()
{
    m_appState.navigate(SidebarItem::todo);
    if (showMainWindowPage)
        showMainWindowPage(SidebarItem::todo);
}

void IslandExpandedViewModel::togglePin()
{
    TulnHaptics::perform(m_settings.hapticMode(), TulnHaptics::Moment::alignment);
    m_appState.togglePinned();
}

void IslandExpandedViewModel::openApplication(const QString &path)
{
    LaunchTarget::open(path);
}

void IslandExpandedViewModel::prewarmIcons(const QStringList &paths, double size)
{
    AppIconLoader::prewarm(paths, size);
}

QString IslandExpandedViewModel::displayName(const QString &path) const
{
    return AppIconLoader::displayName(path);
}

void IslandExpandedViewModel::cyclePomodoroTask()
{
    if (!m_pomodoro)
        return;
    if (const auto next = IslandFocusCard::nextTaskId(m_pomodoro->tasks(), m_pomodoro->activeTaskId()))
        m_pomodoro->selectTask(*next);
}

double IslandExpandedViewModel::ringProgress(qint64 remainingSeconds, qint64 durationSeconds) const
{
    return IslandFocusCard::ringProgress(remainingSeconds, durationSeconds);
}

double IslandExpandedViewModel::cardWidth(const QString &module) const
{
    const auto id = fromRawValue<IslandModuleID>(module);
    return id ? IslandModuleLayout::cardWidth(*id) : 0;
}

QString IslandExpandedViewModel::cardTitle(const QString &module) const
{
    const auto id = fromRawValue<IslandModuleID>(module);
    return id ? title(*id) : QString();
}
