#pragma once

#include "Models/IslandPanelMode.h"
#include "Stores/AppSettings.h"
#include "Stores/IslandExpandStateMachine.h"

#include <QObject>

#include <functional>

// The shared state of the running application. For now it carries what the
// island window and its views share: the flags of an expansion in flight, the
// expanded island's panel mode and the one entry point for expand events.
class AppState : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool islandExpandImminent READ islandExpandImminent WRITE setIslandExpandImminent NOTIFY
                   islandExpandImminentChanged)
    Q_PROPERTY(bool islandFrameAnimating READ islandFrameAnimating WRITE setIslandFrameAnimating NOTIFY
                   islandFrameAnimatingChanged)
    Q_PROPERTY(bool islandCollapseMorphing READ islandCollapseMorphing WRITE setIslandCollapseMorphing NOTIFY
                   islandCollapseMorphingChanged)
    Q_PROPERTY(
        bool islandContentGated READ islandContentGated WRITE setIslandContentGated NOTIFY islandContentGatedChanged)
    Q_PROPERTY(bool islandExpandPrewarmed READ islandExpandPrewarmed NOTIFY islandExpandPrewarmedChanged)
    Q_PROPERTY(bool islandTextEditing READ islandTextEditing WRITE setIslandTextEditing NOTIFY islandTextEditingChanged)
    Q_PROPERTY(QString islandPanelMode READ islandPanelModeName NOTIFY islandPanelModeChanged)

public:
    explicit AppState(AppSettings &settings, QObject *parent = nullptr);

    [[nodiscard]] AppSettings &settings() const { return m_settings; }

    [[nodiscard]] bool islandExpandImminent() const { return m_islandExpandImminent; }
    [[nodiscard]] bool islandFrameAnimating() const { return m_islandFrameAnimating; }
    [[nodiscard]] bool islandCollapseMorphing() const { return m_islandCollapseMorphing; }
    [[nodiscard]] bool islandContentGated() const { return m_islandContentGated; }
    [[nodiscard]] bool islandExpandPrewarmed() const { return m_islandExpandPrewarmed; }
    [[nodiscard]] bool islandTextEditing() const { return m_islandTextEditing; }
    void setIslandExpandImminent(bool on);
    void setIslandFrameAnimating(bool on);
    void setIslandCollapseMorphing(bool on);
    void setIslandContentGated(bool on);
    void setIslandTextEditing(bool on);

    [[nodiscard]] IslandPanelMode islandPanelMode() const { return m_islandPanelMode; }
    [[nodiscard]] QString islandPanelModeName() const { return rawValue(m_islandPanelMode); }
    void setIslandPanelMode(IslandPanelMode mode);
    // Shows a panel of the expanded island, opening the island when it is closed.
    void setIslandPanel(IslandPanelMode mode);

    // Installed by the island window controller; takes over changes of the
    // expanded flag that it animates (and then writes the flags itself).
    std::function<bool(const IslandExpandEvent &)> islandMorphHandler;

    // The one entry for expand events from views, the hot key and menus. Returns
    // true when the morph handler took the event over.
    bool performIslandEvent(const IslandExpandEvent &event);
    Q_INVOKABLE void sendClickToggle() { performIslandEvent(IslandExpandEvent::clickToggle()); }

    void markIslandExpandPrewarmed();

Q_SIGNALS:
    void islandExpandImminentChanged();
    void islandFrameAnimatingChanged();
    void islandCollapseMorphingChanged();
    void islandContentGatedChanged();
    void islandExpandPrewarmedChanged();
    void islandTextEditingChanged();
    void islandPanelModeChanged();

private:
    void assign(bool &field, bool value, void (AppState::*changed)());

    AppSettings &m_settings;
    bool m_islandExpandImminent = false;
    bool m_islandFrameAnimating = false;
    bool m_islandCollapseMorphing = false;
    bool m_islandContentGated = false;
    bool m_islandExpandPrewarmed = false;
    bool m_islandTextEditing = false;
    IslandPanelMode m_islandPanelMode = IslandPanelMode::home;
};
