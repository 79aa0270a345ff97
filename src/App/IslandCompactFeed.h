#pragma once

#include "DynamicIsland/IslandCompactFace.h"
#include "Models/CompactIconKind.h"
#include "Services/Island/IslandPlacement.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class AppSettings;
class NotificationCoordinator;
class PomodoroEngine;

// Resolves what the collapsed island shows from the stores and hands the face to
// the pill's model. Any number of changes within one event-loop turn lead to one
// resolution on the next turn, so the content is resolved once per redraw and
// every slot of the pill reads the same answer.
class IslandCompactFeed : public QObject {
    Q_OBJECT
public:
    IslandCompactFeed(AppSettings &settings, PomodoroEngine *pomodoro, NotificationCoordinator *notices,
                      IslandCompactModel &model, QObject *parent = nullptr);

    // Facts owned elsewhere (front-app monitor, now playing, device figures).
    void setFrontApp(const QString &path, bool settled);
    void setMusic(bool live, std::optional<QString> title);
    std::function<QString(CompactIconKind)> sideLabel;

    [[nodiscard]] IslandCompactContent content() const { return m_content; }
    [[nodiscard]] IslandCompactWidthInputs widthInputs() const;

    // Resolves now (the deferred resolution calls this).
    void resolve();
    // Asks for a resolution on the next event-loop turn.
    void invalidate();

Q_SIGNALS:
    // The resolved content or what the collapsed width depends on may have changed.
    void resolved();

private:
    AppSettings &m_settings;
    QPointer<PomodoroEngine> m_pomodoro;
    QPointer<NotificationCoordinator> m_notices;
    IslandCompactModel &m_model;
    QString m_frontAppPath;
    bool m_frontAppSettled = false;
    bool m_musicLive = false;
    std::optional<QString> m_musicTitle;
    IslandCompactContent m_content;
    bool m_scheduled = false;
};
