#pragma once

#include "Stores/AppState.h"

#include <memory>

class Clock;
class PreferencesDomain;
class WindowSystem;

// The application's state with its own stores on `preferences` and `clock`, but
// with the monitors and the sit tracker left off, so only the test moves it.
// `systemStats` is where its metrics read, once a view asks for them.
inline std::unique_ptr<AppState> makeQuietAppState(PreferencesDomain &preferences, Clock &clock,
                                                   WindowSystem *windows = nullptr, SystemStatsRoots systemStats = {})
{
    AppStateEnvironment env;
    env.systemStats = std::move(systemStats);
    env.preferences = &preferences;
    env.clock = &clock;
    env.windows = windows;
    env.startMonitors = false;
    env.enableSitTracker = false;
    return std::make_unique<AppState>(std::move(env));
}
