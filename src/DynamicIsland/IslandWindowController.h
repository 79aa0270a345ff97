#pragma once

#include "DynamicIsland/IslandFrameAnimator.h"
#include "Foundation/Runtime/Clock.h"
#include "Platform/WindowSystem/WindowSystem.h"
#include "Services/Island/IslandPlacement.h"
#include "Stores/AppState.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class EwmhConnection;
class IslandCompactModel;
class IslandExpandedViewModel;
class IslandPanel;
class PomodoroEngine;
class IslandRootViewModel;
class QQmlComponent;
class QQmlEngine;

// Owns the island panel for the life of the process: keeps the panel in step
// with the expand state and the settings, places it on its screen, animates
// expand and collapse, hides it over full-screen windows and resets the island
// when the desktop changes.
class IslandWindowController : public QObject, private IslandMorphDriver {
    Q_OBJECT
public:
    struct Environment {
        WindowSystem *windowSystem = nullptr; // required
        EwmhConnection *ewmh = nullptr;       // null without X11
        Clock *clock = nullptr;               // null: the system clock
        QQmlEngine *engine = nullptr;         // null: the panel's own
        qint32 ownPid = 0;                    // 0: this process
        PomodoroEngine *pomodoro = nullptr;   // null: the focus card stays empty
    };

    IslandWindowController(AppState &appState, Environment environment, QObject *parent = nullptr);

    // How long after the open island's shell was built ahead the font pages its
    // build read are let go (while the island stays closed).
    static constexpr std::chrono::milliseconds settleAfterShellBuilt{2000};
    // How long after the open island's cards were unmounted what they held is
    // given back (QuickMemory::giveBack).
    static constexpr std::chrono::milliseconds releaseAfterUnmount{2000};
    // Qt's font cache lets go of the font engines nothing draws with any more
    // (the dropped cards', each with its glyph caches) over its next sweeps, one
    // every ten seconds; while the island stays closed, what they freed goes back
    // to the system at a trim of the heap this long after each give-back or trim,
    // this many times, and the font pages read meanwhile are let go again.
    static constexpr std::chrono::milliseconds trimAfterFontSweep{10000};
    static constexpr int fontSweepTrims = 6;
    ~IslandWindowController() override;

    // The island's root view, which an engine may start loading ahead of the panel.
    [[nodiscard]] static QUrl rootViewUrl();
    // Starts reading the root view and resolving its imports on the engine's
    // loader thread, for the panel to take from the engine's cache; the engine
    // is set up for the Corvane module first, as the loader thread reads that
    // setup while it works. Keep the component until the panel is built.
    [[nodiscard]] static std::unique_ptr<QQmlComponent> preloadRootView(QQmlEngine &engine);

    void show();
    void hide();

    // What the collapsed width depends on beyond the settings (focus timer,
    // notices, music); the stores that know it plug in here.
    std::function<IslandCompactWidthInputs()> compactWidthInputs;
    // Those inputs may have changed: when they differ from the ones of the last
    // placement, the collapsed frame is placed again (after a running frame
    // animation). The periodic polls call this on every sample, so an unchanged
    // answer must cost nothing.
    void compactInputsChanged();

    [[nodiscard]] IslandPanel *panel() const { return m_panel.get(); }
    [[nodiscard]] IslandRootViewModel *rootViewModel() const { return m_root; }
    [[nodiscard]] IslandCompactModel *compactModel() const { return m_compact; }
    [[nodiscard]] IslandExpandedViewModel *expandedViewModel() const { return m_expanded; }
    [[nodiscard]] IslandFrameAnimator &frameAnimator() { return m_animator; }
    [[nodiscard]] bool islandPolicyHidden() const { return m_islandPolicyHidden; }
    // Where the island is on screen. The panel window spans the widest island
    // of its screen at every size (so that it only ever grows and shrinks at its
    // bottom edge: a window manager carries a move of its origin out in steps
    // that show its own frame) and its shape shows only this frame; while a
    // morph runs the scene holds the box of the whole morph.
    [[nodiscard]] QRect islandFrame() const { return m_frame; }

    // Placement (public for the views and tests).
    [[nodiscard]] std::optional<ScreenInfo> targetScreen() const;
    [[nodiscard]] QRect targetFrame(bool expanded, const ScreenInfo &screen) const;
    [[nodiscard]] bool shouldHideForDisplayPolicy(const ScreenInfo &screen);
    void reposition(bool animated);

private:
    void buildPanel();
    void observe();
    void syncPanelKeyPolicy();
    void handleActiveSpaceChanged();
    void expandedStateChanged();
    void repositionOrDefer();
    void later(std::function<void()> work);
    void trimAfterFontSweeps(int left);

    void placeStage(const ScreenInfo &screen);
    [[nodiscard]] QRect windowFor(const QRect &content) const;
    void applyPanelFrame(const QRect &frame);
    void applyFrameNow(const QRect &frame);
    void applyMorphStep(const QRect &frame);
    void noteOwnResize(const QRect &before, const QRect &after);
    void applyAnimatedFrame(const QRect &to, double anchorTop, bool collapsing, std::function<void()> completion);
    void cancelFrameAnimation();
    void refreshShape(const std::optional<ScreenInfo> &screen);
    [[nodiscard]] bool uncoveredByOwnResize(QPoint point) const;

    bool animatesMorph(const IslandExpandEvent &event, bool expanding) override;
    void startCollapseMorph() override;

    AppState &m_appState;
    AppSettings &m_settings;
    WindowSystem &m_windowSystem;
    EwmhConnection *m_ewmh;
    Clock &m_clock;
    QQmlEngine *m_engine;
    qint32 m_ownPid;

    std::unique_ptr<IslandPanel> m_panel;
    IslandRootViewModel *m_root = nullptr;
    IslandCompactModel *m_compact = nullptr;
    IslandExpandedViewModel *m_expanded = nullptr;
    PomodoroEngine *m_pomodoro = nullptr;
    IslandFrameAnimator m_animator;
    bool m_islandPolicyHidden = false;
    bool m_suppressPanelModeReposition = false;
    bool m_pendingRepositionAfterAnimation = false;
    // In click mode, a click into the open island took the keyboard; until it closes.
    bool m_keyboardTakenByClick = false;
    std::optional<std::pair<QList<WindowInfo>, QDateTime>> m_cachedWindowList;
    QDateTime m_spaceChangeIgnorePolicyUntil = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    double m_compactHeight = 50;
    std::optional<IslandCompactWidthInputs> m_placedCompactInputs;
    // The area the panel covered before its latest run of own size changes, and
    // when the last of them was made: a pointer in that area that the panel no
    // longer covers was left behind, it did not leave.
    struct OwnResize {
        QRect from;
        QDateTime at;
    };
    std::optional<OwnResize> m_ownResize;
    QRect m_frame;
    // The scene's box while a morph runs (see islandFrame()).
    std::optional<QRect> m_morphBox;
    // The window's left and right edges on its screen, fixed for every size of the island.
    std::optional<std::pair<int, int>> m_stage;
    std::shared_ptr<ScheduledWork> m_nextTrim;
};
