#pragma once

#include "Services/Music/MediaRemoteProvider.h"
#include "Services/Music/MusicSourceAccess.h"
#include "Services/Music/QuorvelBridgeClient.h"
#include "Services/Music/SystemMusicProvider.h"

#include <QList>

#include <atomic>

// The default provider: Spotify by name, the helper's record, and the direct
// reading as a last resort, merged into one list of sources per poll. The
// helper process is started by the first poll that finds a player on the bus.
class FallbackMusicProvider : public MusicPlaybackProvider {
public:
    enum class ControlCommand { playPause, next, previous };
    static constexpr double helperTimeoutSeconds = 0.6;

    explicit FallbackMusicProvider(QuorvelBridgeClient *adapter = &QuorvelBridgeClient::shared(),
                                   Mpris::MprisBus bus = Mpris::MprisBus());

    // Blocks: runs on the store's background poll.
    QList<NowPlayingInfo> fetchAllSources(const MusicSourceAccess &access);
    std::optional<NowPlayingInfo> fetchNowPlaying() override;

    // Sends the command to the player of `record`; returns at once.
    void control(const NowPlayingInfo &record, ControlCommand command);
    void playPause() override;
    void nextTrack() override;
    void previousTrack() override;
    // Brings a helper-read player forward; scripted players are left where they are.
    void raisePlayer(const NowPlayingInfo &record);

    [[nodiscard]] bool lastControlWasSystem() const { return m_lastControlWasSystem; }
    [[nodiscard]] bool lastControlUsedAdapter() const { return m_lastControlUsedAdapter; }
    QuorvelBridgeClient &adapter() { return *m_adapter; }

private:
    void sendAlongLastRoute(ControlCommand command);
    void sendToHelper(ControlCommand command);

    MediaRemoteProvider m_mediaRemote;
    SystemMusicProvider m_system;
    QuorvelBridgeClient *m_adapter;
    Mpris::MprisBus m_bus;
    std::atomic_bool m_sawPlayer{false};
    bool m_lastControlWasSystem = true;
    bool m_lastControlUsedAdapter = false;
};
