#include "Services/Music/FallbackMusicProvider.h"

#include "Services/Music/MusicActiveSource.h"

namespace {

QString commandWord(FallbackMusicProvider::ControlCommand command)
{
    switch (command) {
    case FallbackMusicProvider::ControlCommand::playPause:
        return QStringLiteral("playpause");
    case FallbackMusicProvider::ControlCommand::next:
        return QStringLiteral("next track");
    case FallbackMusicProvider::ControlCommand::previous:
        return QStringLiteral("previous track");
    }
    return QString();
}

} // namespace

FallbackMusicProvider::FallbackMusicProvider(QuorvelBridgeClient *adapter, Mpris::MprisBus bus)
    : m_mediaRemote(bus), m_system(bus), m_adapter(adapter), m_bus(bus)
{
}

QList<NowPlayingInfo> FallbackMusicProvider::fetchAllSources(const MusicSourceAccess &access)
{
    // Every source reads a player on the bus: with none there, the helper (a
    // process of its own) is not started, and the next player announces itself.
    if (!m_sawPlayer) {
        if (m_bus.playerNames().isEmpty())
            return {};
        m_sawPlayer = true;
    }
    const QList<NowPlayingInfo> scripted = m_system.fetchAllCandidates(access);
    std::optional<NowPlayingInfo> candidate = m_adapter->cachedNowPlaying();
    if (!candidate)
        candidate = m_adapter->fetchNowPlaying(helperTimeoutSeconds);
    if (candidate && !access.allows(candidate->sourceBundleID, candidate->transportTarget))
        candidate.reset();
    if (!candidate && m_mediaRemote.isAvailable()) {
        candidate = m_mediaRemote.fetchNowPlaying(access);
        if (candidate && !access.allows(candidate->sourceBundleID, candidate->transportTarget))
            candidate.reset();
    }
    return MusicActiveSource::merge(scripted, candidate);
}

std::optional<NowPlayingInfo> FallbackMusicProvider::fetchNowPlaying()
{
    return MusicActiveSource::pick(fetchAllSources(MusicSourceAccess::defaultAccess()));
}

void FallbackMusicProvider::sendToHelper(ControlCommand command)
{
    switch (command) {
    case ControlCommand::playPause:
        m_adapter->playPause();
        break;
    case ControlCommand::next:
        m_adapter->nextTrack();
        break;
    case ControlCommand::previous:
        m_adapter->previousTrack();
        break;
    }
}

void FallbackMusicProvider::control(const NowPlayingInfo &record, ControlCommand command)
{
    if (record.transportTarget == QLatin1String("music") || record.transportTarget == QLatin1String("spotify")) {
        m_lastControlWasSystem = true;
        m_lastControlUsedAdapter = false;
        m_system.tell(record.transportTarget, commandWord(command));
        return;
    }
    m_lastControlWasSystem = false;
    m_lastControlUsedAdapter = true;
    sendToHelper(command);
}

void FallbackMusicProvider::sendAlongLastRoute(ControlCommand command)
{
    if (m_lastControlWasSystem) {
        // The chain only collects candidates, so the scripted route has no last player: "music".
        m_system.tell(QStringLiteral("music"), commandWord(command));
        return;
    }
    sendToHelper(command);
}

void FallbackMusicProvider::playPause()
{
    sendAlongLastRoute(ControlCommand::playPause);
}

void FallbackMusicProvider::nextTrack()
{
    sendAlongLastRoute(ControlCommand::next);
}

void FallbackMusicProvider::previousTrack()
{
    sendAlongLastRoute(ControlCommand::previous);
}

void FallbackMusicProvider::raisePlayer(const NowPlayingInfo &record)
{
    if (record.transportTarget == QLatin1String("mediaremote") && record.sourceBundleID &&
        !record.sourceBundleID->isEmpty())
        m_mediaRemote.raise(*record.sourceBundleID);
}
