#pragma once

#include "Foundation/Runtime/Clock.h"

#include <QPointer>
#include <QQuickView>
#include <QRegion>

#include <functional>
#include <memory>
#include <optional>

class EwmhConnection;

// The island's window: frameless, above other windows, on every desktop, out of
// task lists, and not taking keyboard focus unless an island text field edits.
// Its scene fills it, or the part of it given (setContentRect). Window managers
// stack docks (panels, task bars) on the layer of windows kept above the others, a dock mapped later on
// top: the panel rises over any dock stacked above it. A close request of the
// window manager is declined: the program shows and hides its panels itself.
// A popup (a menu) opened while a control has the keyboard (a text field that
// edits, a button reached with Tab) has it while it shows; when it closes, the
// control has it again.
class IslandPanel : public QQuickView {
    Q_OBJECT
public:
    // `ewmh` may be null (no X11 session): states and input shape are then only
    // kept here. `clock` times the rises over docks.
    IslandPanel(QQmlEngine *engine, EwmhConnection *ewmh, Clock &clock);
    ~IslandPanel() override;

    std::function<void()> onEscape;

    // Shown and raised above the other windows of its layer.
    void showOnTop();
    // Accepting it, the panel asks for the keyboard (takeKeyboard()).
    void setAcceptsFocus(bool accepts);
    [[nodiscard]] bool acceptsFocus() const;
    // Asks the window manager for the keyboard for the user's last press or
    // key, unless the panel has it; the window that had it is remembered.
    void takeKeyboard();
    // Gives the keyboard back when the panel has it (a text field stopped editing):
    // to the window that had it before the panel took it, while that window is
    // still on screen, else to whatever is under the pointer. When the user has
    // moved to another window meanwhile, the panel no longer has it and nothing
    // happens.
    void releaseKeyboardFocus();

    // Where the scene lies in the window (window coordinates); until set, it
    // fills the window.
    void setContentRect(const QRect &rect);

    // Pointer input only inside `region` (window coordinates).
    void setInputRegion(const QRegion &region);
    [[nodiscard]] QRegion inputRegion() const { return m_inputRegion; }
    // Hands the window's queued changes (geometry, shape) to the X server now. Qt
    // sends them only when it next reads events or draws, and a morph step that
    // uncovers nothing (every collapse step, the expand's last small steps) does
    // neither: those steps would wait in the queue and show all at once later.
    void sendQueuedChanges();

    // One of the island's controls has the keyboard (a field, a button reached
    // with Tab), not merely the window; a menu's keyboard is told below.
    [[nodiscard]] bool controlHasKeyboard() const;
    // The keyboard is with a popup (an open menu) on the panel.
    [[nodiscard]] bool popupHasKeyboard() const;

Q_SIGNALS:
    // A mouse button went down on the panel; told before the press is handled.
    void pressed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
    void exposeEvent(QExposeEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    [[nodiscard]] bool focusedItemTakesText() const;
    void riseAboveDocks();
    void placeRootItem();
    void placeOverlay();

    EwmhConnection *m_ewmh;
    Clock &m_clock;
    QRegion m_inputRegion;
    std::optional<QRect> m_contentRect;
    bool m_inputRegionSet = false;
    bool m_statesApplied = false;
    // Server time of the last press or key on the panel: the user action that a
    // request for the keyboard (taking it, handing it back) answers.
    quint32 m_lastUserTime = 0;
    // The window that had the keyboard when the panel asked for it.
    std::optional<quint32> m_keyboardReturnsTo;
    // Set once the keyboard was given away, until the panel next takes it: the
    // panel still reads as active until the window manager's answer arrives, and
    // a second release then must not drop the focus the first handed back.
    bool m_keyboardGivenBack = false;
    // When the panel last rose over docks (the clock's monotonic ms), oldest first.
    QList<qint64> m_risesOverDocks;
    // A rise held back by the limit: the stacking is looked at again once the
    // oldest rise of the span is old enough.
    std::shared_ptr<ScheduledWork> m_riseAgain;
};
