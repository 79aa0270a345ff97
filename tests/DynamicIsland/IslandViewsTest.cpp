#include "DynamicIsland/IslandCompactFeed.h"
#include "DynamicIsland/IslandExpandedViewModel.h"
#include "DynamicIsland/IslandFilesPanelModel.h"
#include "DynamicIsland/IslandPanel.h"
#include "DynamicIsland/IslandRootViewModel.h"
#include "DynamicIsland/IslandWindowController.h"
#include "Services/AI/AIModelCatalog.h"
#include "Stores/AIChatEngine.h"
#include "Stores/FileStagingStore.h"
#include "Stores/NotificationCoordinator.h"
#include "Stores/PomodoroEngine.h"
#include "Theme/IslandTheme.h"
#include "Views/Launcher/LaunchpadListModel.h"

#include "support/EventLoop.h"
#include "support/MemoryWindowSystem.h"
#include "support/QtPrinters.h"
#include "support/QuickItems.h"
#include "support/QuietAppState.h"
#include "support/TestAppSettings.h"

#include <QFile>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <QtQuickTest/quicktest.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// How long a wait for a view gives a loaded machine: the first open builds the
// cards between frames, a fixed span of each frame, and frames come late, so
// cards made in 0.1 s on an idle machine took over 3 s with a tenth of a core.
// Only a failing test waits this long.
constexpr int loadedMachineMs = 30000;

// Tooltips are plain objects declared inside their control (their chip, a popup,
// is made when they first show): children of the control's object, not items
// of the scene.
void collectToolTips(QQuickItem *item, QList<QObject *> &out)
{
    for (QObject *child : item->children())
        if (child->inherits("TLItemChild") && child->property("chip").isValid())
            out.append(child);
    for (QQuickItem *child : item->childItems())
        collectToolTips(child, out);
}

// The pill and the shell in the real island window (offscreen), fed by a real
// focus timer and notice queue.
class IslandViews : public ::testing::Test {
protected:
    TestAppSettings store;
    std::unique_ptr<AppState> state = makeQuietAppState(*store.prefs, store.clock);
    AppState &app = *state;
    AppSettings &settings = app.settings();
    PomodoroEngine &pomodoro = *app.pomodoro();
    NotificationCoordinator &notices = *app.notifications();
    MemoryWindowSystem ws;
    std::unique_ptr<IslandWindowController> controller;
    std::unique_ptr<IslandCompactFeed> feed;

    void SetUp() override
    {
        ws.useScreen(1512, 982);
        settings.setEnabledModules({IslandModuleID::pomodoro, IslandModuleID::calendarWeather});
        controller = std::make_unique<IslandWindowController>(
            app, IslandWindowController::Environment{&ws, nullptr, &store.clock, nullptr, 1000, &pomodoro});
        controller->frameAnimator().setTimerEnabled(false);
        feed = std::make_unique<IslandCompactFeed>(app, *controller->compactModel());
        controller->compactWidthInputs = [this] { return feed->widthInputs(); };
        QObject::connect(feed.get(), &IslandCompactFeed::resolved, controller.get(),
                         &IslandWindowController::compactInputsChanged);
        controller->show();
        drainEvents();
        ASSERT_TRUE(controller->panel()->errors().isEmpty());
    }

    QQuickItem *item(const QString &name) { return findItem(controller->panel()->rootObject(), name); }

    // Opens the island; its view is made between frames, so this waits for it.
    void openIsland()
    {
        app.performIslandEvent(IslandExpandEvent::clickToggle());
        drainEvents();
        // Its top bar shows in the scene while the view is still being made, its
        // repeaters empty and its size the one it was made at; on a busy machine
        // that lasts a second or more.
        ASSERT_TRUE(spinUntil(
            [&] {
                const QQuickItem *bar = item(QStringLiteral("islandTopBar"));
                return bar != nullptr && madeWhole(bar) && !QQuickTest::qIsPolishScheduled(controller->panel());
            },
            loadedMachineMs));
    }

    // Where a module card stands in the strip's row of cards, as laid out (the
    // bloom's scaling aside).
    static double xInStrip(const QQuickItem *card)
    {
        double x = 0;
        for (; card && card->objectName() != QLatin1String("islandModuleCards"); card = card->parentItem())
            x += card->x();
        return card ? x : -1;
    }

    // Opens the island and waits for the focus card to bloom in; null when it never does.
    QQuickItem *openFocusCard()
    {
        app.performIslandEvent(IslandExpandEvent::clickToggle());
        drainEvents();
        if (!settings.islandExpanded())
            return nullptr;
        QQuickItem *focus = nullptr;
        const bool shown = spinUntil(
            [&] {
                focus = item(QStringLiteral("moduleCard_pomodoro"));
                // The card is made between frames: ready, not only asked for.
                return focus && focus->property("status").toInt() == 1 /* Loader.Ready */;
            },
            loadedMachineMs);
        return shown ? focus : nullptr;
    }
};

TEST_F(IslandViews, RunningFocusTimerShowsItsTimeAndWidensThePillBy40)
{
    EXPECT_EQ(controller->islandFrame(), QRect(676, 0, 160, 50));
    pomodoro.start();
    drainEvents();
    EXPECT_EQ(controller->islandFrame(), QRect(656, 0, 200, 50));
    QQuickItem *time = item(QStringLiteral("compactPomodoroTime"));
    ASSERT_TRUE(time);
    EXPECT_TRUE(time->isVisible());
    EXPECT_EQ(time->property("text").toString(), QStringLiteral("25:00"));
    QQuickItem *capsule = item(QStringLiteral("compactCapsule"));
    ASSERT_TRUE(capsule);
    EXPECT_LE(capsule->width(), 200 - 12);
    // The time sits on the label's line: their drawn glyphs share one middle.
    QQuickItem *label = item(QStringLiteral("compactPomodoroLabel"));
    ASSERT_TRUE(label);
    drainEvents();
    const QImage shot = controller->panel()->grabWindow();
    const auto inkMiddle = [&](QQuickItem *text) {
        const QRect area = text->mapRectToScene(QRectF(0, 0, text->width(), text->height())).toAlignedRect();
        int top = -1;
        int bottom = -1;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (shot.rect().contains(x, y) && qGray(shot.pixel(x, y)) > 140) {
                    top = top < 0 ? y : top;
                    bottom = y;
                    break;
                }
        return (top + bottom) / 2.0;
    };
    const double timeMiddle = inkMiddle(time);
    const double labelMiddle = inkMiddle(label);
    ASSERT_GT(timeMiddle, 0) << "the time is drawn";
    ASSERT_GT(labelMiddle, 0) << "the label is drawn";
    EXPECT_NEAR(timeMiddle, labelMiddle, 1.0);

    pomodoro.pause();
    drainEvents();
    EXPECT_EQ(controller->islandFrame(), QRect(676, 0, 160, 50));
    // The idle pill makes no text of the timer's.
    time = item(QStringLiteral("compactPomodoroTime"));
    EXPECT_TRUE(!time || !time->isVisible());
}

TEST_F(IslandViews, NoticeTitleTakesThePanelsRoomAndElidesOnlyBeyondIt)
{
    struct Row {
        QString title;
        bool fits;
    };
    const Row rows[] = {
        {QStringLiteral("该喝水了 💧"), true},
        // Wider than 7 points a character: the room is measured in the pill's font.
        {QStringLiteral("试验通知 · 灵动岛通知链路已接通"), true},
        {QStringLiteral("今天的天气提醒：午后有雷阵雨，出门记得带伞，傍晚气温骤降，注意添衣保暖，路上小心慢行"), false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.title.toStdString());
        notices.enqueue(QStringLiteral("probe"), r.title, NotificationPriority::high, store.clock.now());
        drainEvents();
        QQuickItem *title = item(QStringLiteral("compactNoticeTitle"));
        QQuickItem *capsule = item(QStringLiteral("compactCapsule"));
        ASSERT_TRUE(title && capsule);
        // The row lays its parts out as the next frame is prepared.
        ASSERT_TRUE(spinUntil(
            [&] {
                return title->isVisible() && title->property("text") == r.title &&
                       !QQuickTest::qIsPolishScheduled(controller->panel());
            },
            loadedMachineMs));
        const double room = controller->islandFrame().width() - 12;
        if (r.fits) {
            EXPECT_FALSE(title->property("truncated").toBool())
                << "laid out " << title->width() << " of " << title->implicitWidth();
            EXPECT_DOUBLE_EQ(title->width(), title->implicitWidth());
            EXPECT_LT(capsule->width(), room) << "the capsule hugs its content";
        } else {
            EXPECT_TRUE(title->property("truncated").toBool());
            EXPECT_DOUBLE_EQ(capsule->width(), room) << "a long title fills the panel, and no more";
        }
    }
}

TEST_F(IslandViews, ExpandedShellShowsTheEnabledModulesInOrderWithTheFocusCard)
{
    QQuickItem *focus = openFocusCard();
    ASSERT_TRUE(focus);
    QQuickItem *weather = item(QStringLiteral("moduleCard_calendarWeather"));
    ASSERT_TRUE(weather);
    // The whole strip: both cards made, in their places from the first frame.
    EXPECT_TRUE(spinUntil(
        [&] {
            return weather->property("status").toInt() == 1 /* Loader.Ready */ &&
                   !QQuickTest::qIsPolishScheduled(controller->panel()) && xInStrip(weather) == 0 &&
                   xInStrip(focus) == weather->width() + 16;
        },
        loadedMachineMs))
        << xInStrip(weather) << " " << xInStrip(focus);
    QQuickItem *time = item(QStringLiteral("focusTime"));
    ASSERT_TRUE(time);
    EXPECT_EQ(time->property("text").toString(), pomodoro.timeDisplay());
    EXPECT_TRUE(item(QStringLiteral("islandTopBar")));
    QQuickItem *gear = item(QStringLiteral("islandSettingsGear"));
    QQuickItem *pin = item(QStringLiteral("islandPinButton"));
    QQuickItem *aiTab = nullptr;
    ASSERT_TRUE(gear && pin);
    // The narrowest island still holds the whole bar: the pin between the tabs and the gear.
    const auto islandX = [](QQuickItem *i, double x) {
        return i->mapToItem(i->window()->contentItem(), QPointF(x, 0)).x();
    };
    EXPECT_LE(islandX(gear, gear->width()), controller->islandFrame().width() - 20);
    EXPECT_LE(islandX(pin, pin->width()), islandX(gear, 0));
    for (QQuickItem *child : item(QStringLiteral("islandTopBar"))->childItems())
        if (child->property("mode").toString() == QLatin1String("ai"))
            aiTab = child;
    ASSERT_TRUE(aiTab);
    EXPECT_LE(islandX(aiTab, aiTab->width()), islandX(pin, 0));
}

TEST_F(IslandViews, TabStripKeepsItsPlaceOnScreenFromPanelToPanel)
{
    openIsland();
    QQuickItem *strip = item(QStringLiteral("islandFirstTab")); // where the tab strip starts
    ASSERT_TRUE(strip);
    const auto screenX = [&] { return controller->panel()->x() + strip->mapToScene(QPointF(0, 0)).x(); };
    ASSERT_TRUE(spinUntil([&] { return strip->width() > 0; }, loadedMachineMs));
    drainEvents();
    const double home = screenX();
    for (IslandPanelMode mode :
         {IslandPanelMode::launchpad, IslandPanelMode::files, IslandPanelMode::ai, IslandPanelMode::home}) {
        SCOPED_TRACE(rawValue(mode).toStdString());
        const int widthBefore = controller->islandFrame().width();
        app.setIslandPanel(mode);
        drainEvents();
        if (mode != IslandPanelMode::home) {
            EXPECT_NE(controller->islandFrame().width(), widthBefore) << "the island changes its width";
        }
        EXPECT_TRUE(spinUntil([&] { return screenX() == home; }, loadedMachineMs)) << screenX() << " against " << home;
    }
}

// Many pinned applications never push the tabs, the pin or the gear past the
// island's edge: the launcher icons that do not fit are left out, at most four
// show, and a wider island shows more of them.
TEST_F(IslandViews, TheTopBarKeepsEveryTabInsideTheIsland)
{
    QStringList pinned;
    for (int i = 0; i < 14; ++i)
        pinned << QStringLiteral("/nonexistent/app%1.desktop").arg(i);
    settings.setLaunchedAppPaths(pinned);
    int narrowIcons = -1;
    for (const bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "wide" : "narrow");
        if (wide)
            settings.setEnabledModules({IslandModuleID::pomodoro, IslandModuleID::calendarWeather,
                                        IslandModuleID::appLauncher, IslandModuleID::todos});
        openIsland();
        QQuickItem *bar = item(QStringLiteral("islandTopBar"));
        QQuickItem *ai = item(QStringLiteral("islandAITab"));
        QQuickItem *gear = item(QStringLiteral("islandSettingsGear"));
        ASSERT_TRUE(bar && ai && gear);
        ASSERT_TRUE(spinUntil([&] { return ai->width() > 0 && !QQuickTest::qIsPolishScheduled(controller->panel()); },
                              loadedMachineMs));
        const double right = bar->mapToScene(QPointF(bar->width(), 0)).x();
        EXPECT_LE(ai->mapToScene(QPointF(ai->width(), 0)).x(), right);
        EXPECT_LE(gear->mapToScene(QPointF(gear->width(), 0)).x(), right);
        int shown = 0;
        for (QQuickItem *icon : bar->childItems())
            shown += icon->objectName() == QLatin1String("islandTopBarApp") && icon->isVisible() ? 1 : 0;
        EXPECT_LE(shown, 4);
        if (wide)
            EXPECT_EQ(shown, 4) << "a wide island has room for four (" << controller->panel()->width() << " wide)";
        else
            narrowIcons = shown;
        app.performIslandEvent(IslandExpandEvent::clickToggle());
        drainEvents();
    }
    EXPECT_GE(narrowIcons, 0);
}

TEST_F(IslandViews, PinButtonLooksClearlyDifferentPinnedAndUnpinned)
{
    openIsland();
    QQuickItem *pin = item(QStringLiteral("islandPinButton"));
    QQuickItem *glyph = item(QStringLiteral("islandPinGlyph"));
    ASSERT_TRUE(pin && glyph);
    // Shown, and placed beside the gear by the bar's layout.
    ASSERT_TRUE(
        spinUntil([&] { return pin->opacity() == 1.0 && pin->scale() == 1.0 && pin->width() > 0 && pin->x() > 0; },
                  loadedMachineMs));
    const auto shot = [&] {
        drainEvents();
        const QRect r = pin->mapRectToScene(QRectF(0, 0, pin->width(), pin->height())).toAlignedRect();
        return controller->panel()->grabWindow().copy(r);
    };
    const QImage unpinned = shot();
    const QString unpinnedGlyph = glyph->property("text").toString();
    controller->expandedViewModel()->togglePin();
    ASSERT_TRUE(settings.islandPinned());
    const QImage pinned = shot();
    ASSERT_FALSE(pinned.isNull());
    ASSERT_EQ(pinned.size(), unpinned.size());

    EXPECT_NE(glyph->property("text").toString(), unpinnedGlyph);
    // Told apart at a glance: most of the button changes, not a few pixels of the glyph.
    int differing = 0;
    for (int y = 0; y < pinned.height(); ++y)
        for (int x = 0; x < pinned.width(); ++x) {
            const QColor a = pinned.pixelColor(x, y);
            const QColor b = unpinned.pixelColor(x, y);
            if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 96)
                ++differing;
        }
    EXPECT_GT(differing, pinned.width() * pinned.height() / 3) << differing << " pixels differ";
}

// Every module on: the pin keeps a place of its own, clear of the cards, on
// every panel; the strip shows where the user is and keeps that place when the
// island closes and opens again.
class CrowdedIslandViews : public IslandViews {
protected:
    void SetUp() override
    {
        IslandViews::SetUp();
        const auto all = allCases<IslandModuleID>();
        settings.setEnabledModules(QSet<IslandModuleID>(all.begin(), all.end()));
        drainEvents();
    }

    // Whether the strip holds every card, each made. The open island is made
    // asynchronously, so the strip's cards are made in no fixed order: on a
    // busy machine the first ones can come after the last has bloomed, and
    // each one made moves the others and widens the strip.
    static bool everyCardMade(QQuickItem *strip)
    {
        const QList<QQuickItem *> items = strip->findChildren<QQuickItem *>();
        const auto repeater =
            std::find_if(items.begin(), items.end(), [](QQuickItem *i) { return i->inherits("QQuickRepeater"); });
        if (repeater == items.end())
            return false;
        const int count = (*repeater)->property("count").toInt();
        // The cards by name, wherever the strip holds them.
        int cards = 0;
        bool made = true;
        const std::function<void(QQuickItem *)> walk = [&](QQuickItem *under) {
            for (QQuickItem *child : under->childItems()) {
                if (child->objectName().startsWith(QLatin1String("moduleCard_"))) {
                    ++cards;
                    made = made && (!child->property("active").toBool() ||
                                    child->property("status").toInt() == 1 /* Loader.Ready */);
                } else {
                    walk(child);
                }
            }
        };
        walk(strip);
        return count > 0 && cards == count && made && !QQuickTest::qIsPolishScheduled(strip->window());
    }

    // Opens the island and waits until every card has bloomed in.
    QQuickItem *openStrip()
    {
        openIsland();
        QQuickItem *strip = item(QStringLiteral("islandModuleStrip"));
        const bool bloomed = strip && spinUntil(
                                          [&] {
                                              QQuickItem *last = item(QStringLiteral("moduleCard_aiChat"));
                                              return last && last->opacity() == 1.0 &&
                                                     strip->property("contentWidth").toDouble() > strip->width() &&
                                                     everyCardMade(strip);
                                          },
                                          loadedMachineMs);
        return bloomed ? strip : nullptr;
    }

    static QRectF sceneRect(QQuickItem *i) { return i->mapRectToScene(QRectF(0, 0, i->width(), i->height())); }
};

TEST_F(CrowdedIslandViews, PinSitsClearOfTheCardsAndPanels)
{
    QQuickItem *strip = openStrip();
    ASSERT_TRUE(strip);
    QQuickItem *pin = item(QStringLiteral("islandPinButton"));
    ASSERT_TRUE(pin);
    ASSERT_TRUE(spinUntil([&] { return pin->opacity() == 1.0; }, loadedMachineMs));
    drainEvents();
    const QRectF pinRect = sceneRect(pin);
    QQuickItem *panel = strip->parentItem();
    ASSERT_TRUE(panel);
    // Each crowded card scrolled to the strip's trailing end, where the pin used to cover it.
    for (const char *name : {"moduleCard_quickNote", "moduleCard_aiChat"}) {
        SCOPED_TRACE(name);
        QQuickItem *card = item(QString::fromLatin1(name));
        ASSERT_TRUE(card);
        strip->setProperty("contentX", xInStrip(card) + card->width() - strip->width());
        drainEvents();
        EXPECT_FALSE(pinRect.intersects(sceneRect(card))) << pinRect.x() << "," << pinRect.y();
    }
    EXPECT_FALSE(pinRect.intersects(sceneRect(panel)));
    QQuickItem *gear = item(QStringLiteral("islandSettingsGear"));
    ASSERT_TRUE(gear);
    EXPECT_FALSE(pinRect.intersects(sceneRect(gear)));
    EXPECT_TRUE(QRectF(controller->panel()->contentItem()->position(), QSizeF(controller->islandFrame().size()))
                    .contains(pinRect));
}

// At the first opening the cards land where they stay: a card still being
// made, or not yet bloomed in, holds its room from the first frame, so no
// card drawn in any frame of the bloom stands anywhere but at its place in
// the finished strip (nothing shifts left, jumps right or covers another).
TEST_F(CrowdedIslandViews, AtTheFirstOpeningEachCardIsDrawnOnlyInItsPlace)
{
    QStringList modules;
    for (IslandModuleID id : allCases<IslandModuleID>())
        modules << rawValue(id);
    // What each frame draws: the cards made and not faded out, and where.
    QList<QHash<QString, double>> frames;
    QQuickWindow *window = controller->panel();
    const QMetaObject::Connection watching = QObject::connect(window, &QQuickWindow::afterAnimating, window, [&] {
        QHash<QString, double> drawn;
        for (const QString &module : modules) {
            QQuickItem *card = item(QStringLiteral("moduleCard_") + module);
            if (card && card->property("item").value<QObject *>() && card->opacity() > 0 && card->isVisible())
                drawn.insert(module, xInStrip(card));
        }
        if (!drawn.isEmpty())
            frames << drawn;
    });
    QQuickItem *strip = openStrip();
    QObject::disconnect(watching);
    ASSERT_TRUE(strip);
    drainEvents();
    QHash<QString, double> final;
    for (const QString &module : modules)
        final.insert(module, xInStrip(item(QStringLiteral("moduleCard_") + module)));
    ASSERT_FALSE(frames.isEmpty());
    int misplaced = 0;
    for (qsizetype f = 0; f < frames.size(); ++f)
        for (auto card = frames[f].cbegin(); card != frames[f].cend(); ++card)
            if (card.value() != final.value(card.key()) && ++misplaced <= 5)
                ADD_FAILURE() << "frame " << f << " of " << frames.size() << ": " << card.key().toStdString()
                              << " drawn at " << card.value() << ", its place is " << final.value(card.key());
    EXPECT_EQ(misplaced, 0);
}

TEST_F(CrowdedIslandViews, StripKeepsItsPlaceAcrossReopeningAndShowsIt)
{
    QQuickItem *strip = openStrip();
    ASSERT_TRUE(strip);
    QQuickItem *indicator = item(QStringLiteral("islandStripIndicator"));
    ASSERT_TRUE(indicator);
    QQuickItem *thumb = indicator->childItems().value(0);
    ASSERT_TRUE(thumb);
    // The cards are made between frames; the strip measures them as they come.
    EXPECT_TRUE(spinUntil([&] { return indicator->isVisible(); }, loadedMachineMs));
    // A thin bar under the strip, inside the island, thumb at the start.
    EXPECT_LE(indicator->height(), 6);
    EXPECT_GE(sceneRect(indicator).top(), sceneRect(strip).bottom());
    EXPECT_LE(sceneRect(indicator).bottom(), controller->panel()->height());
    EXPECT_DOUBLE_EQ(thumb->x(), 0);
    const double startWidth = thumb->width();
    EXPECT_LT(startWidth, indicator->width());

    const double place = 180;
    strip->setProperty("contentX", place);
    drainEvents();
    EXPECT_GT(thumb->x(), 0) << "the thumb follows the strip";

    app.performIslandEvent(IslandExpandEvent::clickToggle());
    drainEvents();
    ASSERT_FALSE(settings.islandExpanded());
    strip = openStrip();
    ASSERT_TRUE(strip);
    EXPECT_TRUE(spinUntil([&] { return strip->property("contentX").toDouble() == place; }, loadedMachineMs))
        << strip->property("contentX").toDouble();
    indicator = item(QStringLiteral("islandStripIndicator"));
    ASSERT_TRUE(indicator && indicator->isVisible());
    EXPECT_GT(indicator->childItems().value(0)->x(), 0);
}

// The strip scrolls only sideways: an upright wheel over it, with Shift or
// without, moves it sideways as far as its ends, as a sideways wheel does.
TEST_F(CrowdedIslandViews, WheelOverTheStripScrollsItSideways)
{
    QQuickItem *strip = openStrip();
    ASSERT_TRUE(strip);
    QQuickWindow &window = *controller->panel();
    const QPointF over = strip->mapToScene(QPointF(strip->width() / 2, strip->height() / 2));
    // A wheel's notches a fifth of a second apart, as a hand turns it: the
    // flickable measures a sideways wheel's speed between them.
    ulong stamp = 1000;
    const auto wheel = [&](QPoint angle, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(over, window.mapToGlobal(over), QPoint(), angle, Qt::NoButton, modifiers, Qt::NoScrollPhase,
                          false);
        event.setTimestamp(stamp += 200);
        QCoreApplication::sendEvent(&window, &event);
        drainEvents();
    };
    const auto place = [&] { return strip->property("contentX").toDouble(); };
    // Read once every card is made (openStrip waits for that).
    const auto end = [&] { return strip->property("contentWidth").toDouble() - strip->width(); };
    ASSERT_GT(end(), 0);
    struct Case {
        const char *what;
        QPoint angle;
        Qt::KeyboardModifiers modifiers;
        double from;   // -1: the strip's end
        int direction; // -1 back, 0 stays, +1 on
    };
    const Case cases[] = {
        {"wheel down", {0, -120}, Qt::NoModifier, 0, +1},
        {"wheel up", {0, 120}, Qt::NoModifier, 200, -1},
        {"Shift with the wheel down", {0, -120}, Qt::ShiftModifier, 0, +1},
        {"Shift with the wheel up", {0, 120}, Qt::ShiftModifier, 200, -1},
        {"wheel up at the start", {0, 120}, Qt::NoModifier, 0, 0},
        {"wheel down at the end", {0, -120}, Qt::NoModifier, -1, 0},
        {"sideways wheel", {-120, 0}, Qt::NoModifier, 0, +1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const double from = c.from < 0 ? end() : c.from;
        strip->setProperty("contentX", from);
        drainEvents();
        wheel(c.angle, c.modifiers);
        if (c.direction == 0) {
            EXPECT_EQ(place(), from);
            continue;
        }
        // A sideways wheel flicks: the strip moves on over a few frames.
        ASSERT_TRUE(spinUntil([&] { return place() != from; }, loadedMachineMs));
        EXPECT_EQ(place() > from ? 1 : -1, c.direction) << place();
        EXPECT_GE(place(), 0);
        EXPECT_LE(place(), end());
    }

    // Over a quick note with nothing to scroll, the wheel scrolls the strip.
    QQuickItem *note = item(QStringLiteral("moduleCard_quickNote"));
    ASSERT_TRUE(note);
    strip->setProperty("contentX", 0);
    drainEvents();
    const double underPointer = note->mapToItem(strip, QPointF(note->width() / 2, 0)).x() - strip->width() / 2;
    strip->setProperty("contentX", underPointer);
    drainEvents();
    ASSERT_TRUE(note->contains(note->mapFromScene(over)));
    wheel({0, -120}, Qt::NoModifier);
    EXPECT_GT(place(), underPointer);
}

TEST_F(IslandViews, StripWithFewCardsShowsNoIndicator)
{
    ASSERT_TRUE(openFocusCard());
    QQuickItem *indicator = item(QStringLiteral("islandStripIndicator"));
    ASSERT_TRUE(indicator);
    EXPECT_FALSE(indicator->isVisible());
}

// The card compares the engine's phase as an enumeration: the button shows and
// does pause only while the timer runs.
TEST_F(IslandViews, FocusCardStartPauseButtonFollowsThePhase)
{
    ASSERT_TRUE(openFocusCard());
    QQuickItem *button = item(QStringLiteral("focusStartPause"));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->property("symbol").toString(), QStringLiteral("play.fill"));

    pomodoro.start();
    drainEvents();
    EXPECT_EQ(button->property("symbol").toString(), QStringLiteral("pause.fill"));
    QMetaObject::invokeMethod(button, "clicked");
    EXPECT_EQ(pomodoro.phase(), PomodoroPhase::paused);
    EXPECT_EQ(button->property("symbol").toString(), QStringLiteral("play.fill"));
    QMetaObject::invokeMethod(button, "clicked");
    EXPECT_EQ(pomodoro.phase(), PomodoroPhase::running);
}

// Every island control that has a tooltip shows the island's own: a dark chip
// drawn from the island's tokens, never the platform style's pale box. The chip
// is an item of the island's own; showing it loads no module of controls.
TEST_F(IslandViews, ControlTooltipsAreDarkChipsFromTheIslandTokens)
{
    const auto templatesMapped = [] {
        QFile maps(QStringLiteral("/proc/self/maps"));
        EXPECT_TRUE(maps.open(QIODevice::ReadOnly));
        return maps.readAll().contains("QtQuick/Templates");
    };
    // A library stays mapped once loaded: where an earlier test in this process
    // (all of them in one run) loaded the templates, this one cannot tell.
    const bool mappedBefore = templatesMapped();
    app.performIslandEvent(IslandExpandEvent::clickToggle());
    drainEvents();
    QQuickItem *start = nullptr;
    // The card has bloomed into place: nothing above the button still scales or
    // fades, and the card is made whole (a card made between frames is in the
    // scene before its bindings, the tooltips' texts among them, have run).
    const auto settled = [](QQuickItem *control) {
        for (QQuickItem *i = control; i; i = i->parentItem())
            if (i->scale() != 1 || i->opacity() != 1)
                return false;
        return true;
    };
    ASSERT_TRUE(spinUntil(
        [&] {
            start = item(QStringLiteral("focusStartPause"));
            return start && start->isVisible() && settled(start) && madeWhole(start) &&
                   !QQuickTest::qIsPolishScheduled(controller->panel());
        },
        loadedMachineMs));

    // Gear, the four tabs, the task chip and the three focus buttons.
    QList<QObject *> tips;
    collectToolTips(controller->panel()->rootObject(), tips);
    ASSERT_GE(tips.size(), 9);
    QObject *startTip = nullptr;
    for (QObject *tip : tips) {
        EXPECT_TRUE(QString::fromLatin1(tip->metaObject()->className()).startsWith(QLatin1String("IslandToolTip")))
            << tip->metaObject()->className();
        tip->setProperty("delay", 0);
        if (tip->property("text").toString() == QStringLiteral("开始/暂停"))
            startTip = tip;
    }
    ASSERT_TRUE(startTip);

    QQuickView &window = *controller->panel();
    const auto buttonCentre = [&] {
        return start->mapToScene(QPointF(start->width() / 2, start->height() / 2)).toPoint();
    };
    QPoint centre = buttonCentre();
    QTest::mouseMove(&window, centre);
    // On a loaded machine the rest of the view can still be made after the card
    // settled and move the button from under the pointer: follow it.
    ASSERT_TRUE(spinUntil(
        [&] {
            if (const QPoint now = buttonCentre(); now != centre) {
                centre = now;
                QTest::mouseMove(&window, centre);
            }
            return startTip->property("opened").toBool();
        },
        loadedMachineMs))
        << "the button at " << centre.x() << "," << centre.y();
    auto *background = startTip->property("background").value<QQuickItem *>();
    ASSERT_TRUE(background);
    const QRectF chip = background->mapRectToScene(QRectF(0, 0, background->width(), background->height()));
    // Above the button, inside the window.
    EXPECT_LT(chip.bottom(), centre.y());
    EXPECT_GE(chip.top(), 0);

    const QImage shot = window.grabWindow();
    const QColor fill = shot.pixelColor(QPoint(int(chip.left()) + 4, int(chip.center().y())));
    const QColor token = IslandTheme::tooltipFill();
    EXPECT_NEAR(fill.red(), token.red(), 12) << fill.name().toStdString();
    EXPECT_NEAR(fill.green(), token.green(), 12) << fill.name().toStdString();
    EXPECT_NEAR(fill.blue(), token.blue(), 12) << fill.name().toStdString();
    int brightest = 0;
    for (int x = int(chip.left()) + 6; x < int(chip.right()) - 6; ++x)
        brightest = std::max(brightest, qGray(shot.pixel(x, int(chip.center().y()))));
    EXPECT_GT(brightest, 170); // the light text on it
    if (!mappedBefore) {
        EXPECT_FALSE(templatesMapped()) << "the controls' templates loaded for a tooltip";
    }

    QTest::mouseMove(&window, QPoint(2, int(window.height()) - 2));
    EXPECT_TRUE(spinUntil([&] { return !startTip->property("visible").toBool(); }, loadedMachineMs));
}

// A focus run that finishes and counts sweeps the shine over the focus card; a
// skipped run does not, and with reduce motion on nothing plays.
TEST_F(IslandViews, FinishedFocusRunShinesOverTheCardUnlessMotionIsReduced)
{
    app.performIslandEvent(IslandExpandEvent::clickToggle());
    drainEvents();
    QQuickItem *shine = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (shine = item(QStringLiteral("focusCompleteShine"))) && madeWhole(shine); },
                          loadedMachineMs));
    const auto finishRun = [&] {
        pomodoro.start();
        store.clock.advanceSeconds(pomodoro.remainingSeconds());
        pomodoro.tick();
        drainEvents();
    };

    // The sweep lasts about a second, which a busy machine may spend elsewhere:
    // count its starts rather than catch it running.
    QSignalSpy starts(shine, SIGNAL(playingChanged()));
    // The tests run with reduce motion on.
    finishRun();
    EXPECT_EQ(pomodoro.totalCompleted(), 1);
    EXPECT_FALSE(shine->property("playing").toBool());
    EXPECT_EQ(starts.count(), 0);

    qputenv("CORVANE_REDUCE_MOTION", "0");
    pomodoro.start();
    pomodoro.skip();
    drainEvents();
    EXPECT_FALSE(shine->property("playing").toBool());
    EXPECT_EQ(starts.count(), 0);
    finishRun();
    EXPECT_EQ(pomodoro.totalCompleted(), 2);
    EXPECT_TRUE(spinUntil([&] { return starts.count() > 0; }, loadedMachineMs)) << "the finished run sweeps a shine";
    qputenv("CORVANE_REDUCE_MOTION", "1");
}

// A middle click on the pill puts away the notice it shows, and only that one,
// without opening the island; the pill's tool tip tells of it.
TEST_F(IslandViews, MiddleClickPutsAwayTheNoticeThePillShows)
{
    settings.setExpandMode(QStringLiteral("click")); // under hover the pointer alone would open it
    notices.enqueue(QStringLiteral("older"), QStringLiteral("网络已断开"), NotificationPriority::normal,
                    store.clock.now().addSecs(-60));
    notices.enqueue(QStringLiteral("water"), QStringLiteral("该喝水了 💧"), NotificationPriority::normal,
                    store.clock.now());
    drainEvents();
    QQuickItem *capsule = item(QStringLiteral("compactCapsule"));
    ASSERT_TRUE(capsule);
    const auto shownTitle = [&] {
        QQuickItem *title = item(QStringLiteral("compactNoticeTitle"));
        return title && title->isVisible() ? title->property("text").toString() : QString();
    };
    ASSERT_TRUE(spinUntil([&] { return shownTitle() == QStringLiteral("该喝水了 💧"); }, loadedMachineMs));

    QList<QObject *> tips;
    collectToolTips(controller->panel()->rootObject(), tips);
    QObject *tip = nullptr;
    for (QObject *t : tips)
        if (t->objectName() == QStringLiteral("compactNoticeTip"))
            tip = t;
    ASSERT_TRUE(tip);
    tip->setProperty("delay", 0);
    QQuickView &window = *controller->panel();
    const QPoint centre = capsule->mapToScene(QPointF(capsule->width() / 2, capsule->height() / 2)).toPoint();
    QTest::mouseMove(&window, centre);
    ASSERT_TRUE(spinUntil([&] { return tip->property("opened").toBool(); }, loadedMachineMs));
    EXPECT_EQ(tip->property("text").toString(), QStringLiteral("中键单击可关闭这条通知"));
    // Under the pill and inside the collapsed window, covering no part of the pill.
    auto *background = tip->property("background").value<QQuickItem *>();
    ASSERT_TRUE(background);
    const QRectF chip = background->mapRectToScene(QRectF(0, 0, background->width(), background->height()));
    const QRectF pill = capsule->mapRectToScene(QRectF(0, 0, capsule->width(), capsule->height()));
    EXPECT_GE(chip.top(), pill.bottom());
    EXPECT_LE(chip.bottom(), window.height());
    // No tip of the open island's bar, built ahead and inert under the pill, covers it.
    tips.clear();
    collectToolTips(controller->panel()->rootObject(), tips);
    for (QObject *t : tips) {
        if (t != tip) {
            EXPECT_FALSE(t->property("opened").toBool()) << t->property("text").toString().toStdString();
        }
    }

    QTest::mouseClick(&window, Qt::MiddleButton, {}, centre);
    ASSERT_TRUE(spinUntil([&] { return shownTitle() == QStringLiteral("网络已断开"); }, loadedMachineMs));
    EXPECT_EQ(notices.pendingNotices().size(), 1);
    EXPECT_FALSE(settings.islandExpanded());

    // A pill that shows no notice ignores the gesture: a focus run keeps its notice queued.
    pomodoro.start();
    drainEvents();
    QTest::mouseClick(&window, Qt::MiddleButton, {}, centre);
    drainEvents();
    EXPECT_EQ(notices.pendingNotices().size(), 1);
    EXPECT_FALSE(settings.islandExpanded());
    pomodoro.pause();
    QTest::mouseMove(&window, QPoint(1, window.height() - 1));
    pomodoro.reset();
    drainEvents();

    // Where hovering opens the island, the open island takes the pill's place
    // before a tip could show or a click land: no tip tells of the gesture.
    settings.setExpandMode(QStringLiteral("hover"));
    drainEvents();
    ASSERT_TRUE(spinUntil([&] { return !shownTitle().isEmpty(); }, loadedMachineMs));
    tips.clear();
    collectToolTips(controller->panel()->rootObject(), tips);
    for (QObject *t : tips) {
        EXPECT_NE(t->objectName(), QStringLiteral("compactNoticeTip"));
    }
}

TEST_F(IslandViews, GuideHintFollowsItsMode)
{
    QQuickItem *hint = item(QStringLiteral("guideHint"));
    ASSERT_TRUE(hint);
    settings.setGuideMode(QStringLiteral("always"));
    drainEvents();
    EXPECT_TRUE(hint->property("shown").toBool());
    // Its text is made while it is shown, at its own width, and the hint hugs it.
    auto *label = hint->property("labelText").value<QQuickItem *>();
    ASSERT_TRUE(label);
    EXPECT_FALSE(label->property("text").toString().isEmpty());
    EXPECT_GT(label->width(), 20);
    EXPECT_DOUBLE_EQ(label->width(), label->implicitWidth());
    EXPECT_DOUBLE_EQ(hint->implicitWidth(), label->implicitWidth() + 24);
    settings.setGuideMode(QStringLiteral("off"));
    drainEvents();
    EXPECT_FALSE(hint->property("shown").toBool());
    EXPECT_FALSE(hint->property("labelText").value<QQuickItem *>());
    settings.setIslandGuideShownOnce(false);
    settings.setGuideMode(QStringLiteral("once"));
    drainEvents();
    EXPECT_TRUE(hint->property("shown").toBool());
}

// The AI panel alone: its menus open in the window's overlay, beside the
// island's root, not inside it.
class IslandAIMenus : public IslandViews {
protected:
    void SetUp() override
    {
        IslandViews::SetUp();
        settings.setEnabledModules({IslandModuleID::aiChat});
        drainEvents();
    }

    QQuickView &window() const { return *controller->panel(); }

    static QPoint centre(QQuickItem *i) { return i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint(); }
    // The pointer at a point of the window, as the window and the window system see it.
    void pointTo(QPoint at)
    {
        ws.pointer = window().mapToGlobal(at);
        QTest::mouseMove(&window(), at);
    }
    // The pointer off the window: the window system says it left.
    void pointOutside()
    {
        ws.pointer = QPoint(756, 900);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&window(), &leave);
    }
    // The popup shown in the window's overlay, if one is.
    QQuickItem *shownPopup() const { return ::shownPopup(window()); }
    // Whether an entry below `item` shows the pointer on it.
    static bool lit(QQuickItem *item)
    {
        for (QQuickItem *child : item->childItems())
            if (child->property("containsMouse").toBool() || child->property("hovered").toBool() || lit(child))
                return true;
        return false;
    }
    void advance(std::chrono::milliseconds ms)
    {
        store.clock.advance(ms);
        drainEvents();
    }
    // Opens the island (unless open) on the panel and waits for the trigger to come to rest:
    // the panel is made between frames and laid out as the window takes its
    // size, then grows into place from its top, so the trigger is at rest when
    // the window has the panel's size, the trigger is drawn at its own size and
    // stays put from one turn to the next. (On a loaded machine two turns can
    // pass without a frame: a trigger still growing looks at rest, and moves
    // away from the pointer after the click, its menu under the pointer.) The
    // shelf's tiles are made again when its files' facts come back from the
    // disk, which the files panel asks for as it opens: a tile's menu opened
    // before would go with its tile. Its centre; (-1, -1) when it never does.
    QPoint openOnTrigger(IslandPanelMode mode, const QString &name)
    {
        if (!settings.islandExpanded())
            openIsland();
        app.setIslandPanel(mode);
        QPoint on(-1, -1);
        const bool rests = spinUntil(
            [&] {
                QQuickItem *trigger = item(name);
                if (!trigger || !trigger->isVisible() || !madeWhole(trigger) ||
                    controller->islandFrame().size() != expandedSize(mode).toSize() ||
                    QQuickTest::qIsPolishScheduled(&window()) || app.staging()->readingDisk())
                    return false;
                if (trigger->mapRectToScene(QRectF(QPointF(0, 0), trigger->size())).size() != trigger->size())
                    return false;
                const QPoint now = centre(trigger);
                return std::exchange(on, now) == now;
            },
            loadedMachineMs);
        return rests ? on : QPoint(-1, -1);
    }
    // Opens a menu with a click of `button` on its trigger; the popup's item
    // once it is open, else null.
    QQuickItem *openMenu(IslandPanelMode mode, const char *trigger, Qt::MouseButton button)
    {
        const QPoint on = openOnTrigger(mode, QString::fromLatin1(trigger));
        if (on == QPoint(-1, -1))
            return nullptr;
        pointTo(on);
        QTest::mouseClick(&window(), button, {}, on);
        QQuickItem *menu = nullptr;
        if (!spinUntil([&] { return (menu = shownPopup()) && menu->parent()->property("opened").toBool(); },
                       loadedMachineMs))
            return nullptr;
        return menu;
    }
    // Whether the island has given the open menu the keyboard.
    bool menuHasKeyboard(QQuickItem *menu)
    {
        return spinUntil(
            [&] { return controller->panel()->acceptsFocus() && window().isActive() && menu->hasActiveFocus(); },
            loadedMachineMs);
    }
    void key(Qt::Key k)
    {
        QTest::keyClick(&window(), k);
        drainEvents();
    }
    // The entry shown highlighted below `item`.
    static QQuickItem *highlightedEntry(QQuickItem *item)
    {
        if (item->isVisible() && item->property("highlighted").toBool())
            return item;
        for (QQuickItem *child : item->childItems())
            if (QQuickItem *found = highlightedEntry(child))
                return found;
        return nullptr;
    }
    // Its name, else its text.
    static QString highlighted(QQuickItem *item)
    {
        const QQuickItem *entry = highlightedEntry(item);
        if (!entry)
            return QString();
        return entry->objectName().isEmpty() ? entry->property("text").toString() : entry->objectName();
    }

    // Every menu of the island's panels: where it opens, the text field beside
    // it, and what its last and second-to-last entries are and do.
    struct Menu {
        IslandPanelMode mode;
        const char *trigger;
        Qt::MouseButton button;
        const char *field;              // the panel's text input
        std::function<void()> prepare;  // what the menu needs before each opening
        std::function<QString()> state; // what picking an entry changes
        QString last;                   // the last entry (name or text), which ↑ highlights first
        QString pickedByUpUp;           // the state after ↑ ↑ Return
    };
    QList<Menu> islandMenus()
    {
        AIChatEngine &ai = *app.aiChat();
        FileStagingStore &staging = *app.staging();
        QStringList models;
        for (AIProviderID p : allCases<AIProviderID>())
            for (const AIModelDescriptor &m : AIModelCatalog::models(p))
                models.append(m.id);
        const QVariantList filters = IslandFilesPanelModel::filters();
        const QVariantList kinds = LaunchpadListModel::kindFilterChoices();
        const QVariantList sorts = LaunchpadListModel::sortKeyChoices();
        const auto titleAt = [](const QVariantList &choices, qsizetype fromEnd) {
            return choices.value(choices.size() - fromEnd).toMap().value(QStringLiteral("title")).toString();
        };
        const auto idAt = [](const QVariantList &choices, qsizetype fromEnd) {
            return choices.value(choices.size() - fromEnd).toMap().value(QStringLiteral("id")).toString();
        };
        const auto panelModel = [this](const char *type, const char *property) {
            return [this, type, property] {
                for (QObject *o : window().rootObject()->findChildren<QObject *>())
                    if (o->inherits(type))
                        return o->property(property).toString();
                return QStringLiteral("<no %1>").arg(QLatin1String(type));
            };
        };
        const QString missingFile = QStringLiteral("/nonexistent-island-menu-test/notes.txt");
        return {
            {IslandPanelMode::ai, "aiModelMenuButton", Qt::LeftButton, "aiComposerInput", [] {},
             [&ai] { return ai.selectedModelID(); }, "aiModel_" + models.last(), models.value(models.size() - 2)},
            // One entry: ↑ stays on it.
            {IslandPanelMode::ai, "aiSessionRow_0", Qt::RightButton, "aiComposerInput",
             [&ai] {
                 while (ai.sessions().size() < 2)
                     ai.createSession();
             },
             [&ai] { return QString::number(ai.sessions().size()); }, QStringLiteral("删除会话"), QStringLiteral("1")},
            {IslandPanelMode::files, "filesKindMenu", Qt::LeftButton, "islandSearchInput", [] {},
             panelModel("IslandFilesPanelModel", "typeFilterTitle"), titleAt(filters, 1), titleAt(filters, 2)},
            // A file gone from disk: 打开 is disabled, and ↑ stays on 移除.
            {IslandPanelMode::files, "fileTile_notes.txt", Qt::RightButton, "islandSearchInput",
             [&staging, missingFile] {
                 if (staging.count() == 0)
                     staging.add(missingFile);
             },
             [&staging] { return QString::number(staging.count()); }, QStringLiteral("移除"), QStringLiteral("0")},
            {IslandPanelMode::launchpad, "launchpadSortMenu", Qt::LeftButton, "islandSearchInput", [] {},
             panelModel("LaunchpadListModel", "sortKey"), titleAt(sorts, 1), idAt(sorts, 2)},
            {IslandPanelMode::launchpad, "launchpadKindMenu", Qt::LeftButton, "islandSearchInput", [] {},
             panelModel("LaunchpadListModel", "kindFilter"), titleAt(kinds, 1), idAt(kinds, 2)},
        };
    }
};

// In hover mode a pointer resting on an open menu, or moving inside it, is on
// the island: it stays open past the leave delay. A pointer that leaves the
// window with the menu open closes the island as any leave does.
TEST_F(IslandAIMenus, AnOpenMenuUnderThePointerKeepsTheIslandOpenUntilThePointerLeaves)
{
    using namespace std::chrono_literals;
    struct Row {
        const char *trigger;
        Qt::MouseButton button;
        const char *menu; // the popup's object name
    };
    for (const Row &r : {Row{"aiModelMenuButton", Qt::LeftButton, "aiModelMenu"},
                         Row{"aiSessionRow_0", Qt::RightButton, "tlBorderlessMenuList"}}) {
        SCOPED_TRACE(r.menu);
        const QPoint on = openOnTrigger(IslandPanelMode::ai, QString::fromLatin1(r.trigger));
        ASSERT_NE(on, QPoint(-1, -1));
        pointTo(on);
        ASSERT_TRUE(controller->rootViewModel()->pointerInside());
        QTest::mouseClick(&window(), r.button, {}, on);
        QQuickItem *menu = nullptr;
        ASSERT_TRUE(spinUntil([&] { return (menu = shownPopup()) != nullptr; }, loadedMachineMs));
        ASSERT_EQ(menu->parent()->objectName(), QString::fromLatin1(r.menu));
        ASSERT_TRUE(spinUntil([&] { return menu->parent()->property("opened").toBool(); }, loadedMachineMs));
        // A context menu opens at the pointer; one off the pointer shows no entry lit.
        if (!menu->mapRectToScene(QRectF(0, 0, menu->width(), menu->height())).contains(on)) {
            EXPECT_FALSE(lit(menu)) << "an entry is lit under the pointer on the trigger";
        }
        advance(2000ms);
        EXPECT_TRUE(settings.islandExpanded()) << "closed under the pointer resting on the menu's trigger";
        pointTo(centre(menu));
        advance(2000ms);
        EXPECT_TRUE(settings.islandExpanded()) << "closed under the pointer resting on the menu";
        pointTo(centre(menu) + QPoint(0, int(menu->height() / 4)));
        advance(2000ms);
        EXPECT_TRUE(settings.islandExpanded()) << "closed under the pointer moving inside the menu";

        pointOutside();
        advance(std::chrono::milliseconds(qint64(IslandRootViewModel::leaveCollapseDelay * 1000)));
        EXPECT_FALSE(settings.islandExpanded()) << "the pointer left the island and its menu";
        EXPECT_EQ(shownPopup(), nullptr) << "the menu outlived the island";
    }
}

// An open menu takes the keys, as the main window's do: the arrows move its
// highlight, Return picks the highlighted entry, and Escape closes the menu
// alone, with the island left open. The island has the keyboard only while the
// menu is open.
TEST_F(IslandAIMenus, AnOpenMenuTakesTheArrowsReturnAndEscape)
{
    AIChatEngine &ai = *app.aiChat();
    ai.createSession();
    ASSERT_EQ(ai.sessions().size(), 2);
    QStringList models;
    for (AIProviderID p : allCases<AIProviderID>())
        for (const AIModelDescriptor &m : AIModelCatalog::models(p))
            models.append(m.id);
    ASSERT_GE(models.size(), 2);
    ASSERT_NE(ai.selectedModelID(), models[1]);
    const auto filters = [&] {
        auto *files = window().rootObject()->findChild<IslandFilesPanelModel *>();
        return files ? files->typeFilterTitle() : QStringLiteral("<no files panel>");
    };

    struct Row {
        IslandPanelMode mode;
        const char *trigger;
        Qt::MouseButton button;
        QList<Qt::Key> keys;            // before Return
        QString highlight;              // the entry they leave highlighted
        std::function<QString()> state; // what Return changes
        QString picked;                 // the state after Return
    };
    const Row rows[] = {
        {IslandPanelMode::ai,
         "aiModelMenuButton",
         Qt::LeftButton,
         {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up},
         "aiModel_" + models[1],
         [&] { return ai.selectedModelID(); },
         models[1]},
        {IslandPanelMode::ai,
         "aiSessionRow_0",
         Qt::RightButton,
         {Qt::Key_Down},
         QStringLiteral("删除会话"),
         [&] { return QString::number(ai.sessions().size()); },
         QStringLiteral("1")},
        {IslandPanelMode::files,
         "filesKindMenu",
         Qt::LeftButton,
         {Qt::Key_Down, Qt::Key_Down},
         IslandFilesPanelModel::filters().value(1).toMap().value("title").toString(),
         filters,
         IslandFilesPanelModel::filters().value(1).toMap().value("title").toString()},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.trigger);
        const auto openMenu = [&] { return IslandAIMenus::openMenu(r.mode, r.trigger, r.button); };

        QQuickItem *menu = openMenu();
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(menuHasKeyboard(menu)) << "the island did not take the keyboard for its menu";
        for (Qt::Key k : r.keys)
            key(k);
        EXPECT_EQ(highlighted(menu), r.highlight);
        key(Qt::Key_Return);
        EXPECT_EQ(r.state(), r.picked);
        EXPECT_EQ(shownPopup(), nullptr) << "Return picked and left the menu open";
        EXPECT_TRUE(spinUntil([&] { return !controller->panel()->acceptsFocus(); }, loadedMachineMs))
            << "the island kept the keyboard after its menu closed";

        // Escape closes the menu only.
        const QString before = r.state();
        menu = openMenu();
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(menuHasKeyboard(menu));
        key(Qt::Key_Down);
        key(Qt::Key_Escape);
        EXPECT_EQ(shownPopup(), nullptr) << "Escape left the menu open";
        EXPECT_TRUE(settings.islandExpanded()) << "Escape closed the island with its menu";
        EXPECT_EQ(r.state(), before) << "Escape picked an entry";
        EXPECT_TRUE(spinUntil([&] { return !controller->panel()->acceptsFocus(); }, loadedMachineMs));
        // Without a menu, Escape is the island's again.
        key(Qt::Key_Escape);
        EXPECT_FALSE(settings.islandExpanded());
        drainEvents();
    }
}

// Right after a menu opens, ↑ highlights its last entry as ↓ does the first;
// ↑ ↑ Return picks the entry before the last and closes the menu. Every menu
// of the island's panels.
TEST_F(IslandAIMenus, UpRightAfterOpeningStartsFromTheLastEntry)
{
    for (const Menu &m : islandMenus()) {
        SCOPED_TRACE(m.trigger);
        m.prepare();
        QQuickItem *menu = openMenu(m.mode, m.trigger, m.button);
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(menuHasKeyboard(menu));
        ASSERT_NE(m.state(), m.pickedByUpUp) << "the entry is picked already: the table shows nothing";
        key(Qt::Key_Up);
        EXPECT_EQ(highlighted(menu), m.last) << "↑ right after opening";
        key(Qt::Key_Up);
        key(Qt::Key_Return);
        EXPECT_EQ(m.state(), m.pickedByUpUp);
        EXPECT_EQ(shownPopup(), nullptr) << "↑ ↑ Return left the menu open";
        drainEvents();
    }
}

// A menu opened while a text field of the panel edits has the keyboard while it
// shows; when it closes, by a pick with the keys or the pointer, by Escape or by
// its button pressed again (which leaves it closed), the field has the keyboard
// again, the island keeps it, and what the user types next lands in the field.
// Every menu of the island's panels.
TEST_F(IslandAIMenus, AMenuOpenedWhileAFieldEditsGivesTheFieldTheKeyboardBack)
{
    enum class Close { returnKey, click, escape, buttonAgain };
    for (const Menu &m : islandMenus()) {
        for (const Close close : {Close::returnKey, Close::click, Close::escape, Close::buttonAgain}) {
            // A context menu's button is its whole row or tile: a press there opens it anew at the pointer.
            if (close == Close::buttonAgain && m.button != Qt::LeftButton)
                continue;
            SCOPED_TRACE(std::string(m.trigger) + (close == Close::returnKey ? " Return"
                                                   : close == Close::click   ? " click"
                                                   : close == Close::escape  ? " Escape"
                                                                             : " its button again"));
            m.prepare();
            ASSERT_NE(openOnTrigger(m.mode, QString::fromLatin1(m.trigger)), QPoint(-1, -1));
            QQuickItem *field = item(QString::fromLatin1(m.field));
            ASSERT_NE(field, nullptr);
            field->setProperty("text", QString());
            pointTo(centre(field));
            QTest::mouseClick(&window(), Qt::LeftButton, {}, centre(field));
            ASSERT_TRUE(spinUntil([&] { return field->hasActiveFocus() && window().isActive(); }, loadedMachineMs))
                << "the field did not take the keyboard";
            QTest::keyClick(&window(), 'a');
            drainEvents();

            QQuickItem *menu = openMenu(m.mode, m.trigger, m.button);
            ASSERT_NE(menu, nullptr);
            ASSERT_TRUE(menuHasKeyboard(menu));
            key(Qt::Key_Down);
            switch (close) {
            case Close::returnKey:
                key(Qt::Key_Return);
                break;
            case Close::click: {
                QQuickItem *entry = highlightedEntry(menu);
                ASSERT_NE(entry, nullptr);
                const QPoint on = centre(entry);
                pointTo(on);
                QTest::mouseClick(&window(), Qt::LeftButton, {}, on);
                drainEvents();
                break;
            }
            case Close::escape:
                key(Qt::Key_Escape);
                break;
            case Close::buttonAgain: {
                const QPoint on = centre(item(QString::fromLatin1(m.trigger)));
                pointTo(on);
                QTest::mouseClick(&window(), Qt::LeftButton, {}, on);
                drainEvents();
                // The menus close without a transition: one still shown opened again.
                ASSERT_EQ(shownPopup(), nullptr) << "the button opened the menu again";
                break;
            }
            }
            ASSERT_TRUE(spinUntil([&] { return shownPopup() == nullptr; }, loadedMachineMs)) << "the menu stayed open";
            drainEvents();
            EXPECT_TRUE(field->hasActiveFocus()) << "the field did not have the keyboard back";
            EXPECT_TRUE(app.islandTextEditing());
            EXPECT_TRUE(controller->panel()->acceptsFocus()) << "the island gave the keyboard away";
            EXPECT_TRUE(settings.islandExpanded());
            QTest::keyClick(&window(), 'b');
            drainEvents();
            EXPECT_EQ(field->property("text").toString(), QStringLiteral("ab"));

            // Escape closes the island, which lets the keyboard go.
            key(Qt::Key_Escape);
            EXPECT_FALSE(settings.islandExpanded());
            EXPECT_TRUE(spinUntil([&] { return !controller->panel()->acceptsFocus(); }, loadedMachineMs));
        }
    }
}

} // namespace
