/*
 * Turns one now-playing record into the texts, badge, identity strings and application path that a
 * music view shows. Each function reads the record afresh and keeps nothing, so the results can be
 * asked for in any order. The badge's symbol follows the transport alone, while its colour looks
 * at the source's bundle ID first.
 */
#include "Services/IslandModules/IslandMusicPresentation.h"

#include "Services/Music/MusicActiveSource.h"

#include <QFileInfo>

namespace IslandMusicPresentation {

QString badgeSymbol(const NowPlayingInfo &info)
{
    if (info.transportTarget == QLatin1String("spotify"))
        return QStringLiteral("wave.3.right");
    if (info.transportTarget == QLatin1String("mediaremote"))
        return QStringLiteral("antenna.radiowaves.left.and.right");
    return QStringLiteral("music.note");
}

QColor badgeColor(const NowPlayingInfo &info)
{
    // The bundle ID is tested before the transport, so a player recognised by it keeps its own
    // colour whatever the transport is; red is left for everything unmatched.
    const QString bundleID = info.sourceBundleID.value_or(QString());
    if (MusicActiveSource::qqBundleIDs.contains(bundleID))
        return QColor::fromRgbF(0.12f, 0.72f, 0.55f);
    if (bundleID == MusicActiveSource::netEaseBundleID)
        return QColor::fromRgbF(0.9f, 0.22f, 0.25f);
    if (info.transportTarget == QLatin1String("spotify"))
        return systemGreen;
    return systemRed;
}

QString artistLine(const NowPlayingInfo &info)
{
    if (info.artist.isEmpty())
        return info.sourceApp;
    return info.artist + QStringLiteral(" · ") + info.sourceApp;
}

QString titleToolTip(const NowPlayingInfo &info)
{
    if (info.artist.isEmpty())
        return info.title;
    return info.title + QStringLiteral(" - ") + info.artist;
}

QString chipToolTip(const NowPlayingInfo &info)
{
    return info.sourceApp + QStringLiteral("：") + info.title;
}

QString cardTrackIdentity(const NowPlayingInfo &info)
{
    // An artist that arrives after the title changes this identity but not the bar's, which leaves
    // the artist out.
    return info.sourceID() + QLatin1Char('|') + info.title + QLatin1Char('|') + info.artist;
}

QString barTrackIdentity(const NowPlayingInfo &info)
{
    return info.sourceID() + QLatin1Char('|') + info.title;
}

QString existingAppPath(const NowPlayingInfo &info)
{
    // The resolver is asked only when the record holds no path at all. A recorded path that is
    // gone from disk gives an empty result, without a second lookup.
    const std::optional<QString> path =
        info.sourceBundlePath ? info.sourceBundlePath : MusicActiveSource::resolvedBundlePath(info);
    if (path && !path->isEmpty() && QFileInfo::exists(*path))
        return *path;
    return {};
}

} // namespace IslandMusicPresentation
