#include "Services/Music/PlaybackProgressClock.h"

#include <cmath>

namespace PlaybackProgressClock {
namespace {

double secondsBetween(const QDateTime &from, const QDateTime &to)
{
    return double(from.msecsTo(to)) / 1000.0;
}

State anchorOn(double value, const QDateTime &now)
{
    return State{now, (std::isnan(value) || value < 0) ? 0 : value};
}

double clamp(double value, double duration)
{
    if (!(value >= 0))
        value = 0;
    if (duration > 0 && value >= duration)
        return duration;
    return value;
}

} // namespace

State reconcile(const State &state, double remoteElapsed, bool isPlaying, bool wasPlaying, bool trackChanged,
                double duration, const QDateTime &now)
{
    if (trackChanged || !state.anchorDate)
        return anchorOn(remoteElapsed, now);

    double local = state.anchorElapsed;
    if (wasPlaying)
        local += secondsBetween(*state.anchorDate, now);
    local = clamp(local, duration);

    if (isPlaying != wasPlaying) {
        // A report near the clock says where the player stopped or starts again
        // (the clock ran on while the news travelled); one far from it is stale.
        return std::abs(remoteElapsed - local) < seekThreshold ? anchorOn(remoteElapsed, now) : anchorOn(local, now);
    }
    if (isPlaying) {
        const double d = remoteElapsed - local;
        // A forward jump and a catch-up both take the report. A report a little
        // behind is the player's jitter and never moves the clock back; one a
        // jump's width behind is a seek backwards, which the clock must follow or
        // it runs ahead of the audio until the track ends.
        if (d >= catchUpThreshold || d <= -seekThreshold)
            return anchorOn(remoteElapsed, now);
        return state;
    }
    if (std::abs(remoteElapsed - state.anchorElapsed) >= seekThreshold)
        return anchorOn(remoteElapsed, now);
    return state;
}

double displayElapsed(const State &state, bool isPlaying, double duration, const QDateTime &now)
{
    double value = state.anchorElapsed;
    if (isPlaying && state.anchorDate)
        value += secondsBetween(*state.anchorDate, now);
    return clamp(value, duration);
}

} // namespace PlaybackProgressClock
