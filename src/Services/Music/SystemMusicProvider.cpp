#include "Services/Music/SystemMusicProvider.h"

#include "Services/Music/MprisTrackInfo.h"
#include "Services/Music/MusicActiveSource.h"
#include "Services/Music/MusicCommandQueue.h"
#include "Services/Music/PlayerIdentity.h"
#include "Services/Music/RecordText.h"

#include <QMutexLocker>

SystemMusicProvider::SystemMusicProvider(Mpris::MprisBus bus) : m_bus(std::move(bus)) {}

std::optional<NowPlayingInfo> SystemMusicProvider::querySpotify() const
{
    const auto state = m_bus.read(spotifyBusName);
    // A stopped player reports nothing, like one that is not running.
    if (!state || state->playbackStatus == QLatin1String("Stopped"))
        return std::nullopt;
    NowPlayingInfo info;
    info.title = RecordText::capped(state->title()).trimmed();
    if (info.title.isEmpty())
        return std::nullopt;
    const QVariant artist = state->metadata.value(QStringLiteral("xesam:artist"));
    info.artist = RecordText::capped(artist.userType() == QMetaType::QStringList
                                         ? artist.toStringList().join(QStringLiteral(", "))
                                         : artist.toString());
    info.album = RecordText::capped(state->metadata.value(QStringLiteral("xesam:album")).toString());
    info.duration =
        MprisTrackInfo::lengthMicros(state->metadata.value(QStringLiteral("mpris:length"))).value_or(0) / 1e6;
    info.elapsed =
        state->positionMicros ? MprisTrackInfo::clampedPositionMicros(double(*state->positionMicros)) / 1e6 : 0;
    info.isPlaying = state->isPlaying();
    info.sourceApp = QStringLiteral("Spotify");
    info.sourceBundlePath = PlayerIdentity::desktopFilePath(MusicActiveSource::spotifyBundleID);
    info.sourceBundleID = MusicActiveSource::spotifyBundleID;
    info.transportTarget = QStringLiteral("spotify");
    info.playerLyrics = MprisTrackInfo::playerLyrics(state->metadata);
    return info;
}

QList<NowPlayingInfo> SystemMusicProvider::fetchAllCandidates(const MusicSourceAccess &access)
{
    QList<NowPlayingInfo> result;
    if (access.spotify) {
        if (auto info = querySpotify()) {
            info->sourceBundlePath = MusicActiveSource::resolvedBundlePath(*info);
            result.append(*info);
        }
    }
    return result;
}

std::optional<NowPlayingInfo> SystemMusicProvider::fetchNowPlaying()
{
    auto chosen = MusicActiveSource::pick(fetchAllCandidates(MusicSourceAccess::defaultAccess()));
    QMutexLocker lock(&m_lock);
    m_lastActive = chosen;
    return chosen;
}

void SystemMusicProvider::tell(const QString &transport, const QString &command)
{
    if (transport != QLatin1String("spotify"))
        return; // no Music player to tell
    Mpris::Command mpris;
    if (command == QLatin1String("playpause"))
        mpris = Mpris::Command::playPause;
    else if (command == QLatin1String("next track"))
        mpris = Mpris::Command::next;
    else if (command == QLatin1String("previous track"))
        mpris = Mpris::Command::previous;
    else
        return;
    MusicCommandQueue::run([bus = m_bus, mpris] { bus.send(spotifyBusName, mpris); });
}

QString SystemMusicProvider::lastTransport() const
{
    QMutexLocker lock(&m_lock);
    return m_lastActive ? m_lastActive->transportTarget : QStringLiteral("music");
}

void SystemMusicProvider::playPause()
{
    tell(lastTransport(), QStringLiteral("playpause"));
}

void SystemMusicProvider::nextTrack()
{
    tell(lastTransport(), QStringLiteral("next track"));
}

void SystemMusicProvider::previousTrack()
{
    tell(lastTransport(), QStringLiteral("previous track"));
}
