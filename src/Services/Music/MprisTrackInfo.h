#pragma once

#include "Platform/Mpris/MprisBus.h"
#include "Services/Music/TrackInfo.h"

#include <QDateTime>
#include <QList>

#include <optional>

// Turning what an MPRIS player reports into the helper's record, and choosing
// which of several players the helper reports.
namespace MprisTrackInfo {

// Art is read only from a local regular file no larger than this.
inline constexpr qint64 maxArtworkBytes = 4 * 1024 * 1024;

// No record for a player without a title. `sampledAt` is when the position was read.
std::optional<TrackInfo> fromPlayer(const Mpris::PlayerState &state, const QDateTime &sampledAt);

// The bytes of a file:// art URL when it names a regular file within the cap.
std::optional<QByteArray> readLocalArtwork(const QString &artUrl, qint64 maxBytes = maxArtworkBytes);

// The player's own lyric text (xesam:asText), when it gives a non-blank one.
std::optional<QString> playerLyrics(const QVariantMap &metadata);

struct Candidate {
    QString busName;
    bool isPlaying = false;
    qint64 lastActivityMs = 0; // when the player last changed, by the helper's clock
};

// The most recently active playing player; when none plays, the most recently
// active one; ties go to the earlier entry.
std::optional<QString> chooseMostRecentlyActive(const QList<Candidate> &candidates);

} // namespace MprisTrackInfo
