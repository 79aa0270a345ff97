#include "support/TestAppSettings.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include <gtest/gtest.h>

namespace {

// Every shared view compiles and builds with its defaults; QML errors (a
// misspelt token, a missing singleton member) surface here, not at run time.
TEST(ThemeViews, SharedViewsBuildWithoutErrors)
{
    TestAppSettings store;
    QQmlEngine engine;
    const QStringList views{
        QStringLiteral("Theme/TLAuroraBackground.qml"),
        QStringLiteral("Theme/TLStaggeredAppear.qml"),
        QStringLiteral("Theme/TLShimmer.qml"),
        QStringLiteral("Theme/TLPressable.qml"),
        QStringLiteral("DynamicIsland/IslandGuideHint.qml"),
        QStringLiteral("DynamicIsland/IslandExpandedSurface.qml"),
    };
    for (const QString &view : views) {
        SCOPED_TRACE(view.toStdString());
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Corvane/") + view));
        ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
        std::unique_ptr<QObject> object(component.createWithInitialProperties(
            {{QStringLiteral("settings"), QVariant::fromValue(&store.settings)}}));
        EXPECT_TRUE(object) << component.errorString().toStdString();
    }
}

} // namespace
