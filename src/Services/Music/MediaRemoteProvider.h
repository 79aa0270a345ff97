#pragma once

#include "Platform/Mpris/MprisBus.h"
#include "Services/Music/MusicPlaybackProvider.h"
#include "Services/Music/MusicSourceAccess.h"

// Direct, in-process reading of the players on the session bus, asked when the
// helper has no record the user allows. Of the allowed players it reports the
// playing one (the first by bus name), else the first.
class MediaRemoteProvider : public MusicPlaybackProvider {
public:
    explicit MediaRemoteProvider(Mpris::MprisBus bus = Mpris::MprisBus());

    [[nodiscard]] bool isAvailable() const { return true; }
    std::optional<NowPlayingInfo> fetchNowPlaying() override;
    // Only players that `access` allows are considered, so a disallowed player
    // that happens to come first does not hide an allowed one.
    std::optional<NowPlayingInfo> fetchNowPlaying(const MusicSourceAccess &access);
    void playPause() override;
    void nextTrack() override;
    void previousTrack() override;

    // Brings the player with this identifier forward (on the command queue).
    void raise(const QString &bundleID);

    static QString displayName(const std::optional<QString> &bundleID, const std::optional<QString> &rawName);
    static QString transportTarget(const std::optional<QString> &bundleID);

private:
    static std::optional<QString> chosenPlayer(const Mpris::MprisBus &bus,
                                               const MusicSourceAccess &access = MusicSourceAccess::defaultAccess());
    void send(Mpris::Command command);

    Mpris::MprisBus m_bus;
};
