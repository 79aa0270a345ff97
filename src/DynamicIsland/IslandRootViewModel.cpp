#include "DynamicIsland/IslandRootViewModel.h"

#include "Services/Island/IslandPerformance.h"
#include "Stores/FileStagingStore.h"
#include "Theme/IslandTheme.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace {
std::chrono::milliseconds toMs(double seconds)
{
    return std::chrono::milliseconds(std::max<qint64>(0, qint64(std::ceil(seconds * 1000.0))));
}
} // namespace

IslandRootViewModel::IslandRootViewModel(AppState &appState, Clock &clock, QObject *parent)
    : QObject(parent), m_appState(appState), m_settings(appState.settings()), m_clock(clock)
{
    const auto mountChanged = [this] {
        Q_EMIT shouldMountExpandedChanged();
        Q_EMIT showsCompactChanged();
    };
    connect(&m_settings, &AppSettings::islandExpandedChanged, this, mountChanged);
    connect(&m_appState, &AppState::islandExpandImminentChanged, this, mountChanged);
    connect(&m_appState, &AppState::islandFrameAnimatingChanged, this, mountChanged);
    connect(&m_appState, &AppState::islandCollapseMorphingChanged, this, mountChanged);
    // An expanded island no longer needs the pre-mounted shell.
    connect(&m_settings, &AppSettings::islandExpandedChanged, this, [this] {
        if (m_settings.islandExpanded())
            m_appState.setIslandExpandImminent(false);
    });
    // Set on opening, so the view is still held when the close is published.
    connect(&m_settings, &AppSettings::islandExpandedChanged, this, [this] {
        const quint64 generation = ++m_closeGeneration;
        if (m_settings.islandExpanded()) {
            setKeptBuilt(true);
            return;
        }
        m_clock.schedule(keepBuiltAfterClose, this, [this, generation] {
            if (generation == m_closeGeneration && !m_settings.islandExpanded())
                setKeptBuilt(false);
        });
    });
    connect(&m_appState, &AppState::islandFrameAnimatingChanged, this, &IslandRootViewModel::retryBlockedLeave);
    connect(&m_appState, &AppState::islandTextEditingChanged, this, &IslandRootViewModel::retryBlockedLeave);
    connect(&m_appState, &AppState::islandKeyboardHeldChanged, this, &IslandRootViewModel::retryBlockedLeave);
    connect(&m_appState, &AppState::islandDraggingOutChanged, this, &IslandRootViewModel::retryBlockedLeave);
    if (FileStagingStore *staging = m_appState.staging())
        connect(staging, &FileStagingStore::folderChooserOpenChanged, this, &IslandRootViewModel::retryBlockedLeave);
}

bool IslandRootViewModel::leaveHeld() const
{
    // The folder chooser is asked for from the island: the island stays open
    // while it shows, so the pointer can go to it and come back. A drag out of
    // the island leaves it by design; collapsing would unmount what it started from.
    const FileStagingStore *staging = m_appState.staging();
    return m_appState.islandTextEditing() || m_appState.islandKeyboardHeld() || m_appState.islandDraggingOut() ||
           m_appState.islandFrameAnimating() || (staging && staging->folderChooserOpen());
}

bool IslandRootViewModel::shouldMountExpanded() const
{
    return m_settings.islandExpanded() || m_appState.islandExpandImminent() || m_appState.islandFrameAnimating() ||
           m_appState.islandCollapseMorphing() || m_keptBuilt;
}

void IslandRootViewModel::setKeptBuilt(bool on)
{
    if (on == m_keptBuilt)
        return;
    m_keptBuilt = on;
    Q_EMIT shouldMountExpandedChanged();
}

void IslandRootViewModel::prepareShell()
{
    if (std::exchange(m_shellPrepared, true))
        return;
    Q_EMIT shellPreparedChanged();
}

bool IslandRootViewModel::showsCompact() const
{
    return !m_settings.islandExpanded() || m_appState.islandCollapseMorphing();
}

void IslandRootViewModel::setPillHeight(double height)
{
    if (qFuzzyCompare(m_pillHeight, height))
        return;
    m_pillHeight = height;
    Q_EMIT pillHeightChanged();
}

void IslandRootViewModel::setHoverPrimed(bool on)
{
    if (m_hoverPrimed == on)
        return;
    m_hoverPrimed = on;
    Q_EMIT hoverPrimedChanged();
}

void IslandRootViewModel::setPointerInside(bool on)
{
    if (m_pointerInside == on)
        return;
    m_pointerInside = on;
    Q_EMIT pointerInsideChanged();
}

void IslandRootViewModel::handleHover(bool inside)
{
    if (inside) {
        setPointerInside(true);
        setHoverPrimed(true);
        if (!m_settings.islandExpanded())
            m_appState.setIslandExpandImminent(true);
        const quint64 g = ++m_hoverGeneration;
        if (m_settings.expandModeKind() == IslandExpand::Mode::hover && !m_settings.islandExpanded()) {
            const double delay = std::max(m_settings.hoverDelay(), IslandPerformance::hoverExpandDelayMinimum);
            m_clock.schedule(toMs(delay), this, [this, g] { runExpandCheck(g); });
        } else if (m_settings.islandExpanded()) {
            setHoverPrimed(false);
        }
        return;
    }
    setPointerInside(false);
    setHoverPrimed(false);
    if (!m_settings.islandExpanded())
        m_appState.setIslandExpandImminent(false);
    if (m_appState.islandCollapseMorphing())
        return;
    const quint64 g = ++m_hoverGeneration;
    if (m_settings.islandExpanded() && m_probe.pointer && m_probe.uncoveredByOwnResize) {
        const QPoint at = m_probe.pointer();
        if (m_probe.uncoveredByOwnResize(at) || (m_probe.onIsland && m_probe.onIsland(at))) {
            watchPointerLeftBehind(g, at);
            return;
        }
    }
    const double extra =
        m_appState.islandFrameAnimating() ? IslandTheme::expandDuration(m_settings.expandSpeedKind()) : 0;
    scheduleLeaveCheck(g, leaveCollapseDelay + extra);
}

void IslandRootViewModel::watchPointerLeftBehind(quint64 generation, QPoint at)
{
    m_clock.schedule(leftBehindPollInterval, this, [this, generation, at] {
        if (generation != m_hoverGeneration || m_pointerInside || !m_settings.islandExpanded())
            return;
        // The pointer's first move after the resize is the moment it leaves.
        if (m_probe.pointer() == at)
            watchPointerLeftBehind(generation, at);
        else
            scheduleLeaveCheck(generation, leaveCollapseDelay);
    });
}

void IslandRootViewModel::runExpandCheck(quint64 generation)
{
    if (generation != m_hoverGeneration || !m_pointerInside)
        return;
    const double e = IslandTheme::expandDuration(m_settings.expandSpeedKind());
    m_ignoreLeaveUntil = m_clock.now().addMSecs(qint64((e + expandGracePeriod) * 1000.0));
    setHoverPrimed(false);
    m_appState.performIslandEvent(IslandExpandEvent::hoverEnter());
}

void IslandRootViewModel::scheduleLeaveCheck(quint64 generation, double seconds)
{
    m_clock.schedule(toMs(seconds), this, [this, generation] { runLeaveCheck(generation); });
}

void IslandRootViewModel::runLeaveCheck(quint64 generation)
{
    if (generation != m_hoverGeneration || m_pointerInside)
        return;
    // A check that cannot act yet waits instead of being dropped; otherwise the
    // island would stay open (and catch clicks) until the pointer came back.
    if (leaveHeld()) {
        m_blockedLeave = generation;
        return;
    }
    const QDateTime now = m_clock.now();
    if (!IslandExpandStateMachine::shouldApplyDeferredHoverLeave(m_pointerInside, now, m_ignoreLeaveUntil)) {
        scheduleLeaveCheck(generation, double(now.msecsTo(m_ignoreLeaveUntil)) / 1000.0);
        return;
    }
    m_appState.performIslandEvent(IslandExpandEvent::hoverLeave());
}

void IslandRootViewModel::retryBlockedLeave()
{
    if (!m_blockedLeave || leaveHeld())
        return;
    const quint64 generation = *std::exchange(m_blockedLeave, std::nullopt);
    if (generation == m_hoverGeneration && !m_pointerInside)
        scheduleLeaveCheck(generation, leaveCollapseDelay);
}
