#include "support/EventLoop.h"

#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QSGRendererInterface>

#include <gtest/gtest.h>

namespace {

// What the software renderer hands to the window at each frame, read from its
// own report of the frame ("render" with the region it flushed).
class FlushedRegions {
public:
    FlushedRegions()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("qt.scenegraph.softwarecontext.renderer.debug=true"));
        previous = qInstallMessageHandler(&FlushedRegions::take);
        rects().clear();
    }
    ~FlushedRegions()
    {
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
    }
    FlushedRegions(const FlushedRegions &) = delete;
    FlushedRegions &operator=(const FlushedRegions &) = delete;

    // The bounds of every frame's flushed region since this began.
    static QList<QRect> &rects()
    {
        static QList<QRect> taken;
        return taken;
    }

private:
    static void take(QtMsgType, const QMessageLogContext &context, const QString &message)
    {
        if (qstrcmp(context.category, "qt.scenegraph.softwarecontext.renderer") != 0 ||
            !message.startsWith(QLatin1String("render")))
            return;
        // "QRegion(x,y wxh)" for one rectangle, "QRegion(size=n, bounds=(x,y wxh) - [...])" for more.
        static const QRegularExpression bounds(QStringLiteral(R"(QRegion\((?:size=\d+, bounds=\()?(-?\d+),(-?\d+) (\d+)x(\d+))"));
        const QRegularExpressionMatch m = bounds.match(message);
        if (m.hasMatch())
            rects().append(QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                                 m.captured(4).toInt()));
    }
    QtMessageHandler previous = nullptr;
};

// A small change over the page background sends the window only what changed
// around it, never the whole page (a hover, a ticked row or a toast over a page
// used to send all of it, at every frame of their animations).
TEST(ContentBackground, ASmallChangeOverItSendsTheWindowOnlyWhatChanged)
{
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(view.engine());
    component.setData(R"(
        import QtQuick
        import Corvane
        Item {
            width: 600; height: 400
            TLContentBackground { anchors.fill: parent }
            Rectangle { objectName: "dot"; x: 300; y: 200; width: 10; height: 10; radius: 5; color: "red" }
        })",
                      QUrl(QStringLiteral("qrc:/content-background-test.qml")));
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    auto *root = qobject_cast<QQuickItem *>(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    view.setContent(QUrl(), &component, root);
    view.resize(600, 400);
    view.show();
    ASSERT_TRUE(spinUntil([&view] { return view.isExposed(); }));
    if (view.rendererInterface()->graphicsApi() != QSGRendererInterface::Software)
        GTEST_SKIP() << "the scene graph here is not the software renderer";
    (void)view.grabWindow();
    drainEvents();

    auto *dot = root->findChild<QQuickItem *>(QStringLiteral("dot"));
    ASSERT_TRUE(dot);
    FlushedRegions flushed;
    // A round dot blends with what lies beneath it, as text, icons and fades do.
    for (const char *colour : {"blue", "green", "red"}) {
        SCOPED_TRACE(colour);
        const qsizetype before = FlushedRegions::rects().size();
        dot->setProperty("color", QColor(QLatin1String(colour)));
        ASSERT_TRUE(spinUntil([before] { return FlushedRegions::rects().size() > before; }))
            << "the renderer reported no frame";
        const QRect sent = FlushedRegions::rects().last();
        EXPECT_TRUE(sent.contains(QRect(300, 200, 10, 10))) << "sent " << sent.x() << "," << sent.y() << " "
                                                            << sent.width() << "x" << sent.height();
        EXPECT_LE(sent.width() * sent.height(), 20 * 20) << "sent " << sent.x() << "," << sent.y() << " "
                                                         << sent.width() << "x" << sent.height();
    }
}

} // namespace
