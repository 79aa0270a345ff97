/*
 * Turns a playing record into timed lyric text. A record with a new key clears the old lyrics and
 * starts a lookup on the runner. The lookup's callback stores the result through setLyrics and
 * times it at once, and tickLyricProgress then repeats that timing against the host's playback
 * position. Line, translation and nearby rows go out through publishLine, while the host's own
 * record gets a corrected position and the current line.
 */
#include "Services/Lyrics/NowPlayingLyrics.h"

#include "Foundation/Logging/TulnLog.h"
#include "Models/NowPlayingInfo.h"
#include "Services/Lyrics/LyricsLookup.h"

#include <QPointer>

#include <cmath>

namespace {
constexpr double kPositionCorrection = 0.2; // seconds the published position may lag before it is corrected
constexpr qsizetype kNearbyRadius = 2;
} // namespace

NowPlayingLyrics::NowPlayingLyrics(NowPlayingLyricsHost &host, Options options, QObject *parent)
    : QObject(parent), m_host(host), m_clock(std::move(options.clock)), m_runner(options.endpoints, options.limits)
{
    // An interval of 0 or below leaves the timer unconnected and stopped, so lyrics then advance
    // only when tickLyricProgress is called from outside.
    if (options.tickIntervalMs > 0) {
        m_tick.setInterval(options.tickIntervalMs);
        connect(&m_tick, &QTimer::timeout, this, &NowPlayingLyrics::tickLyricProgress);
        m_tick.start();
    }
}

QString NowPlayingLyrics::lyricKey(const QString &sourceID, const QString &title, const QString &artist,
                                   const QString &album)
{
    return sourceID + QLatin1Char('|') + LyricsLookup::trackKey(title, artist, album);
}

QString NowPlayingLyrics::lyricKey(const NowPlayingInfo &record)
{
    return lyricKey(record.sourceID(), record.title, record.artist, record.album);
}

void NowPlayingLyrics::fetchLyricsIfNeeded(const NowPlayingInfo &record)
{
    fetchLyricsIfNeeded(record.sourceID(), LyricsRequest::fromRecord(record));
}

void NowPlayingLyrics::fetchLyricsIfNeeded(const QString &sourceID, const LyricsRequest &request)
{
    const QString key = lyricKey(sourceID, request.title, request.artist, request.album);
    // The key stays set after a lookup ends, even one that found nothing, so repeated records of
    // one track start no second lookup. Only another key or resetForIdle allows a new one.
    if (m_lyricsTrackKey == key)
        return;
    m_lyricsTrackKey = key;
    // The callback captures this number by value and compares it with the member. If track B is
    // requested while A is still running, the member has moved on from 1 to 2 and A's result is
    // dropped.
    const int generation = ++m_lyricsGeneration;

    // The old track's lyrics and line go before the lookup starts, so they are not shown under the
    // new track while it runs.
    setLyrics(LyricsTrack::empty());
    publishLine(QString(), QString(), {});

    TulnLog::lyrics().debug(QStringLiteral("Fetching lyrics"),
                            {{"title", request.title}, {"artist", request.artist}, {"source", sourceID}});

    m_runner.start(request, [this, generation](LyricsTrack track) {
        if (generation != m_lyricsGeneration)
            return; // a newer track has been requested since
        TulnLog::lyrics().info(QStringLiteral("Lyrics loaded"),
                               {{"source", track.source},
                                {"lines", QString::number(track.lines.size())},
                                {"synced", track.isSynced ? QStringLiteral("true") : QStringLiteral("false")}});
        setLyrics(track);
        // Timing right away shows the line for the current position without waiting for the next
        // tick.
        updateCurrentLyricLine();
    });
}

void NowPlayingLyrics::tickLyricProgress()
{
    if (m_host.isIdle() || m_lyrics.lines.isEmpty())
        return;
    updateCurrentLyricLine();
    const double position = m_host.displayElapsed(m_clock());
    // With 10.0 published and a position of 10.25 the gap is above 0.2 and the record is
    // corrected. At 10.15 it is left alone, which spares the host a record change.
    if (std::abs(m_host.publishedElapsed() - position) > kPositionCorrection)
        m_host.setPublishedElapsed(position);
}

void NowPlayingLyrics::updateCurrentLyricLine()
{
    if (m_lyrics.lines.isEmpty()) {
        publishLine(QString(), QString(), {});
        return;
    }
    const double t = m_host.displayElapsed(m_clock());
    const std::optional<LyricLine> line = LyricsLookup::line(m_lyrics.lines, t);
    const QString text = line ? line->text : QString();
    publishLine(text, LyricsLookup::translation(m_lyrics.translations, line, t),
                LyricsLookup::nearbyRows(m_lyrics, t, kNearbyRadius));
    // An empty text, as before the first timed line, never reaches the host, so its record keeps
    // the line it had. The member published above is cleared all the same.
    if (!text.isEmpty() && !canonicallyEqual(text, m_host.publishedLyricLine()))
        m_host.setPublishedLyricLine(text);
}

void NowPlayingLyrics::resetForIdle()
{
    m_runner.cancel();
    // Without this reset the same track playing again after idle would match the old key and stay
    // without lyrics.
    m_lyricsTrackKey.reset();
    setLyrics(LyricsTrack::empty());
    publishLine(QString(), QString(), {});
}

void NowPlayingLyrics::setLyrics(const LyricsTrack &track)
{
    m_lyrics = track;
    Q_EMIT lyricsChanged();
}

void NowPlayingLyrics::publishLine(const QString &text, const QString &translation, const QList<NearbyLyricRow> &rows)
{
    // Only real changes are published, so views redraw on a new line, not on every tick.
    if (!canonicallyEqual(m_currentLyricLine, text)) {
        m_currentLyricLine = text;
        Q_EMIT currentLyricLineChanged();
    }
    if (!canonicallyEqual(m_currentLyricTranslation, translation)) {
        m_currentLyricTranslation = translation;
        Q_EMIT currentLyricTranslationChanged();
    }
    if (m_nearbyLyricLines != rows) {
        m_nearbyLyricLines = rows;
        Q_EMIT nearbyLyricLinesChanged();
    }
}

QVariantList NowPlayingLyrics::nearbyLyricLinesVariant() const
{
    QVariantList rows;
    rows.reserve(m_nearbyLyricLines.size());
    for (const NearbyLyricRow &row : m_nearbyLyricLines)
        rows.append(QVariant::fromValue(row));
    return rows;
}
