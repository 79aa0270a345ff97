#pragma once

#include "Models/NowPlayingInfo.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// Merging the players of one poll into one list and choosing the one to show.
namespace MusicActiveSource {

inline const QString musicBundleID = QStringLiteral("com.apple.Music");
inline const QString spotifyBundleID = QStringLiteral("com.spotify.client");
inline const QSet<QString> qqBundleIDs{QStringLiteral("com.tencent.QQMusicMac"), QStringLiteral("com.tencent.QQMusic")};
inline const QString netEaseBundleID = QStringLiteral("com.netease.163music");

// One record per player; playing first, then by player name. A scripted record
// wins over the media-remote one of the same player and only borrows its artwork.
QList<NowPlayingInfo> merge(const QList<NowPlayingInfo> &scriptSources,
                            const std::optional<NowPlayingInfo> &mediaRemote);

std::optional<NowPlayingInfo> pick(const QList<NowPlayingInfo> &sources);
std::optional<NowPlayingInfo> resolveActive(const QList<NowPlayingInfo> &sources,
                                            const std::optional<QString> &pinnedID);

// The player's desktop entry path, used for its icon. Never opened as a program.
std::optional<QString> resolvedBundlePath(const NowPlayingInfo &info);

} // namespace MusicActiveSource
