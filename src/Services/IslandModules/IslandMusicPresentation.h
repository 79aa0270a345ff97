#pragma once

#include "Models/NowPlayingInfo.h"

#include <QColor>
#include <QString>

// What the island's music card and compact bar show of one now-playing record.
// Pure: every value follows from the record (and, for the icon path, the disk).
namespace IslandMusicPresentation {

// The system palette's green and red, as the island draws them.
inline const QColor systemGreen = QColor::fromRgbF(0.204f, 0.780f, 0.349f);
inline const QColor systemRed = QColor::fromRgbF(1.0f, 0.231f, 0.188f);

// The player badge on the card's artwork.
[[nodiscard]] QString badgeSymbol(const NowPlayingInfo &info);
[[nodiscard]] QColor badgeColor(const NowPlayingInfo &info);

// "artist · player", or the player alone without an artist.
[[nodiscard]] QString artistLine(const NowPlayingInfo &info);
// "title - artist", or the title alone without an artist.
[[nodiscard]] QString titleToolTip(const NowPlayingInfo &info);
// "player：title", the chip's tooltip.
[[nodiscard]] QString chipToolTip(const NowPlayingInfo &info);

// Identities whose change makes the artwork shine: the card's includes the artist.
[[nodiscard]] QString cardTrackIdentity(const NowPlayingInfo &info);
[[nodiscard]] QString barTrackIdentity(const NowPlayingInfo &info);

// The player's application path for its icon: the record's own, else the one
// resolved from its identity; empty when none exists on disk.
[[nodiscard]] QString existingAppPath(const NowPlayingInfo &info);

} // namespace IslandMusicPresentation
