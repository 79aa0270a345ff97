#pragma once

#include "DynamicIsland/IslandPanel.h"
#include "DynamicIsland/IslandWindowController.h"
#include "Stores/PomodoroEngine.h"

#include "support/EventLoop.h"
#include "support/MemoryWindowSystem.h"
#include "support/QuickItems.h"
#include "support/QuietAppState.h"
#include "support/TestAppSettings.h"

#include <QCoreApplication>
#include <QFont>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QQmlEngine>
#include <QQmlError>
#include <QQmlIncubationController>
#include <QQuickItem>
#include <QTextLayout>
#include <QtQuickTest/quicktest.h>

#include <gtest/gtest.h>

// Lays `text` out and draws it at `pixelSize`, a size no glyph cache holds: what
// the pill does when its text changes, reading font pages back.
inline void drawTextAtNewSize(const QString &text, int pixelSize)
{
    QFont font;
    font.setPixelSize(pixelSize);
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QImage canvas(pixelSize * int(text.size()), 2 * pixelSize, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    layout.draw(&painter, {});
}

// Incubates only when told, a step at a time: what the island makes between
// frames, in slow motion (set on the test's own engine).
class SteppedIncubation : public QQmlIncubationController {
public:
    void step() { incubateFor(0); }
};

// The real island window (offscreen) with some module cards enabled, opened on
// its home strip; cards and their parts are found by object name. The frame
// animator's timer is off: with reduce motion off, open() and collapse() step
// the morphs by hand.
class IslandCardHost : public ::testing::Test {
protected:
    TestAppSettings store;
    std::unique_ptr<AppState> state = makeQuietAppState(*store.prefs, store.clock);
    AppState &app = *state;
    AppSettings &settings = app.settings();
    MemoryWindowSystem ws;
    std::unique_ptr<IslandWindowController> controller;

    IslandCardHost() = default;
    // The machine's figures come from this fixture tree.
    explicit IslandCardHost(SystemStatsRoots systemStats)
        : state(makeQuietAppState(*store.prefs, store.clock, nullptr, std::move(systemStats)))
    {
    }

    // `engine`: one of the test's own (null: the panel's).
    void host(const QSet<IslandModuleID> &modules, QQmlEngine *engine = nullptr)
    {
        ws.useScreen(1512, 982);
        settings.setEnabledModules(modules);
        controller = std::make_unique<IslandWindowController>(
            app, IslandWindowController::Environment{&ws, nullptr, &store.clock, engine, 1000, app.pomodoro()});
        controller->frameAnimator().setTimerEnabled(false);
        controller->show();
        drainEvents();
        for (const QQmlError &error : controller->panel()->errors())
            ADD_FAILURE() << error.toString().toStdString();
    }

    QQuickItem *item(const QString &name) const { return findItem(controller->panel()->rootObject(), name); }
    // A non-visual object of a module's card (the strip's delegates are not
    // QObject children of the window's root).
    template <typename T> T *cardObject(const QString &module, const QString &name) const
    {
        QQuickItem *loader = item(QStringLiteral("moduleCard_") + module);
        auto *card = loader ? loader->property("item").value<QObject *>() : nullptr;
        return card ? card->findChild<T *>(name) : nullptr;
    }
    QQuickWindow *window() const { return controller->panel(); }

    // Opens the island and waits until the card has loaded; false when it never does.
    bool open(const QString &module)
    {
        if (!settings.islandExpanded())
            app.performIslandEvent(IslandExpandEvent::clickToggle());
        finishMorph();
        return spinUntil(
            [&] {
                QQuickItem *card = item(QStringLiteral("moduleCard_") + module);
                // Made between frames, and laid out at the next polish. The open
                // island's view may still be in the making around a card already
                // made, and keeps the size it was made at until it is whole.
                return card && card->property("status").toInt() == 1 /* Loader.Ready */ && madeWhole(card) &&
                       !QQuickTest::qIsPolishScheduled(window());
            },
            10000);
    }
    void collapse()
    {
        app.performIslandEvent(IslandExpandEvent::forceCollapse());
        finishMorph();
    }
    // Each character as a key press and release to the window's focused item.
    void type(const QString &text)
    {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(window(), &press);
            QCoreApplication::sendEvent(window(), &release);
        }
        drainEvents();
    }
    // Runs the frame morph in flight (if any) to its end.
    void finishMorph()
    {
        drainEvents();
        while (controller->frameAnimator().isRunning())
            controller->frameAnimator().tick();
        drainEvents();
    }
};

// The island made with the test's own engine, whose incubation (what the island
// makes between frames) runs only a step at a time as the test steps it.
class IslandMadeInSteps : public IslandCardHost {
protected:
    SteppedIncubation incubation;
    QQmlEngine engine;

    void SetUp() override { engine.setIncubationController(&incubation); }
    // The window goes before the engine it was made with.
    void TearDown() override { controller.reset(); }
};
