#pragma once

#include "Platform/Mpris/MprisBus.h"
#include "Services/Music/TrackInfo.h"

#include <QDateTime>
#include <QList>

#include <optional>

// Turning what an MPRIS player reports into the helper's record, and choosing
// which of several players the helper reports.
namespace MprisTrackInfo {

// Art is read only from a local regular file no larger than this that holds an image.
inline constexpr qint64 maxArtworkBytes = 4 * 1024 * 1024;

// What a player reports is held within these bounds where its record is built.
// No real track comes near the length (audiobooks run to tens of hours, streams
// to days), yet every figure within it stays exact in a double and far inside
// any integer that a later step converts it to.
inline constexpr double maxLengthMicros = 1000.0 * 3600 * 1'000'000;
inline constexpr double maxRate = 32; // well past the fastest rate players offer

// mpris:length in microseconds, held to the longest length; none when it is
// missing, not a number, or not above 0.
std::optional<double> lengthMicros(const QVariant &value);
// A position raised to 0 and held to the longest length.
double clampedPositionMicros(double micros);
// A rate raised to 0 (players must not go backwards) and held to the fastest.
double clampedRate(double rate);
// The position to seek to for a number of seconds; none when the seconds are not
// finite, negative, or beyond the longest length.
std::optional<qint64> seekTargetMicros(double seconds);

// No record for a player without a title. `sampledAt` is when the position was read.
std::optional<TrackInfo> fromPlayer(const Mpris::PlayerState &state, const QDateTime &sampledAt);

// The bytes of a file:// art URL when it names a regular file (not a symlink)
// within the cap whose first bytes are an image signature.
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
