#pragma once

#include "Services/HotKeys/HotKeyRegistry.h"

class AppState;

// The program's global shortcuts. There is one: toggleIsland, Shift+Super+I by
// default, which opens or closes the island from whatever application is in front.
// The user may record another key for it; the registry keeps that choice.
namespace TulnHotKeys {

inline constexpr HotKeyName toggleIsland{"toggleIsland",
                                         QKeyCombination(Qt::ShiftModifier | Qt::MetaModifier, Qt::Key_I)};

// Adds the toggleIsland key-up handler: on each release it sends clickToggle to the
// island and plays a haptic in the user's haptic mode, both on a later turn of the
// event loop. Call once per process: each call adds another handler.
void registerHotKeys(AppState &appState, HotKeyRegistry &hotKeys);

} // namespace TulnHotKeys
