#pragma once

#include <QKeyCombination>

class AppState;
class GlobalHotKey;

// The program's global shortcuts. There is one: toggleIsland, Shift+Super+I by
// default, which opens or closes the island from whatever application is in front.
namespace TulnHotKeys {

inline constexpr auto toggleIslandName = "toggleIsland";
inline constexpr QKeyCombination toggleIslandDefault{Qt::ShiftModifier | Qt::MetaModifier, Qt::Key_I};

// Binds toggleIsland on `hotKey` and, on each release of it, sends clickToggle to
// the island and plays a haptic in the user's haptic mode, both on a later turn of
// the event loop. Call once per process: each call adds another handler.
// Returns false when the shortcut could not be bound (logged).
bool registerHotKeys(AppState &appState, GlobalHotKey &hotKey);

} // namespace TulnHotKeys
