#pragma once

#include <QQuickView>
#include <QRegion>

#include <functional>

class EwmhConnection;

// The island's window: frameless, above other windows, on every desktop, out of
// task lists, and not taking keyboard focus unless an island text field edits.
// Its root QML item always fills it.
class IslandPanel : public QQuickView {
    Q_OBJECT
public:
    // `ewmh` may be null (no X11 session): states and input shape are then only
    // kept here.
    IslandPanel(QQmlEngine *engine, EwmhConnection *ewmh);

    std::function<void()> onEscape;

    // Shown and raised above the other windows of its layer.
    void showOnTop();
    void setAcceptsFocus(bool accepts);
    [[nodiscard]] bool acceptsFocus() const;
    // Gives keyboard focus back when the panel has it (a text field stopped editing).
    void releaseKeyboardFocus();

    // Pointer input only inside `region` (window coordinates).
    void setInputRegion(const QRegion &region);
    [[nodiscard]] QRegion inputRegion() const { return m_inputRegion; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
    void exposeEvent(QExposeEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    [[nodiscard]] bool focusedItemTakesText() const;

    EwmhConnection *m_ewmh;
    QRegion m_inputRegion;
    bool m_inputRegionSet = false;
    bool m_statesApplied = false;
    // Server time of the last press on the panel: the user action a text field's
    // request for the keyboard answers.
    quint32 m_lastPressTime = 0;
};
