#pragma once

#include "Foundation/Runtime/Clock.h"
#include "Stores/AppState.h"

#include <QDateTime>
#include <QObject>
#include <QPoint>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>

// The logic of the island's root view: which faces are mounted, and the pointer
// turned into delayed hoverEnter/hoverLeave events. Delayed checks carry the hover
// generation; any newer enter or leave makes them do nothing.
class IslandRootViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the island window controller")
    Q_PROPERTY(bool hoverPrimed READ hoverPrimed NOTIFY hoverPrimedChanged)
    Q_PROPERTY(bool pointerInside READ pointerInside NOTIFY pointerInsideChanged)
    Q_PROPERTY(bool shouldMountExpanded READ shouldMountExpanded NOTIFY shouldMountExpandedChanged)
    Q_PROPERTY(bool shellPrepared READ shellPrepared NOTIFY shellPreparedChanged)
    Q_PROPERTY(bool showsCompact READ showsCompact NOTIFY showsCompactChanged)
    Q_PROPERTY(double pillHeight READ pillHeight NOTIFY pillHeightChanged)

public:
    static constexpr double leaveCollapseDelay = 0.32;
    static constexpr double expandGracePeriod = 0.45;

    IslandRootViewModel(AppState &appState, Clock &clock, QObject *parent = nullptr);

    [[nodiscard]] bool hoverPrimed() const { return m_hoverPrimed; }
    [[nodiscard]] bool pointerInside() const { return m_pointerInside; }
    [[nodiscard]] bool shouldMountExpanded() const;
    [[nodiscard]] bool showsCompact() const;
    // The open island's shell (chrome, top bar, the strip's places; no card) is
    // built ahead, between frames, and then kept, so the first hover finds it ready.
    [[nodiscard]] bool shellPrepared() const { return m_shellPrepared; }
    void prepareShell();
    // The view says its shell is built (`shellBuilt` follows).
    Q_INVOKABLE void noteShellBuilt() { Q_EMIT shellBuilt(); }
    [[nodiscard]] double pillHeight() const { return m_pillHeight; }
    // Set by the window controller from the island's own screen.
    void setPillHeight(double height);
    [[nodiscard]] quint64 hoverGeneration() const { return m_hoverGeneration; }

    Q_INVOKABLE void handleHover(bool inside);

    // The island's own window as the hover rule sees it. When the island resizes
    // itself out from under a resting pointer, the window system reports a leave
    // although the pointer never moved; so does the view when the item under a
    // resting pointer goes away (a row removed from its own menu). Such a leave
    // waits until the pointer moves. Without a probe every leave counts at once.
    struct WindowProbe {
        std::function<QPoint()> pointer; // global position now
        // `point` lies where the panel was just before its own latest resize, and
        // no longer is.
        std::function<bool(QPoint point)> uncoveredByOwnResize;
        // `point` lies on the island as it is now (its input region).
        std::function<bool(QPoint point)> onIsland;
    };
    void setWindowProbe(WindowProbe probe) { m_probe = std::move(probe); }
    // How often a pointer left behind by a resize is looked at.
    static constexpr std::chrono::milliseconds leftBehindPollInterval{100};
    // How long the open island's view stays built after it closed: a pointer
    // that brushes past again finds it ready instead of building every card anew.
    static constexpr std::chrono::milliseconds keepBuiltAfterClose{2000};

Q_SIGNALS:
    void hoverPrimedChanged();
    void pointerInsideChanged();
    void shouldMountExpandedChanged();
    void shellPreparedChanged();
    void shellBuilt();
    void showsCompactChanged();
    void pillHeightChanged();

private:
    void setHoverPrimed(bool on);
    void setPointerInside(bool on);
    void setKeptBuilt(bool on);
    void runExpandCheck(quint64 generation);
    void runLeaveCheck(quint64 generation);
    void scheduleLeaveCheck(quint64 generation, double seconds);
    void retryBlockedLeave();
    [[nodiscard]] bool leaveHeld() const;
    void watchPointerLeftBehind(quint64 generation, QPoint at);

    AppState &m_appState;
    AppSettings &m_settings;
    Clock &m_clock;
    quint64 m_hoverGeneration = 0;
    bool m_pointerInside = false;
    bool m_hoverPrimed = false;
    QDateTime m_ignoreLeaveUntil = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC); // the distant past
    double m_pillHeight = 28;
    // A leave check that met a running frame animation or an editing field waits
    // here for that to end instead of being dropped.
    std::optional<quint64> m_blockedLeave;
    WindowProbe m_probe;
    // Set while the island is open and for keepBuiltAfterClose after it closed;
    // the generation tells the latest close's timer from older ones.
    bool m_keptBuilt = false;
    bool m_shellPrepared = false;
    quint64 m_closeGeneration = 0;
};
