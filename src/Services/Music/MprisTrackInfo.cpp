/*
 * Turns the loosely typed properties of one player into a bounded TrackInfo, and ranks candidates
 * by play state and activity. fromPlayer is the centre: it insists on a title, then fills the
 * optional fields through small converters that drop an unusable value or hold it to a range.
 * Artwork takes the longest path, through a file read that is checked before and after. No state
 * is kept between calls.
 */
#include "Services/Music/MprisTrackInfo.h"

#include "Services/Artwork/ImageSignature.h"
#include "Services/Music/PlayerIdentity.h"
#include "Services/Music/RecordText.h"

#include <QFile>
#include <QMimeDatabase>
#include <QScopeGuard>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace MprisTrackInfo {
namespace {

QString joinedText(const QVariant &value)
{
    // The value may be a string list, a list of variants or a single value. Both kinds of list
    // become one line, so "A" and "B" give "A, B".
    if (value.userType() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    if (value.userType() == QMetaType::QVariantList) {
        QStringList parts;
        for (const QVariant &item : value.toList())
            parts.append(item.toString());
        return parts.join(QStringLiteral(", "));
    }
    return value.toString();
}

std::optional<QString> optionalText(const QVariantMap &metadata, const char *key)
{
    const QVariant value = metadata.value(QLatin1String(key));
    // A missing key gives none, while a key that is present with empty text still yields a value.
    if (!value.isValid())
        return std::nullopt;
    return RecordText::capped(joinedText(value));
}

} // namespace

std::optional<double> lengthMicros(const QVariant &value)
{
    const auto micros = Mpris::number(value);
    // Written as !(x > 0) and not x <= 0 so that NaN, for which both comparisons are false, is
    // refused as well.
    if (!micros || !(*micros > 0))
        return std::nullopt;
    return std::min(*micros, maxLengthMicros);
}

double clampedPositionMicros(double micros)
{
    // NaN has no place in the ordering std::clamp relies on, so it becomes 0 first. An infinite
    // value ends at the cap and -5 at 0.
    return std::isnan(micros) ? 0.0 : std::clamp(micros, 0.0, maxLengthMicros);
}

double clampedRate(double rate)
{
    return std::isnan(rate) ? 0.0 : std::clamp(rate, 0.0, maxRate);
}

std::optional<qint64> seekTargetMicros(double seconds)
{
    const double micros = seconds * 1e6;
    // The range is checked before the cast, because converting a double that qint64 cannot hold is
    // undefined. 1.5 seconds gives 1500000, and a fraction of a microsecond is cut off.
    if (!std::isfinite(micros) || micros < 0 || micros > maxLengthMicros)
        return std::nullopt;
    return qint64(micros);
}

std::optional<QByteArray> readLocalArtwork(const QString &artUrl, qint64 maxBytes)
{
    const QUrl url(artUrl);
    if (!url.isLocalFile())
        return std::nullopt;
    // Everything is checked on the one descriptor that is read, so the file cannot
    // be swapped in between. A FIFO must not block the open; a symlink is not followed.
    const int fd = ::open(QFile::encodeName(url.toLocalFile()).constData(),
                          O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    // The guard closes the descriptor on every return below, so it is set up only once the open
    // has succeeded.
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0 || info.st_size > maxBytes)
        return std::nullopt;
    // One byte past the cap tells a file that grew since the check.
    QByteArray bytes(qsizetype(maxBytes + 1), Qt::Uninitialized);
    qsizetype filled = 0;
    // read may deliver less than asked, so the loop goes on to the end of the file or until the
    // buffer is full. With a cap of 4, a file that has grown to 9 bytes stops at 5, and 5 > 4
    // refuses it below.
    while (filled < bytes.size()) {
        const ssize_t count = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        // A signal broke off the call before any data came, so the same read is tried again.
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            break;
        filled += count;
    }
    bytes.truncate(filled);
    // Only an image is shipped as artwork, whatever else the player points at.
    if (bytes.isEmpty() || bytes.size() > maxBytes || !ImageSignature::isImage(bytes))
        return std::nullopt;
    return bytes;
}

std::optional<QString> playerLyrics(const QVariantMap &metadata)
{
    const QVariant text = metadata.value(QStringLiteral("xesam:asText"));
    // Trimming serves the blank test alone; the text that is kept has its own spacing and line
    // breaks.
    if (text.userType() != QMetaType::QString || text.toString().trimmed().isEmpty())
        return std::nullopt;
    return RecordText::capped(text.toString(), RecordText::maxLyricsLength);
}

std::optional<TrackInfo> fromPlayer(const Mpris::PlayerState &state, const QDateTime &sampledAt)
{
    const QString title = RecordText::capped(state.title());
    if (title.isEmpty())
        return std::nullopt;
    TrackInfo info;
    TrackInfo::Payload &p = info.payload;
    p.title = title;
    p.artist = optionalText(state.metadata, "xesam:artist");
    p.album = optionalText(state.metadata, "xesam:album");
    p.isPlaying = state.isPlaying();
    p.durationMicros = lengthMicros(state.metadata.value(QStringLiteral("mpris:length")));
    // Without a reported position the field is left untouched instead of being set to 0, which
    // would read as the start of the track.
    if (state.positionMicros)
        p.elapsedTimeMicros = clampedPositionMicros(double(*state.positionMicros));
    // The stamp belongs to the position above. Milliseconds times 1000 give microseconds, so 5123
    // ms becomes 5123000.
    p.timestampEpochMicros = std::floor(double(sampledAt.toMSecsSinceEpoch()) * 1000.0);
    if (const auto art = readLocalArtwork(state.metadata.value(QStringLiteral("mpris:artUrl")).toString())) {
        p.artworkDataBase64 = QString::fromLatin1(art->toBase64());
        p.artworkMimeType = QMimeDatabase().mimeTypeForData(*art).name();
    }
    p.lyrics = playerLyrics(state.metadata);
    if (state.shuffle)
        p.shuffleMode = *state.shuffle ? TrackInfo::ShuffleMode::songs : TrackInfo::ShuffleMode::off;
    // Just these three words set a repeat mode; with another or no status the field is left
    // untouched.
    if (state.loopStatus == QLatin1String("None"))
        p.repeatMode = TrackInfo::RepeatMode::off;
    else if (state.loopStatus == QLatin1String("Track"))
        p.repeatMode = TrackInfo::RepeatMode::one;
    else if (state.loopStatus == QLatin1String("Playlist"))
        p.repeatMode = TrackInfo::RepeatMode::all;
    // A paused player advances at no rate, whatever rate it would play at.
    if (state.rate)
        p.playbackRate = state.isPlaying() ? clampedRate(*state.rate) : 0.0;
    // Name and process ID are set only together with the bundle identifier, so a player without a
    // desktop entry yields a record that has none of the three.
    if (!state.desktopEntry.isEmpty()) {
        p.bundleIdentifier = RecordText::capped(PlayerIdentity::bundleIDForDesktopEntry(state.desktopEntry));
        if (!state.identity.isEmpty())
            p.applicationName = RecordText::capped(state.identity);
        if (state.pid > 0)
            p.PID = qint32(state.pid);
    }
    return info;
}

std::optional<QString> chooseMostRecentlyActive(const QList<Candidate> &candidates)
{
    const Candidate *best = nullptr;
    for (const Candidate &candidate : candidates) {
        // Activity counts only between candidates in the same play state: paused at 900 loses to
        // playing at 100, which loses to playing at 200. The strict > is what keeps the earlier
        // entry on a tie, and MediaRemoteProvider depends on it because it passes equal times.
        if (!best || (candidate.isPlaying && !best->isPlaying) ||
            (candidate.isPlaying == best->isPlaying && candidate.lastActivityMs > best->lastActivityMs))
            best = &candidate;
    }
    if (!best)
        return std::nullopt;
    return best->busName;
}

} // namespace MprisTrackInfo
