#pragma once

#include "App/MainWindowHost.h"
#include "Stores/AppState.h"
#include "Theme/TL.h"
#include "support/EventLoop.h"
#include "support/ManualClock.h"
#include "support/QuietAppState.h"
#include "support/TempPreferences.h"

#include <QKeyEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <gtest/gtest.h>

// The main window on one page, over a real app state on temporary preferences.
// Controls are found by object name and clicked with the mouse, after the page
// has scrolled them into view.
struct PageFixture {
    TempPreferences preferences;
    ManualClock clock;
    std::unique_ptr<AppState> appState = makeQuietAppState(*preferences, clock);
    QQmlEngine engine;
    MainWindowHost host{engine, *appState};

    explicit PageFixture(SidebarItem page)
    {
        host.showPage(page);
        EXPECT_TRUE(host.errors().isEmpty());
        // The window fits itself to its screen (again once its first frame shows
        // the window manager's frame), and the offscreen screen is smaller than
        // the window's default size: the pages are laid out as on a screen that
        // holds it.
        drainEvents();
        const QSize size(int(TL::windowDefaultWidth), int(TL::windowDefaultHeight));
        host.window()->setMinimumSize(QSize(int(TL::windowMinWidth), int(TL::windowMinHeight)));
        host.window()->resize(size);
        drainEvents();
        EXPECT_EQ(host.window()->size(), size);
    }

    static QQuickItem *findIn(QQuickItem *item, const QString &name)
    {
        if (item->objectName() == name)
            return item;
        for (QQuickItem *child : item->childItems())
            if (QQuickItem *found = findIn(child, name))
                return found;
        return nullptr;
    }
    [[nodiscard]] QQuickItem *find(const QString &name, QQuickItem *within = nullptr) const
    {
        return findIn(within ? within : host.rootObject(), name);
    }

    // Clicks at a point of the item (its centre by default), scrolling the
    // page's flickable first so the point is on screen.
    void click(QQuickItem *item, std::optional<QPointF> local = std::nullopt)
    {
        ASSERT_NE(item, nullptr);
        // Layouts place their rows at the next polish; on a loaded machine a click
        // aimed before it lands on the row that was there.
        QQuickTest::qWaitForPolish(host.window());
        const QPointF point = local.value_or(QPointF(item->width() / 2, item->height() / 2));
        for (QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
            if (p->inherits("QQuickFlickable") && p->property("contentHeight").toDouble() > p->height()) {
                const double y = item->mapToItem(p->property("contentItem").value<QQuickItem *>(), point).y();
                const double maxY = p->property("contentHeight").toDouble() - p->height();
                p->setProperty("contentY", std::clamp(y - p->height() / 2, 0.0, std::max(0.0, maxY)));
                break;
            }
        }
        drainEvents();
        QQuickTest::qWaitForPolish(host.window());
        QTest::mouseClick(host.window(), Qt::LeftButton, {}, item->mapToScene(point).toPoint());
        drainEvents();
    }
    void click(const QString &name) { click(find(name)); }

    // Types the text into the focused field, one key event per character.
    void type(const QString &text)
    {
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(host.window(), &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(host.window(), &release);
        }
        drainEvents();
    }
};
