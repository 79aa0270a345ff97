#include "Platform/LaunchAtLogin/LaunchAtLogin.h"
#include "Stores/AppSettings.h"
#include "support/ManualClock.h"
#include "support/TempPreferences.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>

#include <gtest/gtest.h>

namespace {

// Pages bind to the store from QML: reads follow changes made in C++, and
// writes from QML are ordinary assignments with their write-back.
TEST(AppSettingsQml, BindingsFollowAndWritesPersist)
{
    TempPreferences prefs;
    TempPreferences standard;
    QTemporaryDir autostart;
    LaunchAtLogin launchAtLogin(autostart.path());
    ManualClock clock;
    AppSettings settings(*prefs, AppSettings::defaultPrefix,
                         AppSettingsEnvironment{standard.domain.get(), &clock, &launchAtLogin});

    QQmlEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("settings"), &settings);
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQml
        QtObject {
            property real delay: settings.hoverDelay
            property int threshold: settings.highCPUThreshold
            property string modules: settings.enabledModules.join(",")
            property string left: settings.leftIcon
            property bool expanded: settings.islandExpanded
            property int speed: settings.expandSpeedKind
            function edit() {
                settings.hoverDelay = 0.3
                settings.enabledModules = ["todos", "bogus", "musicStream"]
                settings.leftIcon = "battery"
                settings.quickNoteBold = true
            }
        })",
                      QUrl());
    std::unique_ptr<QObject> object(component.create());
    ASSERT_TRUE(object) << component.errorString().toStdString();
    EXPECT_EQ(object->property("delay").toDouble(), 0.08);
    EXPECT_EQ(object->property("modules").toString(), QStringLiteral("calendarWeather"));

    settings.setHighCPUThreshold(85);
    settings.setIslandExpanded(true);
    settings.setExpandSpeed(QStringLiteral("fast"));
    EXPECT_EQ(object->property("threshold").toInt(), 85);
    EXPECT_TRUE(object->property("expanded").toBool());
    EXPECT_EQ(object->property("speed").toInt(), int(IslandExpand::Speed::fast));

    QMetaObject::invokeMethod(object.get(), "edit");
    EXPECT_EQ(object->property("delay").toDouble(), 0.3);
    EXPECT_EQ(object->property("modules").toString(), QStringLiteral("musicStream,todos"));
    EXPECT_EQ(object->property("left").toString(), QStringLiteral("battery"));
    EXPECT_EQ(prefs->storedObject(QStringLiteral("tulnar.hoverDelay")), QVariant(0.3));
    EXPECT_EQ(prefs->storedObject(QStringLiteral("tulnar.leftIcon")), QVariant(QStringLiteral("battery")));
    EXPECT_TRUE(prefs->contains(QStringLiteral("tulnar.quickNoteStyle")));
}

} // namespace
