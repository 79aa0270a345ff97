#pragma once

#include "Services/Artwork/ImagePipeline.h"
#include "Services/Music/MusicNowPlayingStore.h"
#include "Services/Music/MusicPlaybackProvider.h"
#include "Stores/AppState.h"
#include "support/LoopbackHttpServer.h"

#include <memory>

// One player that plays a titled track (or holds it paused), or nothing; stands
// in for the desktop's players.
class OnePlayer : public MusicPlaybackProvider {
public:
    explicit OnePlayer(bool playing, bool paused = false) : m_playing(playing), m_paused(paused) {}
    std::optional<NowPlayingInfo> fetchNowPlaying() override
    {
        if (!m_playing)
            return std::nullopt;
        NowPlayingInfo info;
        info.title = QStringLiteral("Song");
        info.artist = QStringLiteral("Band");
        info.duration = 200;
        info.elapsed = 10;
        info.isPlaying = !m_paused;
        info.sourceApp = QStringLiteral("VLC");
        info.sourceBundleID = QStringLiteral("org.videolan.vlc");
        info.transportTarget = QStringLiteral("mediaremote");
        return info;
    }
    void playPause() override {}
    void nextTrack() override {}
    void previousTrack() override {}

private:
    bool m_playing;
    bool m_paused;
};

// The application's state over `preferences` and `clock` with one player as its
// only now-playing source (its track `paused` when asked), polled once at start;
// lyric lookups go to a loopback server that answers 404. Monitors and the sit
// tracker stay off.
class OnePlayerAppState {
public:
    OnePlayerAppState(PreferencesDomain &preferences, Clock &clock, bool playing, bool paused = false)
    {
        MusicNowPlayingStore::Options options;
        options.pollIntervalMs = 3'600'000;
        options.lyrics.endpoints = {m_lyrics.baseUrl(), m_lyrics.baseUrl(), m_lyrics.baseUrl(), m_lyrics.baseUrl(),
                                    m_lyrics.baseUrl()};
        options.artworkPipeline = &m_artwork;
        // The playback clock runs on the test's clock: a shown time moves only when the test moves it.
        options.clock = [&clock] { return clock.now(); };
        AppStateEnvironment env;
        env.preferences = &preferences;
        env.clock = &clock;
        env.music = std::make_unique<MusicNowPlayingStore>(std::make_shared<OnePlayer>(playing, paused), options);
        env.startMonitors = false;
        env.enableSitTracker = false;
        app = std::make_unique<AppState>(std::move(env));
    }

private:
    LoopbackHttpServer m_lyrics;
    ImagePipeline m_artwork{ImagePipeline::Configuration{}};

public:
    std::unique_ptr<AppState> app;
};
