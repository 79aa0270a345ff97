#pragma once

// Tuning constants of the island and the views it hosts.
namespace IslandPerformance {
inline constexpr double expandAnimationFPS = 60;
inline constexpr double visualizerFPS = 20;
inline constexpr double weatherPreviewFPS = 28;
inline constexpr double weatherIslandFPS = 14;
inline constexpr double weatherCanvasFPS = 15;
inline constexpr double quickNotePersistDelay = 0.35;
inline constexpr double windowListCacheTTL = 1.5;
inline constexpr int lyricPanelLayoutDebounceMs = 120;
inline constexpr double photosRefreshInterval = 45;
inline constexpr double hoverExpandDelayDefault = 0.08;
inline constexpr double hoverExpandDelayMinimum = 0.04;
inline constexpr double compactHoverSlop = 28;
inline constexpr double chromePrewarmDelay = 0.12;
inline constexpr double moduleBloomStagger = 0.018;
} // namespace IslandPerformance
