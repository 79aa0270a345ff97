#include "DynamicIsland/IslandPanel.h"
#include "DynamicIsland/IslandWindowController.h"
#include "Models/EnumTable.h"
#include "Platform/WindowSystem/EwmhConnection.h"
#include "Platform/WindowSystem/X11WindowSystem.h"
#include "Stores/AppState.h"

#include "support/EventLoop.h"
#include "support/ForeignWindow.h"
#include "support/QuickItems.h"
#include "support/QuietAppState.h"
#include "support/TestAppSettings.h"
#include "support/XvfbSession.h"

#include <QProcess>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtQuickTest/quicktest.h>

#include <gtest/gtest.h>

namespace {

// How long a state of the windows may take on a loaded machine; only a failing
// test waits this long.
constexpr int loadedMachineMs = 30000;

// The island on a real X server with a window manager, with another
// application's window active behind it, driven by the server's own pointer and
// keys (xdotool): what the keys reach is what the server gives them to.
class IslandKeyboardOnX : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "runs on a private X server, started by IslandKeyboardUnderX";
        windows = X11WindowSystem::open();
        ASSERT_TRUE(windows);
    }

    std::unique_ptr<X11WindowSystem> windows;
    TestAppSettings store;
    std::unique_ptr<AppState> state = makeQuietAppState(*store.prefs, store.clock);
    AppState &app = *state;
    AppSettings &settings = app.settings();
    std::unique_ptr<IslandWindowController> controller;
    std::unique_ptr<ForeignWindow> behind;

    EwmhConnection &ewmh() const { return windows->ewmh(); }
    IslandPanel &panel() const { return *controller->panel(); }
    QQuickItem *item(const QString &name) const { return findItem(panel().rootObject(), name); }

    // The island collapsed, and the user's window active behind it.
    void start(const QSet<IslandModuleID> &modules, const QString &expandMode)
    {
        settings.setEnabledModules(modules);
        settings.setExpandMode(expandMode);
        controller = std::make_unique<IslandWindowController>(
            app, IslandWindowController::Environment{windows.get(), &windows->ewmh(), &store.clock, nullptr, 1000,
                                                     app.pomodoro()});
        controller->frameAnimator().setTimerEnabled(false);
        controller->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel()));
        ASSERT_TRUE(panel().errors().isEmpty());
        behind = std::make_unique<ForeignWindow>(qgetenv("DISPLAY"), 4242, QRect(40, 600, 500, 300));
        ASSERT_TRUE(spinUntil([&] { return ewmh().activeWindow() == behind->id(); }, loadedMachineMs))
            << "the window behind did not come up active";
    }
    [[nodiscard]] bool islandActive() const
    {
        return ewmh().activeWindow() == quint32(panel().winId()) && panel().isActive();
    }
    [[nodiscard]] bool behindActive() const { return ewmh().activeWindow() == behind->id(); }

    // Opens the island on `mode` and waits until `name` is made and the window
    // stands on the server where the island is.
    QQuickItem *openOn(IslandPanelMode mode, const QString &name)
    {
        if (!settings.islandExpanded())
            app.performIslandEvent(IslandExpandEvent::clickToggle());
        app.setIslandPanel(mode);
        QQuickItem *found = nullptr;
        const bool ready = spinUntil(
            [&] {
                // The fades run with the window's frames, which the morph stepped by hand does not ask for.
                panel().update();
                found = item(name);
                if (!found || !found->isVisible() || !madeWhole(found) || QQuickTest::qIsPolishScheduled(&panel()))
                    return false;
                // Bloomed in: a card still fading in is drawn scaled, off the place a click aims at.
                for (const QQuickItem *above = found; above; above = above->parentItem())
                    if (above->opacity() != 1 || above->scale() != 1)
                        return false;
                for (const WindowInfo &w : ewmh().clientWindows(false))
                    if (w.id == quint32(panel().winId()))
                        // Placed, and showing the island's frame whole: the morph is over.
                        return w.bounds == panel().geometry() &&
                               panel().mask() ==
                                   QRegion(controller->islandFrame().translated(-panel().geometry().topLeft()));
                return false;
            },
            loadedMachineMs);
        return ready ? found : nullptr;
    }

    static int xdotool(const QStringList &args) { return QProcess::execute(QStringLiteral("xdotool"), args); }
    // A press and release of the server's pointer at a point of the panel.
    int clickAt(QPoint inPanel) const
    {
        const QPoint at = panel().mapToGlobal(inPanel);
        // Not --sync: that waits for the pointer to move, for ever when it is there already.
        return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                        QStringLiteral("click"), QStringLiteral("1")});
    }
    int click(const QQuickItem *on) const
    {
        return clickAt(on->mapToScene(QPointF(on->width() / 2, on->height() / 2)).toPoint());
    }
    static int key(const QString &keys) { return xdotool({QStringLiteral("key"), keys}); }
    static int type(const QString &text)
    {
        return xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
    }

    // Whether the calendar card holding the zodiac chip asks for its panel.
    [[nodiscard]] std::string asksForZodiac() const
    {
        for (const QObject *o = item(QStringLiteral("calendarZodiacChip")); o; o = o->parent())
            if (const QVariant shown = o->property("showZodiac"); shown.isValid())
                return shown.toBool() ? "yes" : "no";
        return "no card";
    }
    // The popup shown in the panel's overlay, if one is.
    QQuickItem *shownPopup() const { return ::shownPopup(panel()); }
    [[nodiscard]] QString focused() const
    {
        const QQuickItem *item = panel().activeFocusItem();
        return item ? item->objectName() : QStringLiteral("<nothing>");
    }
};

// The user clicks into a panel's search field and types, Tab takes the keyboard
// to the panel's menu button (shown ringed), Space opens its menu, ↓ Return
// picks, Return and ↓ open it again and Escape closes it alone, the pointer
// opens it and its button closes it again, Shift+Tab goes
// back to the field and typing goes on there: the island has the keyboard all
// along, and the window behind gets none of it. Escape closes the island and
// hands the keyboard back.
TEST_F(IslandKeyboardOnX, TabMovesBetweenTheIslandsControlsAndTheIslandKeepsTheKeyboard)
{
    ASSERT_NO_FATAL_FAILURE(start({IslandModuleID::calendarWeather}, QStringLiteral("hover")));
    const struct {
        IslandPanelMode mode;
        const char *nextButton; // the menu button right of the field, where Tab goes
    } panels[] = {
        {IslandPanelMode::launchpad, "launchpadKindMenu"},
        {IslandPanelMode::files, "filesKindMenu"},
    };
    for (const auto &p : panels) {
        SCOPED_TRACE(rawValue(p.mode).toStdString());
        QQuickItem *field = openOn(p.mode, QStringLiteral("islandSearchInput"));
        ASSERT_TRUE(field);
        ASSERT_TRUE(behindActive());
        QSignalSpy pressed(&panel(), &IslandPanel::pressed);
        ASSERT_EQ(click(field), 0);
        ASSERT_TRUE(spinUntil([&] { return field->hasActiveFocus() && islandActive(); }, loadedMachineMs))
            << "the field did not take the keyboard: the press " << (pressed.isEmpty() ? "missed" : "reached")
            << " the island, focus on " << focused().toStdString() << ", the island "
            << (ewmh().activeWindow() == quint32(panel().winId()) ? "has" : "has not") << " the keyboard ("
            << (panel().isActive() ? "active" : "not active") << ", " << (panel().acceptsFocus() ? "takes" : "refuses")
            << " it), " << (settings.islandExpanded() ? "open" : "closed");
        ASSERT_EQ(type(QStringLiteral("ab")), 0);
        ASSERT_TRUE(
            spinUntil([&] { return field->property("text").toString() == QLatin1String("ab"); }, loadedMachineMs));

        ASSERT_EQ(key(QStringLiteral("Tab")), 0);
        QQuickItem *trigger = nullptr;
        ASSERT_TRUE(spinUntil(
            [&] {
                trigger = panel().activeFocusItem();
                return trigger && trigger->objectName() == QLatin1String(p.nextButton) && islandActive();
            },
            loadedMachineMs))
            << "Tab left the island: " << focused().toStdString() << ", the window behind "
            << (behindActive() ? "is active" : "is not active");
        // What the island makes of it once the focus change has gone round.
        drainEvents();
        ASSERT_TRUE(panel().acceptsFocus()) << "the island let the keyboard go on Tab";
        const QQuickItem *ring = findItem(trigger, QStringLiteral("tlBorderlessMenuFocusRing"));
        EXPECT_TRUE(ring && ring->isVisible()) << "the button does not show that it has the keyboard";

        // Space opens the menu; ↓ Return picks its first entry and gives the button the keyboard back.
        ASSERT_EQ(key(QStringLiteral("space")), 0);
        ASSERT_TRUE(spinUntil([&] { return shownPopup() && shownPopup()->hasActiveFocus(); }, loadedMachineMs))
            << "Space did not open the menu: " << focused().toStdString();
        ASSERT_EQ(key(QStringLiteral("Down")), 0);
        ASSERT_EQ(key(QStringLiteral("Return")), 0);
        ASSERT_TRUE(
            spinUntil([&] { return !shownPopup() && trigger->hasActiveFocus() && islandActive(); }, loadedMachineMs))
            << "after the pick: " << focused().toStdString();

        // Return and ↓ open it too; Escape then closes the menu alone.
        for (const char *opening : {"Return", "Down"}) {
            ASSERT_EQ(key(QString::fromLatin1(opening)), 0);
            ASSERT_TRUE(spinUntil([&] { return shownPopup() && shownPopup()->hasActiveFocus(); }, loadedMachineMs))
                << opening << " did not open the menu: " << focused().toStdString();
            ASSERT_EQ(key(QStringLiteral("Escape")), 0);
            ASSERT_TRUE(spinUntil([&] { return !shownPopup() && trigger->hasActiveFocus() && islandActive(); },
                                  loadedMachineMs))
                << "after Escape: " << focused().toStdString();
            EXPECT_TRUE(settings.islandExpanded());
        }

        // The pointer opens the menu; its button pressed again closes it, for good.
        ASSERT_EQ(click(trigger), 0);
        ASSERT_TRUE(spinUntil([&] { return shownPopup() != nullptr; }, loadedMachineMs));
        ASSERT_EQ(click(trigger), 0);
        ASSERT_TRUE(spinUntil([&] { return !shownPopup() && trigger->hasActiveFocus(); }, loadedMachineMs))
            << "the button did not close its menu";
        ASSERT_EQ(key(QStringLiteral("shift+Tab")), 0);
        ASSERT_TRUE(spinUntil([&] { return field->hasActiveFocus() && islandActive(); }, loadedMachineMs))
            << "Shift+Tab did not reach the field: " << focused().toStdString();
        // Typed after all that, the key lands in the field, so none before reached the window behind.
        ASSERT_EQ(type(QStringLiteral("c")), 0);
        EXPECT_TRUE(
            spinUntil([&] { return field->property("text").toString() == QLatin1String("abc"); }, loadedMachineMs))
            << field->property("text").toString().toStdString();
        EXPECT_TRUE(settings.islandExpanded());

        ASSERT_EQ(key(QStringLiteral("Escape")), 0);
        EXPECT_TRUE(spinUntil([&] { return !settings.islandExpanded() && behindActive(); }, loadedMachineMs))
            << "Escape did not close the island and hand the keyboard back";
    }
}

// In click mode the pointer never closes the open island: a click into it (on a
// tab, on a blank spot, on a card's chip) gives it the keyboard, so that Escape
// closes it (an open popover first) and the keyboard goes back to the window
// behind. Opening the island takes no keyboard; in hover mode no click does.
TEST_F(IslandKeyboardOnX, InClickModeAClickIntoTheOpenIslandLetsEscapeCloseIt)
{
    ASSERT_NO_FATAL_FAILURE(start({IslandModuleID::calendarWeather}, QStringLiteral("click")));
    const auto blankBelowTheCards = [this] {
        const QRect island = controller->islandFrame();
        return QPoint(island.center().x() - panel().x(), island.bottom() - panel().y() - 12);
    };
    const struct {
        const char *what;
        std::function<int()> click;
        const char *popover; // opened by the click, closed by the first Escape
    } rows[] = {
        {"a tab", [this] { return click(item(QStringLiteral("islandFirstTab"))); }, nullptr},
        {"a blank spot", [&] { return clickAt(blankBelowTheCards()); }, nullptr},
        {"the sign's chip", [this] { return click(item(QStringLiteral("calendarZodiacChip"))); },
         "calendarZodiacPanel"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_TRUE(openOn(IslandPanelMode::home, QStringLiteral("calendarZodiacChip")));
        ASSERT_TRUE(behindActive()) << "opening the island took the keyboard";
        ASSERT_EQ(r.click(), 0);
        ASSERT_TRUE(spinUntil([&] { return islandActive(); }, loadedMachineMs))
            << "the click did not give the island the keyboard";
        EXPECT_TRUE(settings.islandExpanded());
        if (r.popover) {
            ASSERT_TRUE(spinUntil([&] { return shownPopup() != nullptr; }, loadedMachineMs))
                << "no popover; the card asks for one: " << asksForZodiac() << ", focus on " << focused().toStdString();
            ASSERT_EQ(shownPopup()->parent()->objectName(), QLatin1String(r.popover));
            ASSERT_EQ(key(QStringLiteral("Escape")), 0);
            ASSERT_TRUE(spinUntil([&] { return shownPopup() == nullptr; }, loadedMachineMs))
                << "Escape left the popover open";
            EXPECT_TRUE(settings.islandExpanded()) << "Escape closed the island with its popover";
            EXPECT_TRUE(islandActive());
        }
        ASSERT_EQ(key(QStringLiteral("Escape")), 0);
        EXPECT_TRUE(spinUntil([&] { return !settings.islandExpanded() && behindActive(); }, loadedMachineMs))
            << "Escape did not close the island and hand the keyboard back";
    }

    // Hover mode: the pointer leaving closes the island; a click into it keeps the keyboard where it was.
    settings.setExpandMode(QStringLiteral("hover"));
    ASSERT_TRUE(openOn(IslandPanelMode::home, QStringLiteral("calendarZodiacChip")));
    QSignalSpy pressed(&panel(), &IslandPanel::pressed);
    ASSERT_EQ(clickAt(blankBelowTheCards()), 0);
    ASSERT_TRUE(spinUntil([&] { return !pressed.isEmpty(); }, loadedMachineMs));
    drainEvents();
    EXPECT_TRUE(behindActive()) << "a click into the island took the keyboard in hover mode";
}

TEST(IslandKeyboardUnderX, OnARealXServer)
{
    expectTestsPassOnPrivateX(QStringLiteral("IslandKeyboardOnX.*"));
}

} // namespace
