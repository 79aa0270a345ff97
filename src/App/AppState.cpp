#include "App/AppState.h"

#include <QPointer>

AppState::AppState(AppSettings &settings, QObject *parent) : QObject(parent), m_settings(settings) {}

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

void AppState::setIslandPanelMode(IslandPanelMode mode)
{
    if (m_islandPanelMode == mode)
        return;
    m_islandPanelMode = mode;
    Q_EMIT islandPanelModeChanged();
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
    if (next.expanded != before.expanded && islandMorphHandler && islandMorphHandler(event))
        return true;
    const bool opening = !before.expanded;
    if (opening) {
        setIslandFrameAnimating(true);
        QMetaObject::invokeMethod(
            this,
            [self = QPointer<AppState>(this)] {
                if (self)
                    self->setIslandFrameAnimating(false);
            },
            Qt::QueuedConnection);
    }
    m_settings.applyIslandEvent(event);
    return false;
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
