#include "Theme/TL.h"

#include "support/EventLoop.h"
#include "support/TestAppSettings.h"

#include <QCoreApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSGRendererInterface>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

QUrl themeFile(const char *name)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Corvane/Theme/%1.qml").arg(QLatin1String(name)));
}

// Every shared control loads and builds from QML; the segmented control reports
// the pressed value and draws no thumb for a selection no option bears.
TEST(SharedControlsQml, ControlsBuildAndTheSegmentedControlReportsItsChoice)
{
    TestAppSettings store;
    QQmlEngine engine;
    for (const char *name : {"TLCard", "TLSectionHeader", "TLSegmented", "TLToggleRow", "TLPrimaryButton",
                             "TLSecondaryButton", "TLPillButton", "TLToolbarChip", "TLOnOffLabel", "TLAppIconMark",
                             "IslandControlButton"}) {
        QQmlComponent control(&engine, themeFile(name));
        ASSERT_TRUE(control.isReady()) << name << ": " << control.errorString().toStdString();
        std::unique_ptr<QObject> item(
            control.createWithInitialProperties({{QStringLiteral("settings"), QVariant::fromValue(&store.settings)}}));
        EXPECT_TRUE(item) << name << ": " << control.errorString().toStdString();
    }

    QQmlComponent component(&engine, themeFile("TLSegmented"));
    std::unique_ptr<QObject> seg(component.createWithInitialProperties(
        {{QStringLiteral("width"), 240},
         {QStringLiteral("options"),
          QVariantList{QVariantMap{{"value", "a"}, {"label", "A"}}, QVariantMap{{"value", "b"}, {"label", "B"}}}},
         {QStringLiteral("selection"), QStringLiteral("zzz")}}));
    ASSERT_TRUE(seg) << component.errorString().toStdString();
    EXPECT_EQ(seg->property("selectedIndex").toInt(), -1);
    seg->setProperty("selection", QStringLiteral("b"));
    EXPECT_EQ(seg->property("selectedIndex").toInt(), 1);
}

// The borderless menu is its label alone (no bezel, no chevron); a click opens
// its entries below it on a dark panel of the palette, and choosing one runs it.
TEST(SharedControlsQml, BorderlessMenuIsItsLabelAndOpensItsEntriesBelowIt)
{
    QQuickView view;
    view.setColor(TL::bg());
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(view.engine());
    component.setData(R"(
        import QtQuick
        import QtQuick.Templates as T
        import Corvane
        Item {
            id: scene
            width: 320; height: 260
            property int sortedByDate: 0
            property alias trigger: trigger
            TLBorderlessMenu {
                id: trigger
                x: 20; y: 20
                title: "排序"
                T.Action { text: "按名称"; checkable: true; checked: true }
                T.Action { text: "按日期"; onTriggered: scene.sortedByDate += 1 }
            }
        })",
                      QUrl(QStringLiteral("qrc:/borderless-menu-test.qml")));
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    auto *root = qobject_cast<QQuickItem *>(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    view.setContent(QUrl(), &component, root);
    view.resize(320, 260);
    view.show();
    drainEvents();

    auto *trigger = root->property("trigger").value<QQuickItem *>();
    ASSERT_TRUE(trigger);
    EXPECT_EQ(trigger->property("background").value<QQuickItem *>(), nullptr);
    EXPECT_EQ(trigger->property("indicator").value<QQuickItem *>(), nullptr);
    auto *menu = trigger->property("menu").value<QObject *>();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->property("count").toInt(), 2);

    // Nothing is drawn around the label: the row of pixels just below it is page.
    QImage shot = view.grabWindow();
    const int below = int(trigger->y() + trigger->height()) + 2;
    for (int x = int(trigger->x()); x < int(trigger->x() + trigger->width()); ++x)
        ASSERT_EQ(shot.pixelColor(x, below).rgb(), TL::bg().rgb()) << x;

    QTest::mouseClick(&view, Qt::LeftButton, {}, trigger->mapToScene(QPointF(4, 4)).toPoint());
    ASSERT_TRUE(spinUntil([&] { return menu->property("opened").toBool(); }, 3000));
    auto *panel = menu->property("background").value<QQuickItem *>();
    ASSERT_TRUE(panel);
    const QRectF list = panel->mapRectToScene(QRectF(0, 0, panel->width(), panel->height()));
    EXPECT_GE(list.top(), trigger->y() + trigger->height());
    EXPECT_NEAR(list.left(), trigger->x(), 1);
    shot = view.grabWindow();
    // In the list's padding, beside the entries.
    const QColor fill = shot.pixelColor(QPoint(int(list.left()) + 3, int(list.center().y())));
    EXPECT_EQ(fill.rgb(), TL::sidebar().rgb()) << fill.name().toStdString();

    // The second entry sits in the lower half of the list.
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(int(list.center().x()), int(list.bottom()) - 16));
    EXPECT_EQ(root->property("sortedByDate").toInt(), 1);
    EXPECT_TRUE(spinUntil([&] { return !menu->property("visible").toBool(); }, 3000));
}

// Placed at its natural width, the segmented control gives every segment the
// room of its widest label, and its thumb sits on the selected segment from the
// first frame; a toggle row's switch shows its setting after the user clicked
// it and the setting then changed elsewhere.
TEST(SharedControlsQml, SegmentsTakeTheirNaturalWidthAndSwitchesFollowTheirSetting)
{
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(view.engine());
    component.setData(R"(
        import QtQuick
        import Corvane
        Item {
            width: 480; height: 200
            property bool setting: false
            property alias segments: segments
            property alias row: row
            TLSegmented {
                id: segments
                options: [{value: "a", label: "甲"}, {value: "b", label: "鼠标悬浮展开"}]
                selection: "b"
            }
            TLToggleRow {
                id: row
                y: 80; width: 400
                title: "开启灵动岛"
                isOn: parent.setting
                onToggled: on => parent.setting = on
            }
        })",
                      QUrl(QStringLiteral("qrc:/segments-test.qml")));
    auto *root = qobject_cast<QQuickItem *>(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    view.setContent(QUrl(), &component, root);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    auto *segments = root->property("segments").value<QQuickItem *>();
    EXPECT_GT(segments->width(), 2 * 24 + 40) << "two segments with room for their labels";
    auto *thumb = segments->childItems().at(1);
    EXPECT_GT(thumb->width(), segments->width() / 2 - 8);
    EXPECT_GT(thumb->x(), segments->width() / 2 - 8) << "on the second segment";
    EXPECT_TRUE(thumb->isVisible());

    auto *row = root->property("row").value<QQuickItem *>();
    auto *toggle = row->findChild<QQuickItem *>(QStringLiteral("toggleSwitch"));
    ASSERT_TRUE(toggle);
    const QPoint centre = toggle->mapToScene(QPointF(toggle->width() / 2, toggle->height() / 2)).toPoint();
    QTest::mouseClick(&view, Qt::LeftButton, {}, centre);
    EXPECT_TRUE(root->property("setting").toBool());
    EXPECT_TRUE(toggle->property("isOn").toBool());
    root->setProperty("setting", false); // a reset, say
    EXPECT_FALSE(toggle->property("isOn").toBool());
    QTest::mouseClick(&view, Qt::LeftButton, {}, centre);
    EXPECT_TRUE(root->property("setting").toBool());
}

} // namespace

namespace {

// The aurora moves only while someone can see it move: not under reduced motion,
// not in a minimised window. On the software renderer, where each of its frames
// repaints the whole window on the CPU, it is a still picture, drawn all the same.
TEST(SharedControlsQml, AuroraStandsStillUnderReducedMotionWhileMinimisedAndOnTheSoftwareRenderer)
{
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce);
        qputenv("CORVANE_REDUCE_MOTION", reduce ? "1" : "0");
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setSource(themeFile("TLAuroraBackground"));
        ASSERT_TRUE(view.errors().isEmpty());
        view.resize(78, 400);
        view.show();
        drainEvents();
        const bool software = view.rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
        const bool moves = !reduce && !software;
        const auto *timer = view.rootObject()->findChild<QObject *>();
        ASSERT_NE(timer, nullptr);
        EXPECT_EQ(timer->property("running").toBool(), moves);
        const QImage shot = view.grabWindow();
        ASSERT_FALSE(shot.isNull());
        EXPECT_GT(qAlpha(shot.pixel(39, 390)), 200) << "the still aurora is painted";
        view.showMinimized();
        drainEvents();
        EXPECT_FALSE(timer->property("running").toBool());
        view.showNormal();
        drainEvents();
        EXPECT_EQ(timer->property("running").toBool(), moves);
    }
    qputenv("CORVANE_REDUCE_MOTION", "1");
}

} // namespace

// Under Qt Quick's software renderer, which runs no shader effect, the controls
// that wear a shadow, glow or gradient layer elsewhere are still drawn: the
// card's face, the lit dot and the gradient title. Needs a process whose scene
// graph is the software one from its start (see the next test).
TEST(ThemeOnSoftwareRenderer, LayeredControlsAreDrawn)
{
    if (qgetenv("QT_QUICK_BACKEND") != "software")
        GTEST_SKIP() << "runs in a child process on the software renderer";
    QQuickView view;
    view.setColor(Qt::black);
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(view.engine());
    component.setData(R"(
        import QtQuick
        import Corvane
        Item {
            width: 400; height: 100
            TLCard { x: 10; y: 10; width: 120; height: 70 }
            TLOnOffLabel { x: 160; y: 40; isOn: true }
            TLGradientText { x: 250; y: 20; width: 140; height: 60; text: "■■■"; font.pixelSize: 40 }
        })",
                      QUrl(QStringLiteral("qrc:/software-renderer-test.qml")));
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    auto *root = qobject_cast<QQuickItem *>(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    view.setContent(QUrl(), &component, root);
    view.resize(400, 100);
    view.show();
    drainEvents();
    const QImage shot = view.grabWindow();
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.pixelColor(70, 45).rgb(), TL::card().rgb()) << "the card's face";
    const auto litIn = [&](QRect area) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (qGray(shot.pixel(x, y)) > 60)
                    return true;
        return false;
    };
    EXPECT_TRUE(litIn(QRect(160, 30, 10, 30))) << "the lit dot";
    EXPECT_TRUE(litIn(QRect(250, 20, 140, 60))) << "the gradient text";
}

TEST(ThemeOnSoftwareRenderer, RunsOnTheSoftwareRenderer)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ThemeOnSoftwareRenderer.LayeredControlsAreDrawn")});
    ASSERT_TRUE(child.waitForFinished(120'000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_FALSE(output.contains("[  SKIPPED ]")) << output.toStdString();
}
