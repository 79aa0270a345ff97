#pragma once

#include "Platform/LaunchAtLogin/LaunchAtLogin.h"
#include "Stores/AppSettings.h"
#include "support/ManualClock.h"
#include "support/TempPreferences.h"

#include <QTemporaryDir>

// A settings store on temporary preferences with a manual clock: nothing touches
// the user's files and time moves only when the test says so.
struct TestAppSettings {
    TempPreferences prefs;
    TempPreferences standard;
    QTemporaryDir autostart;
    LaunchAtLogin launchAtLogin{autostart.path()};
    ManualClock clock;
    AppSettings settings{*prefs, AppSettings::defaultPrefix,
                         AppSettingsEnvironment{standard.domain.get(), &clock, &launchAtLogin}};
};
