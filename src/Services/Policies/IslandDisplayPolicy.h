#pragma once

#include "Platform/WindowSystem/WindowSystem.h"

// Which screen the island uses, and whether a full-screen window hides it.
namespace IslandDisplayPolicy {

// "builtIn": the first built-in screen; "main": the main screen; anything else
// ("all"): the screen under the pointer. Each falls back to the main screen, then
// to the first screen. No screens: the main screen (possibly none).
[[nodiscard]] std::optional<ScreenInfo> pickScreen(QStringView strategy, const QList<ScreenInfo> &screens,
                                                   QPoint mouseLocation, const std::optional<ScreenInfo> &mainScreen);

// Whether `pickScreen` reads the pointer for this choice: only the screen under
// the pointer among several does. Asking X where the pointer is waits for the
// server, which a window manager may hold while it maps a window.
[[nodiscard]] bool pickDependsOnPointer(QStringView strategy, const QList<ScreenInfo> &screens);

// True when a normal-layer window of `frontPID` covers `screenFrame` (2 px of slack
// each way). Only the part of the window on that screen counts, so a large window
// on another monitor never hides the island.
[[nodiscard]] bool frontAppCoversScreen(std::optional<qint32> frontPID, const QRect &screenFrame,
                                        const QList<WindowInfo> &windowList);

} // namespace IslandDisplayPolicy
