/*
 * Reads one player from the session bus and sends transport commands to a player picked by the
 * same ranking. A fetch runs in the caller's thread: it picks a bus name, reads that player again,
 * builds a bounded record and maps it to a NowPlayingInfo. Commands and raises go through
 * MusicCommandQueue with their own copy of the bus handle, so they run one after another and do
 * not use this object.
 */
#include "Services/Music/MediaRemoteProvider.h"

#include "Services/Music/MprisTrackInfo.h"
#include "Services/Music/MusicCommandQueue.h"
#include "Services/Music/PlayerIdentity.h"
#include "Services/Music/QuorvelBridgeClient.h"

#include <QDateTime>

MediaRemoteProvider::MediaRemoteProvider(Mpris::MprisBus bus) : m_bus(std::move(bus)) {}

QString MediaRemoteProvider::displayName(const std::optional<QString> &bundleID, const std::optional<QString> &rawName)
{
    return PlayerIdentity::displayName(bundleID, rawName);
}

QString MediaRemoteProvider::transportTarget(const std::optional<QString> &bundleID)
{
    return PlayerIdentity::transportTarget(bundleID);
}

std::optional<QString> MediaRemoteProvider::chosenPlayer(const Mpris::MprisBus &bus, const MusicSourceAccess &access)
{
    QList<MprisTrackInfo::Candidate> candidates;
    for (const QString &name : bus.playerNames()) {
        const auto state = bus.read(name);
        if (!state)
            continue;
        std::optional<QString> bundleID;
        if (!state->desktopEntry.isEmpty())
            bundleID = PlayerIdentity::bundleIDForDesktopEntry(state->desktopEntry);
        // A player without a desktop entry is put to the rule with no bundle ID. The activity time
        // is 0 for each candidate, so with A paused, B playing and C playing, the earlier playing
        // name, B, wins.
        if (access.allows(bundleID, PlayerIdentity::transportTarget(bundleID)))
            candidates.append({name, state->isPlaying(), 0});
    }
    return MprisTrackInfo::chooseMostRecentlyActive(candidates);
}

std::optional<NowPlayingInfo> MediaRemoteProvider::fetchNowPlaying()
{
    return fetchNowPlaying(MusicSourceAccess::defaultAccess());
}

std::optional<NowPlayingInfo> MediaRemoteProvider::fetchNowPlaying(const MusicSourceAccess &access)
{
    const auto name = chosenPlayer(m_bus, access);
    if (!name)
        return std::nullopt;
    // chosenPlayer hands back a name and not the state it read, so the player is read again. It
    // may have left the bus in between, which ends as no record.
    const auto state = m_bus.read(*name);
    if (!state)
        return std::nullopt;
    // Both steps below get the same instant, so the record's timestamp and the mapping rest on one
    // clock reading.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto info = MprisTrackInfo::fromPlayer(*state, now);
    if (!info)
        return std::nullopt;
    return QuorvelBridgeClient::map(*info, now);
}

void MediaRemoteProvider::send(Mpris::Command command)
{
    // The player is chosen when the command runs, not when it is queued, and under the default
    // access. Copies are captured instead of this, so the provider may be gone by then.
    MusicCommandQueue::run([bus = m_bus, command] {
        if (const auto name = chosenPlayer(bus))
            bus.send(*name, command);
    });
}

void MediaRemoteProvider::raise(const QString &bundleID)
{
    // The player is brought forward by its own Raise(); nothing from player data is opened.
    MusicCommandQueue::run([bus = m_bus, bundleID] {
        for (const QString &name : bus.playerNames()) {
            const auto state = bus.read(name);
            if (state && PlayerIdentity::bundleIDForDesktopEntry(state->desktopEntry) == bundleID) {
                bus.raise(name);
                return;
            }
        }
    });
}

void MediaRemoteProvider::playPause()
{
    send(Mpris::Command::playPause);
}

void MediaRemoteProvider::nextTrack()
{
    send(Mpris::Command::next);
}

void MediaRemoteProvider::previousTrack()
{
    send(Mpris::Command::previous);
}
