#include "support/TestAppSettings.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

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
                             "TLContentBackground", "IslandControlButton"}) {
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

} // namespace
