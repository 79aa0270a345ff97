#include "Views/PopupFocusReturn.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <cstring>
#include <utility>

namespace {
// The item the window keeps its popups on (Qt's overlay), if one was made.
QQuickItem *overlayOf(QQuickWindow &window)
{
    const QList<QQuickItem *> children = window.contentItem()->childItems();
    for (QQuickItem *child : children)
        if (child->inherits("QQuickOverlay"))
            return child;
    return nullptr;
}

constexpr int closesOnEscape = 0x10; // Popup.CloseOnEscape

// A popup's close policy, a set of flags whose variant does not convert to a number.
int closePolicy(const QObject &popup)
{
    const QVariant policy = popup.property("closePolicy");
    int flags = 0;
    if (policy.metaType().sizeOf() == sizeof flags)
        std::memcpy(&flags, policy.constData(), sizeof flags);
    return flags;
}
} // namespace

PopupFocusReturn::PopupFocusReturn(QQuickWindow &window) : QObject(&window), m_window(window)
{
    connect(&window, &QQuickWindow::activeFocusItemChanged, this, &PopupFocusReturn::focusMoved);
}

void PopupFocusReturn::follow(QQuickWindow &window)
{
    if (!window.findChild<PopupFocusReturn *>(QString(), Qt::FindDirectChildrenOnly))
        new PopupFocusReturn(window);
}

void PopupFocusReturn::stopFollowing(QQuickWindow &window)
{
    qDeleteAll(window.findChildren<PopupFocusReturn *>(QString(), Qt::FindDirectChildrenOnly));
}

bool PopupFocusReturn::inPopup(const QQuickItem *item)
{
    for (; item; item = item->parentItem())
        if (item->inherits("QQuickPopupItem"))
            return true;
    return false;
}

bool PopupFocusReturn::closeTopmostPopup(QQuickWindow &window)
{
    QQuickItem *overlay = overlayOf(window);
    if (!overlay)
        return false;
    // Later children are stacked over earlier ones.
    const QList<QQuickItem *> shown = overlay->childItems();
    for (auto it = shown.crbegin(); it != shown.crend(); ++it) {
        QQuickItem *item = *it;
        QObject *popup = item->parent();
        if (!item->inherits("QQuickPopupItem") || !item->isVisible() || !popup || popup->inherits("QQuickToolTip"))
            continue;
        if (!(closePolicy(*popup) & closesOnEscape))
            continue;
        return QMetaObject::invokeMethod(popup, "close");
    }
    return false;
}

void PopupFocusReturn::focusMoved()
{
    QQuickItem *now = m_window.activeFocusItem();
    const QPointer<QQuickItem> before = std::exchange(m_last, now);
    // The window lost the keyboard (the user went to another window): an open
    // popup stays the control's, should the user come back to it.
    if (!now)
        return;
    if (inPopup(now)) {
        if (before && !inPopup(before))
            m_underPopup = before == m_window.contentItem() ? nullptr : before.data();
        return;
    }
    // The popup closed: the keyboard went to the root (or a scope above the
    // control). The control has it back.
    const QPointer<QQuickItem> control = std::exchange(m_underPopup, nullptr);
    if (control && before && inPopup(before) && now->isAncestorOf(control) && control->isVisible() &&
        control->isEnabled())
        control->forceActiveFocus(Qt::PopupFocusReason);
}
