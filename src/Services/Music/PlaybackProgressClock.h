#pragma once

#include <QDateTime>

#include <optional>

// The extrapolated playback position: an anchor (position at a known instant)
// that reports from the player move only by the rules below. While playing, a
// report moves the clock forward when it is at least catchUpThreshold ahead and
// back only when it is at least seekThreshold behind (a seek); smaller
// differences are the player's jitter. Pure functions; the store owns the state.
namespace PlaybackProgressClock {

inline constexpr double seekThreshold = 2.0;
inline constexpr double catchUpThreshold = 1.0;

struct State {
    std::optional<QDateTime> anchorDate;
    double anchorElapsed = 0;
    bool operator==(const State &) const = default;
};

State reconcile(const State &state, double remoteElapsed, bool isPlaying, bool wasPlaying, bool trackChanged,
                double duration, const QDateTime &now);

double displayElapsed(const State &state, bool isPlaying, double duration, const QDateTime &now);

} // namespace PlaybackProgressClock
