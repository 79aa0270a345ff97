#include "Platform/Motion/SystemReduceMotion.h"
#include "Theme/WeatherAtmosphereDrawn.h"
#include "Theme/WeatherAtmosphereScene.h"
#include "Theme/WeatherAtmosphereTimeline.h"

#include "support/EventLoop.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// Equal up to the rounding of one 8-bit step per channel.
bool sameColour(QRgb a, const QColor &b)
{
    const QColor c(a);
    return std::abs(c.red() - b.red()) <= 1 && std::abs(c.green() - b.green()) <= 1 &&
           std::abs(c.blue() - b.blue()) <= 1;
}

QImage frame(WeatherAtmosphereKind kind, bool compact, double t, QSize size = {320, 160})
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    WeatherAtmosphereScene::paint(painter, size, kind, compact, t);
    return image;
}

// Every mood paints an opaque sky with its own layer over it; a still frame is
// the same every time, and a moving one changes with the phase.
TEST(WeatherAtmosphereScene, EveryMoodPaintsItsLayerOverTheSky)
{
    const QColor skyTop[] = {QColor::fromRgbF(0.12F, 0.18F, 0.32F), QColor::fromRgbF(0.10F, 0.16F, 0.22F),
                             QColor::fromRgbF(0.08F, 0.12F, 0.22F), QColor::fromRgbF(0.12F, 0.14F, 0.22F)};
    for (WeatherAtmosphereKind kind : allCases<WeatherAtmosphereKind>()) {
        for (bool compact : {false, true}) {
            SCOPED_TRACE(rawValue(kind).toStdString() + (compact ? " compact" : ""));
            const QImage still = frame(kind, compact, 0);
            EXPECT_EQ(still, frame(kind, compact, 0));
            EXPECT_TRUE(sameColour(still.pixel(still.width() - 1, 0), skyTop[WeatherAtmosphere::ordinal(kind)]));
            // The layer differs from a bare sky somewhere.
            QImage sky(still.size(), QImage::Format_ARGB32_Premultiplied);
            QPainter painter(&sky);
            WeatherAtmosphereScene::drawBackground(painter, sky.size(), kind);
            painter.end();
            EXPECT_NE(still, sky);
            for (int y = 0; y < still.height(); y += 8)
                for (int x = 0; x < still.width(); x += 8)
                    ASSERT_EQ(qAlpha(still.pixel(x, y)), 255) << "a hole in the sky at " << x << "," << y;
            EXPECT_NE(frame(kind, compact, 12.3), still) << "the picture moves with the phase";
        }
    }
    // The sun's core sits at (0.72 w, 0.28 h).
    const QImage sun = frame(WeatherAtmosphereKind::sun, false, 0);
    EXPECT_TRUE(sameColour(sun.pixel(230, 45), QColor::fromRgbF(1.00F, 0.88F, 0.45F)));
}

// The item copies its still layer and its cut corners from what it worked out
// before; every frame must still be what one pass of the scene draws, cut to
// the rounded shape, also after the kind or the size changed.
TEST(WeatherAtmosphereDrawn, PaintsWhatOnePassOfTheSceneDraws)
{
    const auto onePass = [](WeatherAtmosphereKind kind, bool compact, double t, QSize size, double radius) {
        QImage image = frame(kind, compact, t, size);
        QPainter painter(&image);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(QPointF(0, 0), size), radius, radius);
        QPainterPath outside;
        outside.addRect(QRectF(QPointF(0, 0), size));
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillPath(outside.subtracted(shape), Qt::transparent);
        return image;
    };
    WeatherAtmosphereDrawn drawn;
    drawn.setCornerRadius(18);
    for (QSize size : {QSize(400, 176), QSize(320, 160)}) {
        drawn.setSize(size);
        for (WeatherAtmosphereKind kind : allCases<WeatherAtmosphereKind>()) {
            drawn.setKind(kind);
            for (bool compact : {true, false}) {
                drawn.setCompact(compact);
                for (double t : {0.0, 12.3, 40.7}) {
                    SCOPED_TRACE(rawValue(kind).toStdString() + " " + std::to_string(size.width()) + " " +
                                 std::to_string(t) + (compact ? " compact" : ""));
                    drawn.setPhase(t);
                    QImage image(size, QImage::Format_ARGB32_Premultiplied);
                    image.fill(Qt::transparent);
                    QPainter painter(&image);
                    drawn.paint(&painter);
                    painter.end();
                    EXPECT_EQ(image, onePass(kind, compact, t, size, 18));
                }
            }
        }
    }
}

// Unscaled, the rain's drops are copied from small pictures of one stroke; at
// phase 0 on a 400-point card every drop starts on a whole point, where each
// copy must be its drop's stroke: whole, with round caps, in place.
TEST(WeatherAtmosphereScene, RainDropsMatchTheirStroke)
{
    const QSize size(400, 176);
    const auto rain = [&](bool strokeThem) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter painter(&image);
        if (!strokeThem) {
            WeatherAtmosphereScene::drawRain(painter, size, true, 0);
            return image;
        }
        QPen pen(QColor::fromRgbF(0.55F, 0.75F, 1.0F, 0.45F), 1.3);
        pen.setCapStyle(Qt::RoundCap);
        painter.setRenderHint(QPainter::Antialiasing, true);
        for (int i = 0; i < WeatherAtmosphereScene::counts(true).drops; ++i) {
            const QPointF at((0.08 + 0.84 * (i % 12) / 12.0) * size.width(),
                             std::fmod(40.0 * (i / 12) + 13.0 * i, size.height() + 20) - 10);
            QPainterPath drop(at);
            drop.lineTo(at + QPointF(-1.2, 9));
            painter.strokePath(drop, pen);
        }
        return image;
    };
    const QImage copied = rain(false);
    const QImage stroked = rain(true);
    // Only the drops are compared: the ripples sit below 0.88 of the height.
    const int dropsEnd = int(0.88 * size.height()) - 1;
    for (int y = 0; y < dropsEnd; ++y)
        for (int x = 0; x < size.width(); ++x)
            ASSERT_TRUE(sameColour(copied.pixel(x, y), QColor(stroked.pixel(x, y)))) << "at " << x << "," << y;
}

TEST(WeatherAtmosphereScene, PhaseCountsFromTwoThousandOneUnlessStill)
{
    const QDateTime at(QDate(2001, 1, 2), QTime(0, 0, 1, 500), Qt::UTC);
    EXPECT_DOUBLE_EQ(WeatherAtmosphereScene::phase(at, false), 86401.5);
    EXPECT_EQ(WeatherAtmosphereScene::phase(at, true), 0);
}

// The canvas in a window on the software scene graph (the drawn path), with the
// desktop's reduce-motion setting as the test sets it.
class WeatherAtmosphereCanvasTest : public ::testing::Test {
protected:
    QQuickView view;
    QQuickItem *canvas = nullptr;

    void TearDown() override { setReduceMotion(true); }

    static void setReduceMotion(bool reduce)
    {
        qputenv("CORVANE_REDUCE_MOTION", reduce ? "1" : "0");
        Q_EMIT SystemReduceMotion::instance().desktopValueChanged(reduce);
    }

    void show(const QString &properties)
    {
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(view.engine());
        component.setData(("import QtQuick\nimport Corvane\nItem { width: 300; height: 150\n"
                           "WeatherAtmosphereCanvas { objectName: \"canvas\"; anchors.fill: parent; " +
                           properties + " } }")
                              .toUtf8(),
                          QUrl());
        auto *root = qobject_cast<QQuickItem *>(component.create());
        ASSERT_TRUE(root) << component.errorString().toStdString();
        view.setContent(QUrl(), &component, root);
        view.resize(300, 150);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        canvas = root->findChild<QQuickItem *>(QStringLiteral("canvas"));
        ASSERT_TRUE(canvas);
        drainEvents();
    }

    // A scene of its own (QML with QtQuick and Corvane imported), shown; its root.
    QQuickItem *showScene(const char *qml)
    {
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(view.engine());
        component.setData(QByteArray("import QtQuick\nimport Corvane\n") + qml, QUrl());
        auto *root = qobject_cast<QQuickItem *>(component.create());
        EXPECT_TRUE(root) << component.errorString().toStdString();
        if (!root)
            return nullptr;
        view.setContent(QUrl(), &component, root);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
        return root;
    }

    WeatherAtmosphereTimeline *timeline() const
    {
        return canvas->property("timeline").value<WeatherAtmosphereTimeline *>();
    }
    WeatherAtmosphereDrawn *drawn() const
    {
        auto *loader = canvas->findChild<QQuickItem *>(QStringLiteral("weatherAtmosphereDrawn"));
        return loader ? qobject_cast<WeatherAtmosphereDrawn *>(loader->property("item").value<QObject *>()) : nullptr;
    }
    // Renders whatever the scene asks for now.
    int framesAfterRender()
    {
        view.grabWindow();
        return drawn()->framesDrawn();
    }
};

// Paused (as on a collapsed island) the clock is off and a render paints
// nothing new; running, the clock ticks at 15 a second at most and each tick
// paints one frame; pausing again stops both at once.
TEST_F(WeatherAtmosphereCanvasTest, PausedDrawsNothingRunningDrawsAtItsRate)
{
    setReduceMotion(false);
    show(QStringLiteral("kind: WeatherAtmosphere.rain; compact: true; paused: true"));
    ASSERT_TRUE(drawn()) << "the software scene graph takes the drawn path";
    EXPECT_FALSE(canvas->property("gpuShown").toBool());
    EXPECT_FALSE(timeline()->isTicking());
    const int still = framesAfterRender();
    EXPECT_EQ(drawn()->phase(), 0) << "a paused drawn canvas shows the phase-0 picture";
    drainEvents();
    EXPECT_EQ(framesAfterRender(), still);

    canvas->setProperty("paused", false);
    EXPECT_TRUE(timeline()->isTicking());
    EXPECT_EQ(timeline()->interval(), 67) << "at most 15 frames a second";
    canvas->setProperty("quality", QVariant::fromValue(int(WeatherAtmosphereQuality::island)));
    EXPECT_EQ(timeline()->interval(), 72) << "inside the island, 14 a second as on the shader path";
    canvas->setProperty("quality", QVariant::fromValue(int(WeatherAtmosphereQuality::preview)));
    const int ticks = timeline()->ticks();
    ASSERT_TRUE(spinUntil([&] { return timeline()->ticks() >= ticks + 3; }, 5000));
    const int moving = framesAfterRender();
    EXPECT_GT(moving, still + 1);
    EXPECT_LE(moving, still + 1 + (timeline()->ticks() - ticks)) << "never more than one frame a tick";
    EXPECT_GT(drawn()->phase(), 7e8) << "the phase is the wall clock";

    canvas->setProperty("paused", true);
    EXPECT_FALSE(timeline()->isTicking());
    const int frozen = framesAfterRender();
    drainEvents();
    EXPECT_EQ(framesAfterRender(), frozen);
    EXPECT_EQ(drawn()->phase(), 0);
}

// Reduce motion freezes a running canvas at the still picture, and lifting it
// starts the clock again; a hidden canvas stops its clock too.
TEST_F(WeatherAtmosphereCanvasTest, ReduceMotionAndHidingFreezeIt)
{
    setReduceMotion(true);
    show(QStringLiteral("kind: WeatherAtmosphere.snow"));
    EXPECT_FALSE(timeline()->isTicking());
    const int still = framesAfterRender();
    EXPECT_EQ(drawn()->phase(), 0);
    drainEvents();
    EXPECT_EQ(framesAfterRender(), still);

    setReduceMotion(false);
    EXPECT_TRUE(timeline()->isTicking());
    const int ticks = timeline()->ticks();
    ASSERT_TRUE(spinUntil([&] { return timeline()->ticks() > ticks; }, 5000));
    EXPECT_GT(framesAfterRender(), still);

    canvas->setVisible(false);
    EXPECT_FALSE(timeline()->isTicking());
    canvas->setVisible(true);
    setReduceMotion(true);
    EXPECT_FALSE(timeline()->isTicking());
    EXPECT_EQ(drawn()->phase(), 0);
}

// A card's plain surfaces handed to the backdrop (a fill under the scene, the
// scene's opacity, a veil and a shaded area over it) are painted into its frame:
// the picture is the one the same surfaces give as items around the backdrop,
// the scene faded as one picture (its drops over the sky, not each alone).
TEST_F(WeatherAtmosphereCanvasTest, SurfacesPaintedInTheFrameLookAsItemsWould)
{
    ASSERT_TRUE(showScene(R"(
        Item {
            width: 640; height: 150
            readonly property color under: Qt.rgba(1, 1, 1, 0.07)
            readonly property color veil: Qt.rgba(0, 0, 0, 0.28)
            readonly property color shade: Qt.rgba(0, 0, 0, 0.45)
            Rectangle { anchors.fill: parent; color: "#202a3a" }
            Item {
                objectName: "items"
                x: 10; width: 300; height: 150
                Rectangle { anchors.fill: parent; radius: 18; color: under }
                WeatherAtmosphereCanvas {
                    anchors.fill: parent; cornerRadius: 18; opacity: 0.55
                    kind: WeatherAtmosphere.rain; compact: true
                }
                Rectangle { anchors.fill: parent; radius: 18; color: veil }
                Rectangle { x: 150; y: 20; width: 130; height: 110; radius: 10; color: shade }
            }
            WeatherAtmosphereCanvas {
                objectName: "folded"
                x: 330; width: 300; height: 150
                cornerRadius: 18; kind: WeatherAtmosphere.rain; compact: true
                underColor: under; sceneOpacity: 0.55; veilColor: veil
                shadeRect: Qt.rect(150, 20, 130, 110); shadeRadius: 10; shadeColor: shade
            }
        })"));
    drainEvents();
    const QImage window = view.grabWindow().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(window.size(), QSize(640, 150));
    const QImage items = window.copy(10, 0, 300, 150);
    const QImage folded = window.copy(330, 0, 300, 150);
    // Antialiased edges (the rounded corners' arcs and the shaded area's, some
    // 180 pixels) may round apart by a step or two; elsewhere the two pictures
    // are the same (faded drop by drop, the rain alone is 1,500 pixels apart).
    int worst = 0;
    int apart = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 300; ++x) {
            const QColor a(items.pixel(x, y));
            const QColor b(folded.pixel(x, y));
            const int d =
                std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
            worst = std::max(worst, d);
            apart += d > 1 ? 1 : 0;
        }
    EXPECT_LE(worst, 3);
    EXPECT_LT(apart, 200) << "pixels more than a step apart";
    // Not trivially equal: the sky's fade and the rain show through the veils.
    QSet<QRgb> colours;
    for (int y = 20; y < 130; ++y)
        colours.insert(folded.pixel(40, y));
    EXPECT_GT(colours.size(), 10);
}

// The canvas takes no clicks: they reach the item beneath it.
TEST_F(WeatherAtmosphereCanvasTest, ClicksPassThrough)
{
    QQuickItem *root = showScene(R"(
        Item {
            width: 200; height: 100
            property int clicks: 0
            MouseArea { anchors.fill: parent; onClicked: parent.clicks++ }
            WeatherAtmosphereCanvas { anchors.fill: parent; kind: WeatherAtmosphere.sun }
        })");
    ASSERT_TRUE(root);
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(100, 50));
    EXPECT_EQ(root->property("clicks").toInt(), 1);
}

} // namespace
