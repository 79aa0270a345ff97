#pragma once

#include "Platform/Mpris/MprisBus.h"
#include "Services/Music/MusicPlaybackProvider.h"
#include "Services/Music/MusicSourceAccess.h"

#include <QList>
#include <QMutex>

// The players that are read by name rather than through the helper. On Linux
// that is Spotify's own MPRIS bus name; there is no Music player, so the
// "music" route reports nothing and its commands go nowhere.
class SystemMusicProvider : public MusicPlaybackProvider {
public:
    inline static const QString spotifyBusName = QStringLiteral("org.mpris.MediaPlayer2.spotify");

    explicit SystemMusicProvider(Mpris::MprisBus bus = Mpris::MprisBus());

    // Music (never on Linux), then Spotify, each only when allowed.
    QList<NowPlayingInfo> fetchAllCandidates(const MusicSourceAccess &access);
    std::optional<NowPlayingInfo> fetchNowPlaying() override;
    void playPause() override;
    void nextTrack() override;
    void previousTrack() override;

    // Sends the command word ("playpause", "next track", "previous track") on the command queue.
    void tell(const QString &transport, const QString &command);

    std::optional<NowPlayingInfo> querySpotify() const;

private:
    [[nodiscard]] QString lastTransport() const;

    Mpris::MprisBus m_bus;
    mutable QMutex m_lock;
    std::optional<NowPlayingInfo> m_lastActive;
};
