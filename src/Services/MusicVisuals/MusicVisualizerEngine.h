#pragma once

#include "Services/MusicVisuals/MusicVisualizerBands.h"

#include <QString>

// The visualizer hears nothing: every value is synthesised from the track's key,
// its duration and the playback position, so equal inputs always draw the same
// frame and a paused track rests. Pure functions, callable from any thread.
namespace MusicVisualizerEngine {

inline constexpr double restingLevel = 0.06;

// The track's tempo, 88 to 140 beats a minute: a hash of the key's UTF-8 bytes
// picks 92 to 138, and a known duration nudges short tracks up and long ones down.
[[nodiscard]] double bpm(const QString &trackKey, double duration);

// The bands at one playback position. A count below 2 gives one band in the middle.
[[nodiscard]] MusicVisualizerBands bands(double elapsed, double duration, bool isPlaying, const QString &trackKey,
                                         int count);

// One level of a fixed demonstration track (200 s, key "legacy", playing).
[[nodiscard]] double legacyLevel(int index, int count, double time);

} // namespace MusicVisualizerEngine

namespace MusicVisualizerLevels {
[[nodiscard]] inline double level(int index, int count, double time)
{
    return MusicVisualizerEngine::legacyLevel(index, count, time);
}
} // namespace MusicVisualizerLevels
