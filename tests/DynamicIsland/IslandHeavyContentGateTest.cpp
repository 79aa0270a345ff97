#include "IslandCardHost.h"

#include <QQmlComponent>
#include <QQmlEngine>

namespace {

class ReduceMotionOff {
public:
    ReduceMotionOff() { qputenv("CORVANE_REDUCE_MOTION", "0"); }
    ~ReduceMotionOff() { qputenv("CORVANE_REDUCE_MOTION", "1"); }
};

// A gate around a card that counts its builds, over the application state of a
// real island window whose expand morph the test steps by hand.
class HeavyContentGate : public IslandCardHost {
protected:
    QQmlEngine engine;
    std::unique_ptr<QQuickItem> gate;

    void build()
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            import Corvane
            IslandHeavyContentGate {
                id: gate
                property int builds: 0
                height: 100
                card: Component {
                    Rectangle {
                        width: 216
                        Component.onCompleted: gate.builds++
                    }
                }
            })",
                          QUrl());
        gate.reset(qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({{QStringLiteral("appState"), QVariant::fromValue(&app)}})));
        ASSERT_TRUE(gate) << component.errorString().toStdString();
    }
    int builds() const { return gate->property("builds").toInt(); }
    QQuickItem *placeholder() const { return findItem(gate.get(), QStringLiteral("heavyContentPlaceholder")); }
};

// Only the first expand morph holds the card back: the placeholder (at least a
// card high) stands in and the card is not built; it is built afresh when the
// morph ends, and later expansions leave it alone.
TEST_F(HeavyContentGate, HoldsTheCardBackDuringTheFirstExpandMorphOnly)
{
    ReduceMotionOff motion;
    host({IslandModuleID::pomodoro});
    build();
    EXPECT_EQ(builds(), 1) << "the flag is clear at start";
    EXPECT_EQ(gate->width(), 216);
    EXPECT_FALSE(placeholder()->isVisible());

    app.performIslandEvent(IslandExpandEvent::clickToggle());
    drainEvents();
    ASSERT_TRUE(app.islandContentGated());
    EXPECT_TRUE(placeholder()->isVisible());
    EXPECT_EQ(placeholder()->height(), 148) << "never below a card's height";
    EXPECT_EQ(gate->width(), 146);
    gate->setHeight(194);
    EXPECT_EQ(placeholder()->height(), 194) << "and as tall as the strip";
    EXPECT_EQ(builds(), 1);

    finishMorph();
    EXPECT_FALSE(app.islandContentGated());
    EXPECT_FALSE(placeholder()->isVisible());
    EXPECT_EQ(builds(), 2);

    app.performIslandEvent(IslandExpandEvent::clickToggle());
    finishMorph();
    app.performIslandEvent(IslandExpandEvent::clickToggle());
    EXPECT_FALSE(app.islandContentGated()) << "the island has been shown expanded once";
    finishMorph();
    EXPECT_EQ(builds(), 2);
}

} // namespace
