#include "App/MainWindowHost.h"
#include "DynamicIsland/IslandExpandedViewModel.h"
#include "Stores/AppState.h"
#include "Theme/TLControls.h"
#include "support/EventLoop.h"
#include "support/ManualClock.h"
#include "support/QuickItems.h"
#include "support/QuietAppState.h"
#include "support/TempPreferences.h"
#include "support/XvfbSession.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QSGNode>
#include <QSGRendererInterface>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>

#include <malloc.h>

#include <gtest/gtest.h>

namespace {

// A scene-graph node that counts the ones alive, and an item drawn with one.
struct CountedNode : QSGNode {
    CountedNode() { ++alive; }
    ~CountedNode() override { --alive; }
    CountedNode(const CountedNode &) = delete;
    CountedNode &operator=(const CountedNode &) = delete;
    static inline int alive = 0;
};
class CountedNodeItem : public QQuickItem {
public:
    explicit CountedNodeItem(QQuickItem *parent) : QQuickItem(parent)
    {
        setFlag(ItemHasContents);
        setSize(QSizeF(10, 10));
    }

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override { return old ? old : new CountedNode; }
};

struct MainWindowFixture {
    TempPreferences preferences;
    ManualClock clock;
    std::unique_ptr<AppState> appState = makeQuietAppState(*preferences, clock);
    QQmlEngine engine;
    MainWindowHost host{engine, *appState};

    QQuickItem *find(const QString &name) const { return findItem(host.rootObject(), name); }
    QQuickItem *entry(SidebarItem item) const { return find(QStringLiteral("sidebar-") + rawValue(item)); }
    // The middle of an entry, in the window.
    QPoint entryCentre(SidebarItem item) const
    {
        const QQuickItem *e = entry(item);
        return e->mapToScene(QPointF(e->width() / 2, e->height() / 2)).toPoint();
    }
    QQuickItem *pageItem() const { return find(QStringLiteral("page"))->property("item").value<QQuickItem *>(); }
    // The title the shown page draws, empty when no page is loaded.
    QString pageTitle() const
    {
        QQuickItem *page = pageItem();
        const QQuickItem *title = page ? findItem(page, QStringLiteral("pageTitle")) : nullptr;
        return title ? title->property("text").toString() : QString();
    }
    // Whether the page shown is `item`'s: a built page names itself, one still to
    // be built shows the entry's title.
    bool shows(SidebarItem item) const
    {
        static const QHash<SidebarItem, QString> builtPages{{SidebarItem::home, QStringLiteral("homePage")},
                                                            {SidebarItem::about, QStringLiteral("aboutPage")},
                                                            {SidebarItem::todo, QStringLiteral("todoPage")}};
        const QQuickItem *page = pageItem();
        if (!page)
            return false;
        if (builtPages.contains(item))
            return page->objectName() == builtPages.value(item);
        return pageTitle() == title(item);
    }
};

TEST(MainWindowHost, OpensAsTheDecoratedCorvaneWindowAndReopensAfterClose)
{
    MainWindowFixture f;
    f.host.showPage(SidebarItem::settings);
    QQuickWindow *window = f.host.window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(f.host.errors().isEmpty());
    EXPECT_TRUE(window->isVisible());
    // Its 1100 x 760, and its minimum of 1000 x 700, give way to a smaller screen
    // (the offscreen one is 800 wide).
    const QRect area = window->screen()->availableGeometry();
    const QSize room = area.size().shrunkBy(QMargins(1, 28, 1, 1));
    ASSERT_LT(room.width(), 1000);
    EXPECT_EQ(window->size(), QSize(1100, 760).boundedTo(room));
    EXPECT_EQ(window->minimumSize(), QSize(1000, 700).boundedTo(room));
    EXPECT_EQ(window->title(), QStringLiteral("Corvane"));
    EXPECT_FALSE(window->flags().testFlag(Qt::FramelessWindowHint));
    // The brand mark at every size a window manager asks for: a dark square
    // with the accent pill across its middle.
    const QIcon icon = window->icon();
    ASSERT_FALSE(icon.isNull());
    for (int side : BrandAppIcon::windowIconSizes) {
        SCOPED_TRACE(side);
        EXPECT_TRUE(icon.availableSizes().contains(QSize(side, side)));
        const QImage image = icon.pixmap(QSize(side, side)).toImage();
        ASSERT_EQ(image.size(), QSize(side, side));
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << "rounded corner";
        const QColor edge = image.pixelColor(side / 2, side / 8);
        const QColor middle = image.pixelColor(side / 2, side / 2);
        EXPECT_EQ(edge.alpha(), 255);
        EXPECT_LT(edge.lightness(), 40) << "dark square";
        EXPECT_GT(middle.saturation(), 128) << "accent pill";
    }
    EXPECT_EQ(f.pageTitle(), QStringLiteral("通用设置"));

    window->close();
    drainEvents();
    ASSERT_FALSE(window->isVisible());
    f.host.show();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(f.pageTitle(), QStringLiteral("通用设置"));
}

// A window closed or minimised for ten seconds drops its content (what it held
// goes back to the system); shown again, it is built afresh on the same page.
// Restored sooner, it keeps the page it had. A closed window goes with its
// content and is made again where it was; a minimised one stays for the task bar.
TEST(MainWindowHost, GivesItsContentBackWhileClosedOrMinimised)
{
    MainWindowFixture f;
    f.host.showPage(SidebarItem::about);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.host.window()));
    const QQuickItem *first = f.pageItem();
    ASSERT_TRUE(f.shows(SidebarItem::about));

    f.host.window()->showMinimized();
    drainEvents();
    f.clock.advanceSeconds(9);
    f.host.window()->showNormal();
    drainEvents();
    EXPECT_EQ(f.pageItem(), first) << "restored within the delay";
    f.clock.advanceSeconds(2);
    EXPECT_NE(f.host.rootObject(), nullptr);

    for (const bool minimise : {true, false}) {
        SCOPED_TRACE(minimise ? "minimised" : "closed");
        const QPointer<QQuickWindow> window = f.host.window();
        const QRect where = window->geometry();
        // The pages have a QML engine of their own, which goes with them: the
        // types, compiled pages and script heap of every page visited go too.
        const QPointer<QQmlEngine> pagesEngine = qmlEngine(f.host.rootObject());
        ASSERT_TRUE(pagesEngine);
        if (minimise)
            window->showMinimized();
        else
            window->close();
        drainEvents();
        f.clock.advanceSeconds(10);
        EXPECT_EQ(f.host.rootObject(), nullptr);
        EXPECT_TRUE(pagesEngine.isNull());
        EXPECT_EQ(window.isNull(), !minimise);
        f.host.show();
        f.host.window()->showNormal();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.host.window()));
        ASSERT_NE(f.host.rootObject(), nullptr);
        EXPECT_TRUE(f.host.errors().isEmpty());
        EXPECT_TRUE(f.shows(SidebarItem::about));
        EXPECT_EQ(f.host.window()->geometry(), where);
        EXPECT_EQ(f.host.window()->title(), QStringLiteral("Corvane"));
        // The new window's page follows its size.
        f.host.window()->resize(f.host.window()->size() + QSize(0, 10));
        drainEvents();
        EXPECT_EQ(f.host.rootObject()->size(), QSizeF(f.host.window()->size()));
    }
    // Minimised until its content went, then closed from the task bar: it goes too.
    f.host.window()->showMinimized();
    drainEvents();
    f.clock.advanceSeconds(10);
    const QPointer<QQuickWindow> minimised = f.host.window();
    minimised->close();
    drainEvents();
    f.clock.advanceSeconds(10);
    EXPECT_TRUE(minimised.isNull());
}

// What the dropped content drew with goes too, though the window does not draw
// again while it is off the screen: on the software renderer each painted item
// keeps the image it drew into in its node (18 MB after five pages were visited).
TEST(MainWindowHost, LetsGoOfWhatTheDroppedContentDrewWithWhileOffTheScreen)
{
    MainWindowFixture f;
    f.host.showPage(SidebarItem::about);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.host.window()));
    if (f.host.window()->rendererInterface()->graphicsApi() != QSGRendererInterface::Software)
        GTEST_SKIP() << "the scene graph here is not the software renderer";
    for (const bool minimise : {true, false}) {
        SCOPED_TRACE(minimise ? "minimised" : "closed");
        QQuickWindow &window = *f.host.window();
        new CountedNodeItem(qobject_cast<QQuickItem *>(f.host.rootObject()));
        window.update();
        ASSERT_TRUE(spinUntil([] { return CountedNode::alive == 1; }));
        if (minimise)
            window.showMinimized();
        else
            window.close();
        drainEvents();
        f.clock.advanceSeconds(10);
        ASSERT_EQ(f.host.rootObject(), nullptr);
        EXPECT_EQ(CountedNode::alive, 0);
        f.host.show();
        f.host.window()->showNormal();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.host.window()));
    }
}

// Each of the nine entries shows its own page, built afresh and faded in, with
// exactly its own entry selected; clicking the entry already selected keeps the
// page it shows.
// Preferences set aside at the start: a banner above the page names where the
// file as it was lies, wrapped within the page, and 知道了 puts it away.
TEST(MainWindowHost, ABannerTellsOfPreferencesSetAsideUntilPutAway)
{
    QTemporaryDir dir;
    {
        QFile file(QDir(dir.path()).filePath(QStringLiteral("preferences.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"version":1,"values":{"tulnar.quickNote":{"int":"notanumber"}}})");
    }
    PreferencesDomain preferences(dir.path());
    ManualClock clock;
    auto appState = makeQuietAppState(preferences, clock);
    QQmlEngine engine;
    MainWindowHost host{engine, *appState};
    host.show();
    QQuickWindow &window = *host.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QQuickItem *banner = findItem(host.rootObject(), QStringLiteral("preferencesSetAsideBanner"));
    QQuickItem *text = findItem(host.rootObject(), QStringLiteral("preferencesSetAsideText"));
    QQuickItem *done = findItem(host.rootObject(), QStringLiteral("preferencesSetAsideDone"));
    QQuickItem *page = findItem(host.rootObject(), QStringLiteral("page"));
    ASSERT_TRUE(banner && text && done && page);
    ASSERT_TRUE(banner->isVisible());
    EXPECT_TRUE(text->property("text").toString().contains(preferences.quarantinedFile()));
    // Wrapped inside the banner, beside 知道了; the page starts below it.
    EXPECT_GT(text->height(), 20);
    EXPECT_LE(text->y() + text->height(), banner->height());
    EXPECT_LE(text->x() + text->width(), done->x());
    EXPECT_LE(banner->x() + banner->width(), window.width());
    EXPECT_GE(page->y(), banner->y() + banner->height());

    const QPoint centre = done->mapToScene(QPointF(done->width() / 2, done->height() / 2)).toPoint();
    QTest::mouseClick(&window, Qt::LeftButton, {}, centre);
    EXPECT_TRUE(spinUntil([&] { return !banner->isVisible(); }));
    EXPECT_EQ(page->y(), 0);
    EXPECT_TRUE(appState->preferencesSetAsideNotice().isEmpty());
}

TEST(MainWindowHost, ClickingEachSidebarEntryShowsItsPage)
{
    MainWindowFixture f;
    f.host.show();
    QQuickWindow &window = *f.host.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(f.shows(SidebarItem::home));
    QQuickItem *loader = f.find(QStringLiteral("page"));

    const QQuickItem *previous = f.pageItem();
    // From the bottom up, so every click is a change (home is selected at start).
    const QList<SidebarItem> items = allCases<SidebarItem>();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const SidebarItem item = *it;
        SCOPED_TRACE(rawValue(item).toStdString());
        ASSERT_NE(f.entry(item), nullptr);
        EXPECT_EQ(f.entry(item)->width(), 44);
        const QPoint centre = f.entryCentre(item);
        ASSERT_LT(centre.x(), 78) << "inside the sidebar";
        // The spring runs under reduce motion too: the page starts transparent.
        // (Seen through the changes: on a loaded machine the whole fade can pass
        // inside the click's own event processing.)
        qreal faintest = loader->opacity();
        const QMetaObject::Connection watch = QObject::connect(
            loader, &QQuickItem::opacityChanged, [&] { faintest = std::min(faintest, loader->opacity()); });
        QTest::mouseClick(&window, Qt::LeftButton, {}, centre);
        QObject::disconnect(watch);
        EXPECT_LT(faintest, 1.0);
        // Off the entry, and its tooltip gone: a page that takes longer than the
        // tooltip delay to build leaves the tooltip over the entry above.
        QTest::mouseMove(&window, QPoint(600, 400));
        ASSERT_TRUE(spinUntil([&] {
            for (QQuickItem *child : window.contentItem()->childItems())
                if (child->inherits("QQuickOverlay"))
                    for (const QQuickItem *popup : child->childItems())
                        if (popup->isVisible())
                            return false;
            return true;
        }));
        drainEvents();
        EXPECT_EQ(f.appState->selectedSidebar(), item);
        EXPECT_TRUE(f.shows(item));
        EXPECT_NE(f.pageItem(), previous) << "a new page on every switch";
        previous = f.pageItem();
        int selected = 0;
        for (SidebarItem other : items)
            selected += f.entry(other)->property("selected").toBool();
        EXPECT_EQ(selected, 1);
        EXPECT_TRUE(f.entry(item)->property("selected").toBool());
    }

    QTest::mouseClick(&window, Qt::LeftButton, {}, f.entryCentre(SidebarItem::home));
    drainEvents();
    EXPECT_EQ(f.pageItem(), previous);

    // A change from outside the window shows at once: no animation of the root's own.
    f.appState->navigate(SidebarItem::about);
    EXPECT_DOUBLE_EQ(loader->opacity(), 1.0);
    EXPECT_TRUE(f.shows(SidebarItem::about));
}

// The keyboard alone: Tab reaches the sidebar at its selected entry, which shows a
// ring and its name; ↓ and ↑ move between the entries, Return, Enter and Space show
// the page, and the next Tab goes on into the page.
TEST(MainWindowHost, TheSidebarIsReachedAndUsedByTheKeyboard)
{
    MainWindowFixture f;
    f.host.show();
    QQuickWindow &window = *f.host.window();
    window.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(f.shows(SidebarItem::home));
    const QList<SidebarItem> items = allCases<SidebarItem>();
    auto focused = [&]() -> std::optional<SidebarItem> {
        for (SidebarItem item : items)
            if (f.entry(item)->hasActiveFocus())
                return item;
        return std::nullopt;
    };

    QTest::keyClick(&window, Qt::Key_Tab);
    ASSERT_EQ(focused(), items.first());
    const QQuickItem *ring = findItem(f.entry(items.first()), QStringLiteral("sidebarFocusRing"));
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->isVisible());
    QTest::keyClick(&window, Qt::Key_Up);
    EXPECT_EQ(focused(), items.first()) << "the first entry stays";

    auto press = [&](Qt::Key key, int times) {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(&window, key);
    };
    struct Step {
        Qt::Key move;
        int times;
        int landsOn;
        Qt::Key choose;
    };
    const int last = int(items.size()) - 1;
    // Down twice; up once; down past the last entry.
    for (const Step &step : {Step{Qt::Key_Down, 2, 2, Qt::Key_Return}, Step{Qt::Key_Up, 1, 1, Qt::Key_Space},
                             Step{Qt::Key_Down, last + 1, last, Qt::Key_Enter}}) {
        SCOPED_TRACE(step.landsOn);
        press(step.move, step.times);
        ASSERT_EQ(focused(), items.at(step.landsOn));
        EXPECT_FALSE(ring->isVisible()) << "the ring goes with the keyboard";
        QTest::keyClick(&window, step.choose);
        EXPECT_TRUE(spinUntil([&] { return f.appState->selectedSidebar() == items.at(step.landsOn); }));
        EXPECT_TRUE(spinUntil([&] { return f.shows(items.at(step.landsOn)); }));
    }

    // On the todo page, Tab goes from the sidebar into the page's controls, and Shift+Tab
    // comes back to the selected entry.
    press(Qt::Key_Up, last - 2);
    ASSERT_EQ(focused(), SidebarItem::todo);
    QTest::keyClick(&window, Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return f.shows(SidebarItem::todo); }));
    QTest::keyClick(&window, Qt::Key_Tab);
    EXPECT_EQ(focused(), std::nullopt);
    EXPECT_TRUE(window.activeFocusItem() && f.pageItem()->isAncestorOf(window.activeFocusItem()));
    QTest::keyClick(&window, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), SidebarItem::todo);
}

// The keyboard alone on a page: Tab stops at every switch, button, picker and
// slider of the page in turn (the settings page, whose controls run past the
// window's height, and the home page), each shows its ring and comes into view;
// Space, Return and Enter use a switch or button, the arrows a picker or slider.
TEST(MainWindowHost, EverySwitchButtonPickerAndSliderOfAPageIsReachedAndUsedByTheKeyboard)
{
    MainWindowFixture f;
    f.host.showPage(SidebarItem::settings);
    QQuickWindow &window = *f.host.window();
    window.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const QRectF inWindow(0, 0, window.width(), window.height());

    // Every control that can have the keyboard and shows: it bears a focus ring.
    const auto controls = [&f] {
        QList<QQuickItem *> out;
        for (QQuickItem *ring : findItems(f.pageItem(), QStringLiteral("focusRing"))) {
            auto *control = ring->property("owner").value<QQuickItem *>();
            if (control && control->isVisible() && control->isEnabled() && control->activeFocusOnTab())
                out << control;
        }
        return out;
    };
    // Tabs once round the window; what had the keyboard inside the page, in order.
    const auto tabRound = [&] {
        QList<QQuickItem *> reached;
        for (int i = 0; i < 400; ++i) {
            QTest::keyClick(&window, Qt::Key_Tab);
            QQuickItem *focus = window.activeFocusItem();
            if (!focus || reached.contains(focus))
                break;
            if (!f.pageItem()->isAncestorOf(focus))
                continue;
            reached << focus;
            const QRectF box = focus->mapRectToScene(QRectF(0, 0, focus->width(), focus->height()));
            EXPECT_TRUE(inWindow.contains(box)) << focus->objectName().toStdString() << " at " << box.y();
            for (QQuickItem *ring : findItems(f.pageItem(), QStringLiteral("focusRing"))) {
                if (ring->property("owner").value<QQuickItem *>() == focus) {
                    EXPECT_TRUE(ring->isVisible()) << focus->objectName().toStdString();
                }
            }
        }
        return reached;
    };

    // Tabs on until `wanted` has the keyboard.
    const auto tabTo = [&](const std::function<bool(QQuickItem *)> &wanted) -> QQuickItem * {
        for (int i = 0; i < 400; ++i) {
            QTest::keyClick(&window, Qt::Key_Tab);
            QQuickItem *focus = window.activeFocusItem();
            if (focus && wanted(focus))
                return focus;
        }
        return nullptr;
    };

    for (const SidebarItemRow &row : kSidebarItemRows) {
        const SidebarItem page = row.value;
        SCOPED_TRACE(row.raw);
        f.host.showPage(page);
        ASSERT_TRUE(spinUntil([&] { return f.shows(page); }));
        drainEvents();
        const QList<QQuickItem *> all = controls();
        ASSERT_FALSE(all.isEmpty());
        const QList<QQuickItem *> reached = tabRound();
        for (QQuickItem *control : all)
            EXPECT_TRUE(reached.contains(control)) << control->objectName().toStdString() << " was never reached";
    }

    // On the settings page, a switch reached by Tab turns with Space and back with Return.
    f.host.showPage(SidebarItem::settings);
    ASSERT_TRUE(spinUntil([&] { return f.shows(SidebarItem::settings); }));
    drainEvents();
    const auto named = [](const char *name) {
        return [name](QQuickItem *item) { return item->objectName() == QLatin1String(name); };
    };
    QQuickItem *toggle = tabTo(named("toggleSwitch"));
    ASSERT_NE(toggle, nullptr);
    const bool wasOn = toggle->property("isOn").toBool();
    QTest::keyClick(&window, Qt::Key_Space);
    EXPECT_TRUE(spinUntil([&] { return toggle->property("isOn").toBool() != wasOn; }));
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_TRUE(spinUntil([&] { return toggle->property("isOn").toBool() == wasOn; }));

    // The segmented picker before it takes ← and →; a slider takes →, ← and End.
    f.host.showPage(SidebarItem::home);
    ASSERT_TRUE(spinUntil([&] { return f.shows(SidebarItem::home); }));
    f.host.showPage(SidebarItem::settings);
    ASSERT_TRUE(spinUntil([&] { return f.shows(SidebarItem::settings); }));
    drainEvents();
    QQuickItem *picker = tabTo([](QQuickItem *item) { return item->property("selectedIndex").isValid(); });
    ASSERT_NE(picker, nullptr);
    const int picked = picker->property("selectedIndex").toInt();
    const Qt::Key away = picked > 0 ? Qt::Key_Left : Qt::Key_Right;
    QTest::keyClick(&window, away);
    EXPECT_TRUE(spinUntil([&] { return picker->property("selectedIndex").toInt() != picked; }));
    QTest::keyClick(&window, away == Qt::Key_Left ? Qt::Key_Right : Qt::Key_Left);
    EXPECT_TRUE(spinUntil([&] { return picker->property("selectedIndex").toInt() == picked; }));

    QQuickItem *slider = tabTo([](QQuickItem *item) { return item->property("knobSize").isValid(); });
    ASSERT_NE(slider, nullptr);
    const double from = slider->property("from").toDouble();
    const double to = slider->property("to").toDouble();
    QTest::keyClick(&window, Qt::Key_End);
    EXPECT_TRUE(spinUntil([&] { return qFuzzyCompare(slider->property("value").toDouble(), to); }));
    QTest::keyClick(&window, Qt::Key_Left);
    EXPECT_TRUE(spinUntil([&] { return slider->property("value").toDouble() < to; }));
    EXPECT_GT(slider->property("value").toDouble(), from);

    // On the home page, a module's on/off button reached by Tab switches its module with Enter.
    f.host.showPage(SidebarItem::home);
    ASSERT_TRUE(spinUntil([&] { return f.shows(SidebarItem::home); }));
    drainEvents();
    QQuickItem *moduleButton = tabTo(named("switch"));
    ASSERT_NE(moduleButton, nullptr);
    const QStringList before = f.appState->settings().enabledModuleNames();
    QTest::keyClick(&window, Qt::Key_Enter);
    EXPECT_TRUE(spinUntil([&] { return f.appState->settings().enabledModuleNames() != before; }));
}

// The window as a window manager sees it, and the sidebar clicked through the X
// server: runs in a child of this program on a private Xvfb display with openbox.
TEST(MainWindowOnX, MapsAsTheDecoratedCorvaneWindowAndEveryEntryShowsItsPage)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on a private X server, started by MainWindowHost.WorksOnARealDesktop";
    MainWindowFixture f;
    f.host.show();
    QQuickWindow &window = *f.host.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QString id = QString::number(window.winId());
    const auto run = [](const QString &program, const QStringList &args) {
        QProcess p;
        p.start(program, args);
        p.waitForFinished(10'000);
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    // openbox has framed it once it publishes the frame's extents.
    QString props;
    ASSERT_TRUE(spinUntil(
        [&] {
            props = run(QStringLiteral("xprop"), {QStringLiteral("-id"), id});
            return props.contains(QLatin1String("_NET_FRAME_EXTENTS"));
        },
        10'000));
    EXPECT_TRUE(props.contains(QLatin1String("WM_NAME(UTF8_STRING) = \"Corvane\"")) ||
                props.contains(QLatin1String("WM_NAME(STRING) = \"Corvane\"")))
        << props.toStdString();
    EXPECT_TRUE(props.contains(QLatin1String("program specified minimum size: 1000 by 700"))) << props.toStdString();
    const QRegularExpression extents(
        QStringLiteral("_NET_FRAME_EXTENTS\\(CARDINAL\\) = (\\d+), (\\d+), (\\d+), (\\d+)"));
    const QRegularExpressionMatch m = extents.match(props);
    ASSERT_TRUE(m.hasMatch()) << props.toStdString();
    EXPECT_GT(m.captured(3).toInt(), 0) << "a title bar";
    const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
    EXPECT_TRUE(info.contains(QLatin1String("Width: 1100"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QLatin1String("Height: 760"))) << info.toStdString();

    const QList<SidebarItem> items = allCases<SidebarItem>();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const SidebarItem item = *it;
        SCOPED_TRACE(rawValue(item).toStdString());
        ASSERT_NE(f.entry(item), nullptr);
        const QPoint at = window.mapToGlobal(f.entryCentre(item));
        run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                        QStringLiteral("click"), QStringLiteral("1")});
        EXPECT_TRUE(spinUntil([&] { return f.appState->selectedSidebar() == item && f.shows(item); }, 5000));
    }

    // Moved, closed by the window manager and let go: the window made again opens
    // where the user left it, framed as before.
    const QRect moved(QPoint(60, 90), window.size());
    window.setPosition(moved.topLeft());
    ASSERT_TRUE(spinUntil([&] { return window.position() == moved.topLeft(); }, 5000));
    run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), id,
                                    QStringLiteral("key"), QStringLiteral("alt+F4")});
    ASSERT_TRUE(spinUntil([&] { return !window.isVisible(); }, 5000));
    const QPointer<QQuickWindow> closed = &window;
    f.clock.advanceSeconds(10);
    ASSERT_TRUE(closed.isNull());
    f.host.show();
    QQuickWindow &again = *f.host.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    drainEvents();
    EXPECT_EQ(again.geometry(), moved);
    const QString againInfo = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(again.winId())});
    EXPECT_TRUE(againInfo.contains(QLatin1String("Absolute upper-left X:  60"))) << againInfo.toStdString();
    EXPECT_TRUE(againInfo.contains(QLatin1String("Absolute upper-left Y:  90"))) << againInfo.toStdString();
    EXPECT_TRUE(f.shows(SidebarItem::home));
}

// Closed, the window goes after a while and is made again at the next show; on
// X it hands its icon to the server. Eight windows made again leave the heap in
// use where it was after the second: what each one took is given back.
TEST(MainWindowOnX, WindowsMadeAgainLeaveTheHeapAsItWas)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on a private X server, started by MainWindowHost.WorksOnARealDesktop";
    MainWindowFixture f;
    const auto showAndLetGo = [&f] {
        f.host.show();
        const QPointer<QQuickWindow> window = f.host.window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        window->close();
        drainEvents();
        f.clock.advanceSeconds(10);
        ASSERT_TRUE(window.isNull());
        f.clock.advanceSeconds(3);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        drainEvents();
    };
    for (int i = 0; i < 2; ++i)
        ASSERT_NO_FATAL_FAILURE(showAndLetGo());
    const size_t before = mallinfo2().uordblks;
    for (int i = 0; i < 8; ++i)
        ASSERT_NO_FATAL_FAILURE(showAndLetGo());
    const size_t after = mallinfo2().uordblks;
    // Each window's icon alone is 350 KB of pixmaps.
    EXPECT_LT(after, before + 1024 * 1024) << "from " << before << " to " << after << " bytes in use";
}

TEST(MainWindowHost, WorksOnARealDesktop)
{
    expectTestsPassOnPrivateX(QStringLiteral("MainWindowOnX.*"));
}

// The island's gear, the tray's first entry and a second start (both of which
// only show the window) all land on AppState's page, open or closed.
TEST(MainWindowHost, IslandGearAndReopeningLandOnTheSelectedPage)
{
    MainWindowFixture f;
    IslandExpandedViewModel gear(*f.appState, f.appState->pomodoro());
    gear.showMainWindowPage = [&f](SidebarItem page) { f.host.showPage(page); };
    gear.openSettings();
    ASSERT_NE(f.host.window(), nullptr);
    EXPECT_TRUE(f.host.window()->isVisible());
    EXPECT_EQ(f.pageTitle(), QStringLiteral("通用设置"));

    // Changed from outside the window: the page follows without a click.
    f.appState->navigate(SidebarItem::todo);
    drainEvents();
    EXPECT_TRUE(f.shows(SidebarItem::todo));

    f.host.window()->close();
    drainEvents();
    f.appState->navigate(SidebarItem::about);
    f.host.show();
    EXPECT_TRUE(f.host.window()->isVisible());
    EXPECT_TRUE(f.shows(SidebarItem::about));
}

} // namespace
