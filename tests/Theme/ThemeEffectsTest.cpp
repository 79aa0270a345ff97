#include "Theme/ThemeSingletons.h"

#include "support/EventLoop.h"
#include "support/XvfbSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Sets the reduce-motion override for one scope; the tests run with it on.
class MotionSetting {
public:
    explicit MotionSetting(bool reduce) { qputenv("CORVANE_REDUCE_MOTION", reduce ? "1" : "0"); }
    ~MotionSetting() { qputenv("CORVANE_REDUCE_MOTION", "1"); }
};

TEST(TulnEffectsQml, PresetsGiveWhatIsDrawnAndNothingMovesUnderReduceMotion)
{
    TulnEffectsSingleton effects;
    struct Row {
        const char *preset;
        int durationMs;
    };
    const Row shines[] = {{"lyricShine", 350}, {"artworkShine", 400}, {"todoComplete", 280}, {"pomodoroComplete", 450}};
    {
        MotionSetting motion(false);
        for (const Row &r : shines) {
            SCOPED_TRACE(r.preset);
            const QVariantMap played = effects.changeEffect(QString::fromLatin1(r.preset), true);
            EXPECT_EQ(played.value(QStringLiteral("kind")).toString(), QStringLiteral("shine"));
            EXPECT_EQ(played.value(QStringLiteral("durationMs")).toInt(), r.durationMs);
            // The same value again plays nothing.
            EXPECT_EQ(effects.changeEffect(QString::fromLatin1(r.preset), false).value(QStringLiteral("kind")),
                      QStringLiteral("none"));
        }
        const QVariantMap toast = effects.transition(QStringLiteral("toastTransition"));
        EXPECT_EQ(toast.value(QStringLiteral("kind")).toString(), QStringLiteral("blur"));
        EXPECT_EQ(toast.value(QStringLiteral("durationMs")).toInt(), 250);
        EXPECT_GT(toast.value(QStringLiteral("blurRadius")).toDouble(), 0);
        // A name no preset bears draws nothing, and a shine is no transition.
        EXPECT_EQ(effects.changeEffect(QStringLiteral("sparkle"), true).value(QStringLiteral("kind")),
                  QStringLiteral("none"));
        EXPECT_EQ(effects.transition(QStringLiteral("lyricShine")).value(QStringLiteral("kind")),
                  QStringLiteral("opacity"));
    }
    MotionSetting reduced(true);
    for (const Row &r : shines)
        EXPECT_EQ(effects.changeEffect(QString::fromLatin1(r.preset), true).value(QStringLiteral("kind")),
                  QStringLiteral("none"))
            << r.preset;
    const QVariantMap toast = effects.transition(QStringLiteral("toastTransition"));
    EXPECT_EQ(toast.value(QStringLiteral("kind")).toString(), QStringLiteral("opacity"));
    EXPECT_EQ(toast.value(QStringLiteral("durationMs")).toInt(), 250);
    EXPECT_EQ(toast.value(QStringLiteral("blurRadius")).toDouble(), 0);
}

std::unique_ptr<QObject> create(QQmlEngine &engine, const QByteArray &qml)
{
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(qml, QUrl(QStringLiteral("qrc:/effects-test.qml")));
    std::unique_ptr<QObject> object(component.create());
    EXPECT_TRUE(object) << component.errorString().toStdString();
    return object;
}

// The change effect plays on every real change of its value, whichever way,
// never for the value it already holds, and not at all under reduce motion.
TEST(TulnEffectsQml, ValueChangeEffectPlaysOnRealChangesOnly)
{
    QQmlEngine engine;
    auto card = create(engine, R"(
        import QtQuick
        import Corvane
        Rectangle {
            width: 120; height: 80; radius: 18
            property int count: 0
            property alias effect: effect
            TulnValueChangeEffect { id: effect; value: parent.count; preset: "todoComplete"; radius: 18 }
        })");
    ASSERT_TRUE(card);
    auto *effect = card->property("effect").value<QObject *>();
    ASSERT_TRUE(effect);
    EXPECT_FALSE(effect->property("playing").toBool()); // not on the first value

    MotionSetting motion(false);
    card->setProperty("count", 0);
    EXPECT_FALSE(effect->property("playing").toBool());
    card->setProperty("count", 1);
    EXPECT_TRUE(effect->property("playing").toBool());
    ASSERT_TRUE(spinUntil([&] { return !effect->property("playing").toBool(); }, 3000));
    card->setProperty("count", 0);
    EXPECT_TRUE(effect->property("playing").toBool());
    ASSERT_TRUE(spinUntil([&] { return !effect->property("playing").toBool(); }, 3000));

    MotionSetting reduced(true);
    card->setProperty("count", 5);
    EXPECT_FALSE(effect->property("playing").toBool());
}

// The blur transition blurs only while it moves and only with motion on; under
// reduce motion it is a plain fade.
TEST(TulnEffectsQml, EffectTransitionBlursWithMotionAndFadesWithout)
{
    QQmlEngine engine;
    auto toast = create(engine, R"(
        import QtQuick
        import Corvane
        TulnEffectTransition {
            width: 120; height: 30
            Rectangle { anchors.fill: parent; radius: 15; color: "white" }
        })");
    ASSERT_TRUE(toast);
    EXPECT_FALSE(toast->property("visible").toBool());
    {
        MotionSetting motion(false);
        toast->setProperty("shown", true);
        EXPECT_EQ(toast->property("kind").toString(), QStringLiteral("blur"));
        EXPECT_GT(toast->property("blurRadius").toDouble(), 0);
        EXPECT_TRUE(toast->property("moving").toBool());
        ASSERT_TRUE(spinUntil([&] { return !toast->property("moving").toBool(); }, 3000));
        EXPECT_EQ(toast->property("progress").toDouble(), 1);
    }
    MotionSetting reduced(true);
    toast->setProperty("shown", false);
    EXPECT_EQ(toast->property("kind").toString(), QStringLiteral("opacity"));
    EXPECT_EQ(toast->property("blurRadius").toDouble(), 0);
    ASSERT_TRUE(spinUntil([&] { return !toast->property("moving").toBool(); }, 3000));
    EXPECT_FALSE(toast->property("visible").toBool());
}

// A dark card, its twin lit by the shine half-way through its sweep, and a toast
// half-way through the blur transition beside its plain-faded twin. Shaders draw
// only on a real GL scene graph, so this runs as a child process on an X server.
constexpr char kEffectScene[] = R"(
    import QtQuick
    import Corvane
    Rectangle {
        width: 420; height: 240
        color: "#14171f"
        component Card: Rectangle {
            width: 112; height: 148; radius: 18
            color: IslandTheme.cardFill
            Text {
                anchors.centerIn: parent
                text: "25:00"; color: "white"; font.pixelSize: 20; font.weight: Font.Bold
            }
        }
        Card { objectName: "plainCard"; x: 20; y: 20 }
        Card {
            objectName: "litCard"; x: 150; y: 20
            TulnShine { radius: 18; progress: 0.5 }
        }
        Column {
            x: 280; y: 40; spacing: 30
            TulnEffectTransition {
                objectName: "blurredToast"; width: 120; height: 34
                Rectangle { anchors.fill: parent; radius: 17; color: "white"
                    Text { anchors.centerIn: parent; text: "已保存"; font.pixelSize: 14 } }
            }
            TulnEffectTransition {
                objectName: "fadedToast"; width: 120; height: 34
                Rectangle { anchors.fill: parent; radius: 17; color: "white"
                    Text { anchors.centerIn: parent; text: "已保存"; font.pixelSize: 14 } }
            }
        }
    })";

TEST(ThemeEffectsOnX, ShineAndBlurAreDrawn)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on a private X server, started by EffectsDrawOnARealScreen";
    QQuickView view;
    view.setResizeMode(QQuickView::SizeViewToRootObject);
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(view.engine());
    component.setData(kEffectScene, QUrl(QStringLiteral("qrc:/effect-scene.qml")));
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    auto *root = qobject_cast<QQuickItem *>(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    // Both toasts half-way in, one by the blur transition, one by the plain fade.
    for (const char *name : {"blurredToast", "fadedToast"}) {
        auto *toast = root->findChild<QObject *>(QString::fromLatin1(name));
        ASSERT_TRUE(toast) << name;
        const bool blurred = QLatin1String(name) == QLatin1String("blurredToast");
        toast->setProperty("kind", blurred ? QStringLiteral("blur") : QStringLiteral("opacity"));
        toast->setProperty("blurRadius", blurred ? TulnEffects::blurTransitionRadius : 0.0);
        toast->setProperty("progress", 0.5);
    }
    view.setContent(QUrl(), &component, root);
    view.show();
    ASSERT_TRUE(spinUntil([&] { return view.isExposed(); }, 10000));
    drainEvents();
    const QImage shot = view.grabWindow();
    ASSERT_FALSE(shot.isNull());
    if (const QByteArray dir = qgetenv("CORVANE_SCREENSHOT_DIR"); !dir.isEmpty())
        shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("theme-shine-and-blur.png")));

    // Half-way, the slanted band crosses the lit card a little right of its middle
    // above the text; its twin stays dark there.
    const QPoint inCard(64, 40);
    const int plain = qGray(shot.pixel(QPoint(20, 20) + inCard));
    const int lit = qGray(shot.pixel(QPoint(150, 20) + inCard));
    EXPECT_GT(lit, plain + 40) << plain << " " << lit;

    // The blurred toast's edge is soft where the faded one is sharp: just outside
    // the faded capsule is the background, outside the blurred one some light.
    const QPoint blurredEdge(280 + 60, 40 - 3);
    const QPoint fadedEdge(280 + 60, 40 + 34 + 30 - 3);
    EXPECT_GT(qGray(shot.pixel(blurredEdge)), qGray(shot.pixel(fadedEdge)) + 8);
}

TEST(ThemeEffects, EffectsDrawOnARealScreen)
{
    expectTestsPassOnPrivateX(QStringLiteral("ThemeEffectsOnX.*"), {.windowManager = false});
}

} // namespace
