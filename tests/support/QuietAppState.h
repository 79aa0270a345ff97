#pragma once

#include "Stores/AppState.h"

#include <memory>

class Clock;
class PreferencesDomain;
class WindowSystem;

// The application's state with its own stores on `preferences` and `clock`, but
// with the monitors and the sit tracker left off, so only the test moves it.
// `systemStats` is where its metrics read, once a view asks for them; the todos
// sync with `calendars` (null: none the test sets up).
inline std::unique_ptr<AppState> makeQuietAppState(PreferencesDomain &preferences, Clock &clock,
                                                   WindowSystem *windows = nullptr, SystemStatsRoots systemStats = {},
                                                   std::shared_ptr<CalendarBackend> calendars = nullptr)
{
    AppStateEnvironment env;
    env.calendars = std::move(calendars);
    env.systemStats = std::move(systemStats);
    env.preferences = &preferences;
    env.clock = &clock;
    env.windows = windows;
    env.startMonitors = false;
    env.enableSitTracker = false;
    return std::make_unique<AppState>(std::move(env));
}
