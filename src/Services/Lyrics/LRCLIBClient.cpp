/*
 * Looks a song up in two stages: exact fetches for the title and artist forms in turn, then, when
 * none gives a track, searches whose pooled results pickBest filters and ranks. Answers are
 * decoded into LRCLIBItem values, and the text of the chosen item goes through trackFromRaw. Both
 * stages end in the same finishing step, which spreads unsynced lines over the requested duration.
 * Requests run one after another, and context.shouldStop is asked between steps to end the lookup
 * early with nothing.
 */
#include "Services/Lyrics/LRCLIBClient.h"

#include "Foundation/Runtime/StableMergeSort.h"
#include "Foundation/Text/UnicodeText.h"
#include "Services/Lyrics/LyricsLookup.h"
#include "Services/Lyrics/LyricsQueryNormalizer.h"
#include "Services/Lyrics/LyricsTextMatch.h"
#include "Services/Lyrics/LyricsWebRequests.h"
#include "Services/Lyrics/StrictJson.h"

#include <cmath>

namespace LyricsService {

namespace {

const QString kSource = QStringLiteral("lrclib");
// Largest accepted gap in seconds between an item's length and the requested one; an item with
// plain text alone must meet the tighter limit below. With 200 s requested, a 220 s item passes
// with synced text and is dropped without it.
constexpr double kSyncedDurationTolerance = 25.0;
constexpr double kPlainDurationTolerance = 12.0;
// Two items whose gaps to the requested length differ by no more than this many seconds count as
// equally close in the ranking.
constexpr double kDurationBand = 1.5;

std::optional<LRCLIBItem> decodeItem(const QJsonObject &object)
{
    // The field reads share one StrictJson, and its ok flag is checked once after the last of
    // them, before the item is handed on.
    StrictJson json;
    LRCLIBItem item{json.string(object, "syncedLyrics"),  json.string(object, "plainLyrics"),
                    json.boolean(object, "instrumental"), json.number(object, "duration"),
                    json.string(object, "trackName"),     json.string(object, "artistName")};
    if (!json.ok)
        return std::nullopt;
    return item;
}

QList<LRCLIBItem> decodeItems(const std::optional<QByteArray> &body)
{
    return body ? decodeLRCLIBSearch(*body) : QList<LRCLIBItem>{};
}

bool isInstrumental(const LRCLIBItem &item)
{
    return item.instrumental.value_or(false);
}

bool hasText(const std::optional<QString> &text)
{
    return text && !UnicodeText::trimmed(*text).isEmpty();
}

std::optional<LyricsTrack> trackFromItem(const LRCLIBItem &item)
{
    if (isInstrumental(item))
        return std::nullopt;
    // Synced text has priority; plain text is tried when it is absent or trackFromRaw makes no
    // track of it.
    if (item.syncedLyrics) {
        if (std::optional<LyricsTrack> track = trackFromRaw(*item.syncedLyrics, kSource))
            return track;
    }
    if (item.plainLyrics)
        return trackFromRaw(*item.plainLyrics, kSource);
    return std::nullopt;
}

std::optional<LyricsTrack> lrclibGet(const LyricsLookupContext &context, const QString &title, const QString &artist,
                                     const QString &album, double duration)
{
    // An empty artist is sent as a single space, so artist_name never goes out empty.
    QueryItems items{{"track_name", title}, {"artist_name", artist.isEmpty() ? QStringLiteral(" ") : artist}};
    if (!album.isEmpty())
        items.append({"album_name", album});
    // Rounded half away from zero; a length that is not a sensible number is left out.
    if (duration > 0 && std::isfinite(duration) && duration < 1e9)
        items.append({"duration", QString::number(qint64(std::round(duration)))});
    const std::optional<QByteArray> body = syncGET(context, makeURL(context.endpoints.lrclib, "/api/get", items));
    return body ? decodeLRCLIBGet(*body) : std::nullopt;
}

QList<LRCLIBItem> lrclibSearchItems(const LyricsLookupContext &context, const QString &query)
{
    return decodeItems(syncGET(context, makeURL(context.endpoints.lrclib, "/api/search", {{"q", query}})));
}

QList<LRCLIBItem> lrclibSearchStructured(const LyricsLookupContext &context, const QString &track,
                                         const QString &artist)
{
    return decodeItems(syncGET(
        context, makeURL(context.endpoints.lrclib, "/api/search", {{"track_name", track}, {"artist_name", artist}})));
}

} // namespace

QList<LRCLIBItem> decodeLRCLIBSearch(const QByteArray &body)
{
    const std::optional<QJsonArray> array = StrictJson::parseArray(body);
    StrictJson json;
    if (!array || !json.allObjects(*array))
        return {};
    QList<LRCLIBItem> items;
    for (const QJsonValue &value : *array) {
        std::optional<LRCLIBItem> item = decodeItem(value.toObject());
        if (!item)
            return {}; // one bad element spoils the whole answer
        items.append(std::move(*item));
    }
    return items;
}

std::optional<LyricsTrack> decodeLRCLIBGet(const QByteArray &body)
{
    const std::optional<QJsonObject> object = StrictJson::parseObject(body);
    if (!object)
        return std::nullopt;
    const std::optional<LRCLIBItem> item = decodeItem(*object);
    return item ? trackFromItem(*item) : std::nullopt;
}

std::optional<LyricsTrack> pickBest(const QList<LRCLIBItem> &items, double preferredDuration,
                                    const QString &preferredArtist, const QString &preferredTitle)
{
    const QStringList titles = LyricsTextMatch::lowercasedAll(LyricsQueryNormalizer::titleVariants(preferredTitle));
    QStringList artists = LyricsTextMatch::lowercasedAll(LyricsQueryNormalizer::artistVariants(preferredArtist));
    // With no artist form left, artistScore gives every item 0, so a lookup without an artist
    // penalises none of them.
    artists.removeAll(QString());

    QList<LRCLIBItem> survivors;
    for (const LRCLIBItem &item : items) {
        if (isInstrumental(item))
            continue;
        if (!hasText(item.syncedLyrics) && !hasText(item.plainLyrics))
            continue;
        // Lengths are compared only when both are known and positive; an item without a duration
        // stays in and is ranked below.
        if (preferredDuration > 0 && item.duration && *item.duration > 0) {
            const double d = std::abs(*item.duration - preferredDuration);
            if (d > kSyncedDurationTolerance || (d > kPlainDurationTolerance && !hasText(item.syncedLyrics)))
                continue;
        }
        survivors.append(item);
    }
    if (survivors.isEmpty())
        return std::nullopt;

    // 0 when the name is one of the title forms, 1 when it and a form contain one another, 2
    // otherwise. Without title forms every item scores 0.
    auto titleScore = [&titles](const LRCLIBItem &item) {
        const QString name = UnicodeText::lowercased(item.trackName.value_or(QString()));
        if (titles.isEmpty() || titles.contains(name))
            return 0;
        return LyricsTextMatch::anyContainsEitherWay(titles, name) ? 1 : 2;
    };
    auto artistScore = [&artists](const LRCLIBItem &item) {
        const QString name = UnicodeText::lowercased(item.artistName.value_or(QString()));
        return artists.isEmpty() || LyricsTextMatch::anyContainsEitherWay(artists, name) ? 0 : 1;
    };
    auto synced = [](const LRCLIBItem &item) { return item.syncedLyrics && !item.syncedLyrics->isEmpty(); };
    // Not a strict weak order (the duration band is not transitive): sorted with a
    // merge sort that stays defined for any such test.
    stableMergeSort(survivors, [&](const LRCLIBItem &a, const LRCLIBItem &b) {
        // Synced text outranks the title, the title outranks the length, and the artist decides
        // last. With 200 s requested, gaps of 1 s and 4 s put the 1 s item first, while gaps of 1
        // s and 2 s lie within the band and leave the choice to the artist score.
        if (synced(a) != synced(b))
            return synced(a);
        if (const int ta = titleScore(a), tb = titleScore(b); ta != tb)
            return ta < tb;
        if (preferredDuration > 0) {
            // A missing duration counts as 0, so its gap is the whole requested length and the
            // item falls behind closer ones of equal title score.
            const double da = std::abs(a.duration.value_or(0) - preferredDuration);
            const double db = std::abs(b.duration.value_or(0) - preferredDuration);
            if (std::abs(da - db) > kDurationBand)
                return da < db;
        }
        return artistScore(a) < artistScore(b);
    });

    // An item whose text yields no track is passed over for the next in rank, so a poor first
    // choice does not end the search.
    for (const LRCLIBItem &item : survivors) {
        if (isInstrumental(item))
            continue;
        // LRC lines give a synced track, plain lines an unsynced one.
        if (item.syncedLyrics) {
            if (std::optional<LyricsTrack> track = trackFromRaw(*item.syncedLyrics, kSource))
                return track;
        }
        if (item.plainLyrics) {
            if (std::optional<LyricsTrack> track = trackFromRaw(*item.plainLyrics, kSource))
                return track;
        }
    }
    return std::nullopt;
}

QList<LyricLine> retimePlainLines(const QList<LyricLine> &lines, double duration)
{
    // Blank and credit lines are dropped before the step is worked out, so they take no share of
    // the time.
    QList<LyricLine> kept;
    for (const LyricLine &line : lines) {
        if (!UnicodeText::trimmed(line.text).isEmpty() && !LyricsLookup::isCreditOrMetaLine(line.text))
            kept.append(line);
    }
    // Written as a negation so that a NaN duration also returns the lines unchanged.
    if (kept.size() < 2 || !(duration > 5))
        return lines;
    // Four kept lines over 200 s last 50 s each and start at 0, 50, 100 and 150 s.
    const double step = duration / double(kept.size());
    double start = 0;
    QList<LyricLine> spread;
    spread.reserve(kept.size());
    for (const LyricLine &line : kept) {
        spread.append(LyricLine{start, line.text, {}, step});
        start += step;
    }
    return spread;
}

std::optional<LyricsTrack> fetchLRCLIB(const LyricsLookupContext &context, const QString &title, const QString &artist,
                                       const QString &album, double duration)
{
    const QStringList titles = LyricsQueryNormalizer::titleVariants(title);
    // A blank artist becomes one empty form, which keeps the exact-fetch loop running once per
    // title; the searches with an artist skip it.
    const QStringList artists =
        UnicodeText::trimmed(artist).isEmpty() ? QStringList{QString()} : LyricsQueryNormalizer::artistVariants(artist);

    auto finish = [duration](LyricsTrack track) {
        if (!track.isSynced && duration > 0)
            track.lines = retimePlainLines(track.lines, duration);
        return track;
    };

    for (const QString &t : titles) {
        for (const QString &a : artists) {
            if (context.shouldStop())
                return std::nullopt;
            if (std::optional<LyricsTrack> track = lrclibGet(context, t, a, album, duration))
                return finish(std::move(*track));
            // A miss with the album is retried at once without it, before the next artist form.
            // Two titles, two artists and an album make up to eight requests in this stage.
            if (!album.isEmpty()) {
                if (std::optional<LyricsTrack> track = lrclibGet(context, t, a, QString(), duration))
                    return finish(std::move(*track));
            }
        }
    }

    // Results of all searches are pooled so that pickBest can rank them together. One title with
    // two artist forms makes five searches: the title alone, then a free-text and a structured one
    // for each artist.
    QList<LRCLIBItem> candidates;
    for (const QString &t : titles) {
        if (context.shouldStop())
            return std::nullopt;
        candidates.append(lrclibSearchItems(context, t));
        for (const QString &a : artists) {
            if (a.isEmpty())
                continue;
            candidates.append(lrclibSearchItems(context, t + QLatin1Char(' ') + a));
            candidates.append(lrclibSearchStructured(context, t, a));
        }
    }
    // A stop that arrives during the last title's searches is noticed here, and the candidates
    // gathered so far are discarded.
    if (context.shouldStop())
        return std::nullopt;
    std::optional<LyricsTrack> best = pickBest(candidates, duration, artist, title);
    if (!best)
        return std::nullopt;
    return finish(std::move(*best));
}

} // namespace LyricsService
