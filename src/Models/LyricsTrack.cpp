#include "Models/LyricsTrack.h"

#include <algorithm>

const LyricsTrack &LyricsTrack::empty()
{
    static const LyricsTrack track;
    return track;
}

bool LyricsTrack::hasWordTiming() const
{
    return std::any_of(lines.cbegin(), lines.cend(), [](const LyricLine &line) { return line.hasWordTiming(); });
}
