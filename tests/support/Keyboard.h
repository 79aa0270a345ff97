#pragma once

#include "support/EventLoop.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

// The keyboard alone on a window: make it the one typed into, Tab to a control,
// press a key there.
namespace Keyboard {

inline bool activate(QQuickWindow &window)
{
    window.requestActivate();
    return QTest::qWaitForWindowActive(&window);
}

// Whether the keyboard is on `control` or on a part of it (the click area
// inside a text button, a card or a chip).
inline bool isOn(const QQuickItem *focus, const QQuickItem *control)
{
    return focus && control && (focus == control || control->isAncestorOf(focus));
}

inline bool hasKeyboard(const QQuickWindow &window, const QQuickItem *control)
{
    return isOn(window.activeFocusItem(), control);
}

// Presses `key` (Tab, or Backtab to go back) until the keyboard is on
// `control`; false when it never gets there.
inline bool tabTo(QQuickWindow &window, const QQuickItem *control, Qt::Key key = Qt::Key_Tab)
{
    for (int i = 0; i < 400; ++i) {
        QTest::keyClick(&window, key);
        if (hasKeyboard(window, control))
            return true;
    }
    return false;
}

inline void press(QQuickWindow &window, Qt::Key key)
{
    QTest::keyClick(&window, key);
    drainEvents();
}

} // namespace Keyboard
