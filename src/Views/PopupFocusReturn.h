#pragma once

#include <QObject>
#include <QPointer>

class QQuickItem;
class QQuickWindow;

// Gives the keyboard back to the control that had it when a popup (a menu) of
// the window took it. However the popup closes (a pick with the keys or the
// pointer, Escape, a press outside it, its button pressed again), Qt hands the
// keyboard to the window's root: a field the user was typing in, or a button
// reached with Tab, would be left without it. A press outside that lands on
// another control then gives that control the focus as usual.
class PopupFocusReturn : public QObject {
    Q_OBJECT
public:
    // Follows `window`, as its child.
    static void follow(QQuickWindow &window);
    // Stops following: call before the window is deleted, whose teardown moves
    // the keyboard as it deletes its items.
    static void stopFollowing(QQuickWindow &window);

    // Whether `item` lies in a popup of its window.
    [[nodiscard]] static bool inPopup(const QQuickItem *item);
    // Closes the topmost open popup of `window` that closes on Escape (a
    // tooltip aside), also one that never took the keyboard; false when there
    // is none.
    static bool closeTopmostPopup(QQuickWindow &window);

private:
    explicit PopupFocusReturn(QQuickWindow &window);
    void focusMoved();

    QQuickWindow &m_window;
    // The item that had the keyboard as last seen, and the control a popup took it from.
    QPointer<QQuickItem> m_last;
    QPointer<QQuickItem> m_underPopup;
};
