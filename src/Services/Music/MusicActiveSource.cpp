/*
 * Folds the players of one poll into a list with one entry per source ID and picks the entry to
 * show. Scripted records are stored first, so the media-remote record can only add a player or
 * fill in artwork. resolveActive follows a pinned source while it is in the list and otherwise
 * leaves the choice to pick. Nothing is remembered between calls; the results depend on the
 * arguments and on the desktop files found.
 */
#include "Services/Music/MusicActiveSource.h"

#include "Foundation/Text/LocalizedCompare.h"
#include "Services/Music/PlayerIdentity.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace MusicActiveSource {

QList<NowPlayingInfo> merge(const QList<NowPlayingInfo> &scriptSources,
                            const std::optional<NowPlayingInfo> &mediaRemote)
{
    QHash<QString, NowPlayingInfo> byID;
    QStringList order; // keeps ties stable and deterministic
    auto store = [&](const NowPlayingInfo &info) {
        const QString id = info.sourceID();
        // If an ID comes up twice among the scripted records, it keeps its first place in the
        // order but takes the later record.
        if (!byID.contains(id))
            order.append(id);
        byID.insert(id, info);
    };
    for (NowPlayingInfo info : scriptSources) {
        info.sourceBundlePath = resolvedBundlePath(info);
        store(info);
    }
    if (mediaRemote) {
        NowPlayingInfo info = *mediaRemote;
        info.sourceBundlePath = resolvedBundlePath(info);
        auto it = byID.find(info.sourceID());
        if (it == byID.end())
            store(info);
        else if (!it->artworkData && info.artworkData)
            it->artworkData = info.artworkData;
    }

    QList<NowPlayingInfo> result;
    for (const QString &id : order)
        result.append(byID.value(id));
    const auto less = LocalizedCompare::standardLess();
    std::stable_sort(result.begin(), result.end(), [&](const NowPlayingInfo &a, const NowPlayingInfo &b) {
        // When the play states differ, the playing record goes first. Equal names compare as not
        // less either way, so the stable sort leaves them in the order they arrived.
        if (a.isPlaying != b.isPlaying)
            return a.isPlaying;
        return less(a.sourceApp, b.sourceApp);
    });
    return result;
}

namespace {
// The greatest elapsed; the earliest record wins a tie.
const NowPlayingInfo *furthest(const QList<const NowPlayingInfo *> &records)
{
    const NowPlayingInfo *best = nullptr;
    for (const NowPlayingInfo *info : records)
        if (!best || info->elapsed > best->elapsed)
            best = info;
    return best;
}
} // namespace

std::optional<NowPlayingInfo> pick(const QList<NowPlayingInfo> &sources)
{
    if (sources.isEmpty())
        return std::nullopt;
    // Both lists point into `sources`, so they hold good only during this call; the result is
    // returned as a copy.
    QList<const NowPlayingInfo *> playing;
    QList<const NowPlayingInfo *> all;
    for (const NowPlayingInfo &info : sources) {
        all.append(&info);
        if (info.isPlaying)
            playing.append(&info);
    }
    // While something plays, paused records do not compete: a playing track at 5 s beats a paused
    // one at 200 s.
    if (!playing.isEmpty())
        return *furthest(playing);
    const NowPlayingInfo *best = furthest(all);
    // If no record has got past 0 s, the first in the list is taken, which after merge is the
    // first by name.
    return best->elapsed > 0 ? *best : sources.first();
}

std::optional<NowPlayingInfo> resolveActive(const QList<NowPlayingInfo> &sources,
                                            const std::optional<QString> &pinnedID)
{
    if (pinnedID) {
        for (const NowPlayingInfo &info : sources)
            if (info.sourceID() == *pinnedID)
                return info;
    }
    return pick(sources);
}

std::optional<QString> resolvedBundlePath(const NowPlayingInfo &info)
{
    // A path that exists is kept. Otherwise the bundle ID is looked up, and the spotify route is
    // tried only when there is no bundle ID. Without a hit the incoming value is returned as it
    // came.
    if (info.sourceBundlePath && QFileInfo::exists(*info.sourceBundlePath))
        return info.sourceBundlePath;
    if (info.sourceBundleID && !info.sourceBundleID->isEmpty()) {
        if (auto path = PlayerIdentity::desktopFilePath(*info.sourceBundleID))
            return path;
    } else if (info.transportTarget == QLatin1String("spotify")) {
        if (auto path = PlayerIdentity::desktopFilePath(spotifyBundleID))
            return path;
    }
    // There is no Music player on Linux, so the "music" route has no path of its own.
    return info.sourceBundlePath;
}

} // namespace MusicActiveSource
