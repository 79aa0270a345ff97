#pragma once

#include "Models/NowPlayingInfo.h"

#include <optional>

// One interchangeable source of now-playing records. fetchNowPlaying() may
// block (it runs on the store's background poll); commands return at once.
class MusicPlaybackProvider {
public:
    virtual ~MusicPlaybackProvider() = default;
    virtual std::optional<NowPlayingInfo> fetchNowPlaying() = 0;
    virtual void playPause() = 0;
    virtual void nextTrack() = 0;
    virtual void previousTrack() = 0;
};
