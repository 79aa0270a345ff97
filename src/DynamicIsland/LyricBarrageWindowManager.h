#pragma once

#include "Platform/WindowSystem/WindowSystem.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class AppSettings;
class AppState;
class EwmhConnection;
class IslandPanel;
class QQmlEngine;
class ScheduledWork;

// Owns the two floating lyric windows and decides from the settings and the
// now-playing store which one is up: the desktop KTV panel beside a screen edge,
// or the cinema panel over the whole main screen. Both are frameless windows kept
// above the others and on every desktop. The KTV panel lets clicks through while
// its position is locked; unlocked, its view drags it and the dropped origin is
// stored (bottom-left, y up, as the settings keep it). The cinema panel takes the
// keyboard focus while it is up and ends the cinema mode on Escape itself.
class LyricBarrageWindowManager : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    // The track's lyrics carry translations: the KTV rows may show them.
    Q_PROPERTY(bool trackHasTranslation READ trackHasTranslation NOTIFY trackHasTranslationChanged)
    // The cinema view's track line: the title, " · " and the artist (the separator
    // also when the artist is empty).
    Q_PROPERTY(QString trackLine READ trackLine NOTIFY trackLineChanged)

public:
    struct Environment {
        WindowSystem *windowSystem = nullptr; // required: screens and their changes
        EwmhConnection *ewmh = nullptr;       // null without X11: states and input shape stay unset
        QQmlEngine *engine = nullptr;         // null: each window its own
        // The screen the island is on; empty: the window system's primary screen.
        std::function<std::optional<ScreenInfo>()> mainScreen;
    };

    explicit LyricBarrageWindowManager(Environment environment, QObject *parent = nullptr);
    ~LyricBarrageWindowManager() override;

    // Follows the settings and the store (debounced by 120 ms on the state's
    // clock) and the screen arrangement, then syncs at once. Held weakly.
    void attach(AppState *appState);
    // Shows, places or hides the windows by the current inputs. Cheap when
    // nothing changed: no geometry is set and nothing is raised again.
    void sync();

    [[nodiscard]] static QString resolvedSide(const AppSettings &settings);

    // The KTV view's drag: the translation since the drag began (view
    // coordinates, y down), then the drop. Both do nothing while locked.
    Q_INVOKABLE void handleDrag(qreal width, qreal height);
    Q_INVOKABLE void persistDragOrigin();

    [[nodiscard]] bool trackHasTranslation() const;
    [[nodiscard]] QString trackLine() const;

    // The windows once made (null before their first showing); for the tests.
    [[nodiscard]] IslandPanel *ktvWindow() const { return m_panel.get(); }
    [[nodiscard]] IslandPanel *cinemaWindow() const { return m_cinemaPanel.get(); }

Q_SIGNALS:
    void trackHasTranslationChanged();
    void trackLineChanged();

private:
    void scheduleSync();
    void ensurePanel();
    void applyMousePolicy();
    // True when the frame changed.
    bool reposition(bool forceDefault);
    void ensureCinemaPanel();
    bool repositionCinema();
    void orderFront(IslandPanel &window, bool placedAnew, bool takeFocus);
    [[nodiscard]] std::unique_ptr<IslandPanel> makeWindow(const QString &title, const QString &source,
                                                          bool acceptsFocus);
    [[nodiscard]] std::optional<ScreenInfo> mainScreen() const;
    [[nodiscard]] std::optional<ScreenInfo> screenAt(const QRect &frame) const;
    // The bottom of the screen at the virtual desktop's origin: stored y-up
    // coordinates count from there.
    [[nodiscard]] double referenceBottom() const;
    bool setFrame(IslandPanel &window, const QRect &frame);

    Environment m_env;
    std::unique_ptr<IslandPanel> m_panel;
    std::unique_ptr<IslandPanel> m_cinemaPanel;
    QPointer<AppState> m_appState;
    QList<QMetaObject::Connection> m_connections;
    std::shared_ptr<ScheduledWork> m_pendingSync;
    std::optional<QPointF> m_dragStartOrigin; // y-up
};
