#pragma once

#include "DynamicIsland/IslandCompactFace.h"
#include "Models/CompactIconKind.h"
#include "Services/Island/IslandPlacement.h"

#include <QObject>
#include <QPointer>

class AppState;
class SystemMetrics;

// Hands what the collapsed island shows to the pill's model. The decision itself is
// AppMonitors::resolveCompactContent; this only asks it again whenever one of its
// inputs may have changed. Any number of changes within one event-loop turn lead to
// one resolution on the next turn, so every slot of the pill reads the same answer.
class IslandCompactFeed : public QObject {
    Q_OBJECT
public:
    IslandCompactFeed(AppState &appState, IslandCompactModel &model, QObject *parent = nullptr);

    [[nodiscard]] IslandCompactContent content() const { return m_content; }
    [[nodiscard]] IslandCompactWidthInputs widthInputs() const;

    // Resolves now (the deferred resolution calls this).
    void resolve();
    // Asks for a resolution on the next event-loop turn.
    void invalidate();

Q_SIGNALS:
    // The pill's face or what its collapsed width depends on has changed. A
    // resolution that changes neither (the 2 s front-app sample of an application
    // already shown, say) stays silent, so nothing is laid out or drawn again.
    void resolved();

private:
    // The side labels' texts come from the metrics; their tick asks again.
    [[nodiscard]] QString sideLabel(CompactIconKind kind);

    AppState &m_appState;
    QPointer<SystemMetrics> m_watchedMetrics;
    IslandCompactModel &m_model;
    IslandCompactContent m_content;
    IslandCompactWidthInputs m_lastWidthInputs;
    bool m_resolvedOnce = false;
    bool m_scheduled = false;
};
