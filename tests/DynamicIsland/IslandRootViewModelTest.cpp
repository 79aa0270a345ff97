#include "DynamicIsland/IslandRootViewModel.h"

#include "DynamicIsland/IslandDragOut.h"

#include "support/EventLoop.h"
#include "support/TestAppSettings.h"

#include <QCursor>
#include <QDrag>
#include <QMimeData>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Real settings and app state on temporary preferences; time moves only when told.
class IslandHover : public ::testing::Test {
protected:
    TestAppSettings store;
    ManualClock &clock = store.clock;
    AppSettings &settings = store.settings;
    AppState app{settings};
    IslandRootViewModel root{app, clock};
    // Records the events that open or close the island; animates only when asked
    // to, and then leaves a collapse in flight.
    struct RecordingDriver : IslandMorphDriver {
        QList<IslandExpandEvent::Kind> sent;
        bool animate = false;
        bool animatesMorph(const IslandExpandEvent &e, bool) override
        {
            sent.append(e.kind);
            return animate;
        }
        void startCollapseMorph() override {}
    } driver;
    QList<IslandExpandEvent::Kind> &sent = driver.sent;

    void SetUp() override { app.setMorphDriver(&driver); }
    void advance(std::chrono::milliseconds ms)
    {
        clock.advance(ms);
        drainEvents();
    }
};

TEST_F(IslandHover, EnterExpandsAfterTheHoverDelayWithAFloorOf40ms)
{
    struct Row {
        double setting;
        int opensAfterMs;
    };
    for (const Row &r : {Row{0.0, 40}, Row{0.01, 40}, Row{0.5, 500}, Row{0.08, 80}}) {
        SCOPED_TRACE(r.setting);
        settings.resetIslandToLaunchCompact();
        settings.setHoverDelay(r.setting);
        root.handleHover(true);
        EXPECT_TRUE(root.hoverPrimed());
        EXPECT_TRUE(app.islandExpandImminent());
        EXPECT_TRUE(root.shouldMountExpanded());
        advance(std::chrono::milliseconds(r.opensAfterMs - 1));
        EXPECT_FALSE(settings.islandExpanded());
        advance(1ms);
        EXPECT_TRUE(settings.islandExpanded());
        EXPECT_FALSE(root.hoverPrimed());
        EXPECT_FALSE(app.islandExpandImminent());
        root.handleHover(false);
        advance(2000ms);
        EXPECT_FALSE(settings.islandExpanded());
    }
}

TEST_F(IslandHover, OnlyTheLastOfABurstActsAndClickModeNeverOpens)
{
    root.handleHover(true);
    advance(30ms);
    root.handleHover(false);
    EXPECT_FALSE(app.islandExpandImminent());
    root.handleHover(true);
    advance(79ms);
    EXPECT_FALSE(settings.islandExpanded());
    advance(1ms);
    EXPECT_TRUE(settings.islandExpanded());

    settings.resetIslandToLaunchCompact();
    settings.setExpandMode(QStringLiteral("click"));
    sent.clear();
    root.handleHover(true);
    EXPECT_TRUE(root.hoverPrimed());
    EXPECT_TRUE(app.islandExpandImminent());
    advance(1000ms);
    root.handleHover(false);
    advance(1000ms);
    EXPECT_FALSE(settings.islandExpanded());
    EXPECT_TRUE(sent.isEmpty()); // hoverLeave on a collapsed island changes nothing
}

TEST_F(IslandHover, LeaveInsideTheGraceWindowIsRescheduledNotDropped)
{
    root.handleHover(true);
    advance(80ms); // expanded; leaves are ignored for 0.34 + 0.45 s
    ASSERT_TRUE(settings.islandExpanded());
    app.frameMorphStarted();
    advance(100ms);
    root.handleHover(false); // check due 0.32 + 0.34 s later, before the deadline
    app.frameMorphEnded(settings.islandExpanded());
    advance(660ms);
    EXPECT_TRUE(settings.islandExpanded()) << "before the grace deadline";
    advance(40ms);
    EXPECT_FALSE(settings.islandExpanded()) << "the check ran again at the deadline";
}

TEST_F(IslandHover, LeaveWaitsForAnimationAndTextEditingThenCollapses)
{
    settings.setIslandExpanded(true);
    app.frameMorphStarted();
    root.handleHover(true);
    EXPECT_FALSE(root.hoverPrimed());
    root.handleHover(false);
    advance(5000ms); // the animation outlasts every retry the old rule allowed
    EXPECT_TRUE(settings.islandExpanded());
    app.setIslandTextEditing(true);
    app.frameMorphEnded(settings.islandExpanded());
    advance(5000ms);
    EXPECT_TRUE(settings.islandExpanded()) << "an editing field keeps the island open";
    app.setIslandTextEditing(false);
    advance(319ms);
    EXPECT_TRUE(settings.islandExpanded());
    advance(1ms);
    EXPECT_FALSE(settings.islandExpanded());

    // The pointer coming back cancels a waiting leave for good.
    settings.setIslandExpanded(true);
    app.frameMorphStarted();
    root.handleHover(false);
    advance(1000ms);
    root.handleHover(true);
    app.frameMorphEnded(settings.islandExpanded());
    advance(5000ms);
    EXPECT_TRUE(settings.islandExpanded());
}

// A drag out of the island holds it open while the pointer is outside, carries
// the file, and lets go when it ends, dropped or cancelled: the leave that waited
// then collapses the island.
TEST_F(IslandHover, DragOutHoldsTheIslandOpenUntilTheDragEnds)
{
    const QUrl file = QUrl::fromLocalFile(QStringLiteral("/tmp/海边.jpg"));
    for (const Qt::DropAction ending : {Qt::CopyAction, Qt::IgnoreAction}) {
        SCOPED_TRACE(ending);
        settings.setIslandExpanded(true);
        root.handleHover(true);
        bool ran = false;
        IslandDragOut::begin(&app, nullptr, {file}, {}, {}, [&](QDrag &drag) {
            ran = true;
            EXPECT_EQ(drag.mimeData()->urls(), QList<QUrl>{file});
            EXPECT_TRUE(app.islandDraggingOut());
            root.handleHover(false); // the drag leaves the island
            advance(5000ms);
            EXPECT_TRUE(settings.islandExpanded()) << "collapsed under a running drag";
            return ending;
        });
        EXPECT_TRUE(app.islandDraggingOut()) << "held before the drag runs";
        drainEvents();
        ASSERT_TRUE(ran);
        EXPECT_FALSE(app.islandDraggingOut());
        advance(319ms);
        EXPECT_TRUE(settings.islandExpanded());
        advance(1ms);
        EXPECT_FALSE(settings.islandExpanded());
    }
    // Nothing to carry: no drag and no hold.
    IslandDragOut::begin(&app, nullptr, {}, {}, {}, [](QDrag &) {
        ADD_FAILURE() << "a drag ran with nothing to carry";
        return Qt::IgnoreAction;
    });
    EXPECT_FALSE(app.islandDraggingOut());
}

// The drag grabs the pointer, so the window it started in may never hear that
// the pointer left; a drag that ends elsewhere tells it, and its hover ends (the
// island's hover is what lets it collapse). One that ends inside leaves it be.
TEST_F(IslandHover, DragEndingOutsideItsWindowEndsTheWindowsHover)
{
    const QUrl file = QUrl::fromLocalFile(QStringLiteral("/tmp/海边.jpg"));
    struct Row {
        QPoint endsAt;
        bool stillHovered;
    };
    for (const Row &r : {Row{{650, 100}, true}, Row{{650, 400}, false}, Row{{50, 100}, false}}) {
        SCOPED_TRACE(testing::PrintToString(r.endsAt));
        QQuickView window;
        QQmlComponent component(window.engine());
        component.setData("import QtQuick\nItem { property alias hovered: h.hovered; HoverHandler { id: h } }", {});
        std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem *>(component.create()));
        ASSERT_TRUE(item) << qPrintable(component.errorString());
        item->setParentItem(window.contentItem());
        item->setSize(QSizeF(420, 256));
        window.setGeometry(546, 0, 420, 256);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QTest::mouseMove(&window, QPoint(80, 120));
        ASSERT_TRUE(item->property("hovered").toBool());
        IslandDragOut::begin(&app, &window, {file}, {}, {}, [&](QDrag &) {
            QCursor::setPos(r.endsAt);
            return Qt::CopyAction;
        });
        drainEvents();
        EXPECT_EQ(item->property("hovered").toBool(), r.stillHovered);
    }
}

TEST_F(IslandHover, PinnedIslandSurvivesLeaveAndCollapseMorphIgnoresLeaves)
{
    app.performIslandEvent(IslandExpandEvent::setPinned(true));
    root.handleHover(true);
    root.handleHover(false);
    advance(2000ms);
    EXPECT_TRUE(settings.islandExpanded());

    app.performIslandEvent(IslandExpandEvent::setPinned(false));
    driver.animate = true;
    app.performIslandEvent(IslandExpandEvent::clickToggle());
    ASSERT_TRUE(app.islandCollapseMorphing());
    sent.clear();
    EXPECT_TRUE(root.showsCompact());
    const quint64 before = root.hoverGeneration();
    root.handleHover(false);
    EXPECT_EQ(root.hoverGeneration(), before);
    advance(2000ms);
    EXPECT_TRUE(sent.isEmpty());
}

// The open view stays built for a while after the island closed; each close
// starts the wait anew, and only the latest close's wait takes it down.
TEST_F(IslandHover, TheOpenViewStaysBuiltForAWhileAfterEachClose)
{
    const auto hold = IslandRootViewModel::keepBuiltAfterClose;
    EXPECT_FALSE(root.shouldMountExpanded());
    app.performIslandEvent(IslandExpandEvent::clickToggle());
    app.performIslandEvent(IslandExpandEvent::clickToggle());
    ASSERT_FALSE(settings.islandExpanded());
    advance(hold - 1ms);
    EXPECT_TRUE(root.shouldMountExpanded());
    app.performIslandEvent(IslandExpandEvent::clickToggle());
    advance(hold);
    EXPECT_TRUE(root.shouldMountExpanded()) << "open: no wait runs";
    app.performIslandEvent(IslandExpandEvent::clickToggle());
    advance(hold - 1ms);
    EXPECT_TRUE(root.shouldMountExpanded()) << "the first close's wait is over, the second's is not";
    advance(1ms);
    EXPECT_FALSE(root.shouldMountExpanded());
}

} // namespace
