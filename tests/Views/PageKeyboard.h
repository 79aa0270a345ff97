#pragma once

#include "support/EventLoop.h"
#include "support/QuickItems.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <functional>

// Walks a page with Tab as a keyboard user does: what has the keyboard after
// each press, and whether it sits inside the page's own item.
struct PageKeyboard {
    QQuickWindow &window;
    QQuickItem *page;

    QQuickItem *focus() const { return window.activeFocusItem(); }

    // Whether a focus ring drawn for `owner` shows.
    static bool ringShownFor(QQuickItem *root, const QQuickItem *owner)
    {
        for (QQuickItem *ring : findItems(root, QStringLiteral("focusRing")))
            if (ring->property("owner").value<QQuickItem *>() == owner && ring->isVisible())
                return true;
        return false;
    }

    // Presses the key, then the queued work it starts.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QTest::keyClick(&window, key, modifiers);
        drainEvents();
    }

    // Tabs on until `wanted` has the keyboard; nullptr when a round of the
    // window never reached it.
    QQuickItem *tabTo(const std::function<bool(QQuickItem *)> &wanted) const
    {
        for (int i = 0; i < 400; ++i) {
            QTest::keyClick(&window, Qt::Key_Tab);
            if (QQuickItem *item = focus(); item && wanted(item))
                return item;
        }
        return nullptr;
    }

    // One round of Tab from where the keyboard is: every item of the page that
    // had the keyboard, in order, each handed to `atStop` while it has it.
    QList<QQuickItem *> tabRound(const std::function<void(QQuickItem *)> &atStop = {}) const
    {
        QList<QQuickItem *> reached;
        QList<QQuickItem *> seen;
        for (int i = 0; i < 400; ++i) {
            QTest::keyClick(&window, Qt::Key_Tab);
            QQuickItem *item = focus();
            if (!item || seen.contains(item))
                break;
            seen << item;
            if (!page->isAncestorOf(item))
                continue;
            reached << item;
            if (atStop)
                atStop(item);
        }
        return reached;
    }
};

// The item or the nearest one above it that bears an object name.
inline QString namedAbove(const QQuickItem *item)
{
    for (; item; item = item->parentItem())
        if (!item->objectName().isEmpty())
            return item->objectName();
    return {};
}

// Whether the item or one above it is `ancestor`.
inline bool within(const QQuickItem *item, const QQuickItem *ancestor)
{
    return item && (item == ancestor || ancestor->isAncestorOf(item));
}
