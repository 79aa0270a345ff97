#include "support/EventLoop.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

struct RingCase {
    double progress;
    // Drawn in the arc's colour at 45 (between twelve and three o'clock), 135,
    // 225 and 315 degrees clockwise from twelve; otherwise the track's.
    bool arcAt[4];
};

// The arc starts at twelve o'clock and runs clockwise over its share of the
// turn, over a track drawn all round; nothing outside 0..1 is drawn past a
// full turn or before the start.
TEST(TLProgressRing, TheArcRunsClockwiseFromTwelveOverTheTrack)
{
    const RingCase cases[] = {
        {0, {false, false, false, false}},
        {0.2, {true, false, false, false}},
        {0.3, {true, false, false, false}},
        {0.45, {true, true, false, false}},
        {0.7, {true, true, true, false}},
        {0.95, {true, true, true, true}},
        {1.4, {true, true, true, true}},
        {-0.3, {false, false, false, false}},
        {std::nan(""), {false, false, false, false}},
    };
    QQuickView view;
    view.setColor(Qt::black);
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(view.engine());
    component.setData(R"(
        import QtQuick
        import Corvane
        TLProgressRing {
            width: 100; height: 100
            lineWidth: 10
            trackColor: "#0000ff"
            color: "#ff0000"
        })",
                      QUrl(QStringLiteral("qrc:/progress-ring-test.qml")));
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    auto *ring = qobject_cast<QQuickItem *>(component.create());
    ASSERT_TRUE(ring) << component.errorString().toStdString();
    view.setContent(QUrl(), &component, ring);
    view.resize(100, 100);
    view.show();
    drainEvents();

    for (const RingCase &c : cases) {
        ring->setProperty("progress", c.progress);
        drainEvents();
        const QImage shot = view.grabWindow();
        for (int i = 0; i < 4; ++i) {
            // On the stroke's middle line: a circle of radius 45 about the centre.
            const double angle = (45 + 90 * i) * std::numbers::pi / 180;
            const QPoint at(int(50 + 45 * std::sin(angle)), int(50 - 45 * std::cos(angle)));
            const QColor seen = shot.pixelColor(at);
            if (c.arcAt[i])
                EXPECT_TRUE(seen.red() > 200 && seen.blue() < 50)
                    << c.progress << " at " << 45 + 90 * i << ": " << seen.name().toStdString();
            else
                EXPECT_TRUE(seen.blue() > 200 && seen.red() < 50)
                    << c.progress << " at " << 45 + 90 * i << ": " << seen.name().toStdString();
        }
        // Inside the ring nothing is drawn.
        EXPECT_EQ(shot.pixelColor(50, 50).rgb(), QColor(Qt::black).rgb()) << c.progress;
    }
}

} // namespace
