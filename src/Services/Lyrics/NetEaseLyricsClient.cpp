#include "Services/Lyrics/NetEaseLyricsClient.h"

#include "Foundation/Text/UnicodeText.h"
#include "Services/Lyrics/LyricsCandidateChoice.h"
#include "Services/Lyrics/LyricsQueryNormalizer.h"
#include "Services/Lyrics/LyricsWebRequests.h"
#include "Services/Lyrics/StrictJson.h"
#include "Services/Lyrics/YRCParser.h"

#include <QSet>

namespace LyricsService {

namespace {

constexpr qsizetype kMaxTitleVariants = 4;

QString referer(const LyricsLookupContext &context)
{
    return makeURL(context.endpoints.netEaseWeb, "/", {}).toString();
}

QList<NetEaseSongCandidate> cloudSearchNetEase(const LyricsLookupContext &context, const QString &query)
{
    const std::optional<QByteArray> body = syncGET(
        context,
        makeURL(context.endpoints.netEaseApi, "/api/cloudsearch/pc", {{"s", query}, {"type", "1"}, {"limit", "8"}}),
        referer(context));
    return body ? decodeNetEaseSearch(*body) : QList<NetEaseSongCandidate>{};
}

std::optional<NetEaseLyricAnswer> requestLyric(const LyricsLookupContext &context, const QString &path,
                                               const QueryItems &items)
{
    const std::optional<QByteArray> body =
        syncGET(context, makeURL(context.endpoints.netEaseApi, path, items), referer(context));
    return body ? decodeNetEaseLyricAnswer(*body) : std::nullopt;
}

} // namespace

QList<NetEaseSongCandidate> decodeNetEaseSearch(const QByteArray &body)
{
    const std::optional<QJsonObject> root = StrictJson::parseObject(body);
    if (!root)
        return {};
    StrictJson json;
    json.integer(*root, "code");
    const std::optional<QJsonObject> result = json.object(*root, "result");
    const std::optional<QJsonArray> songs = result ? json.objectArray(*result, "songs") : std::nullopt;
    if (!json.ok || !songs)
        return {};

    QList<NetEaseSongCandidate> candidates;
    for (const QJsonValue &value : *songs) {
        const QJsonObject song = value.toObject();
        const std::optional<qint64> id = json.integer(song, "id");
        const std::optional<QString> name = json.string(song, "name");
        const std::optional<double> dt = json.number(song, "dt");
        const QStringList artists = json.names(song, "ar");
        const std::optional<QJsonObject> al = json.object(song, "al");
        const std::optional<QString> albumName = al ? json.string(*al, "name") : std::nullopt;
        if (!json.ok || !id)
            return {}; // a wrong type anywhere, or a song without an id, spoils the answer
        const QString trimmedName = UnicodeText::trimmed(name.value_or(QString()));
        if (trimmedName.isEmpty())
            continue;
        candidates.append(NetEaseSongCandidate{*id, trimmedName, artists, albumName.value_or(QString()),
                                               dt && *dt > 0 ? *dt / 1000.0 : 0.0});
    }
    return candidates;
}

std::optional<NetEaseLyricAnswer> decodeNetEaseLyricAnswer(const QByteArray &body)
{
    const std::optional<QJsonObject> root = StrictJson::parseObject(body);
    if (!root)
        return std::nullopt;
    StrictJson json;
    json.integer(*root, "code");
    auto lyricOf = [&json, &root](const char *key) -> std::optional<QString> {
        const std::optional<QJsonObject> part = json.object(*root, key);
        return part ? json.string(*part, "lyric") : std::nullopt;
    };
    NetEaseLyricAnswer response{lyricOf("lrc"), lyricOf("tlyric"), lyricOf("yrc")};
    if (!json.ok)
        return std::nullopt;
    return response;
}

std::optional<LyricsTrack> bilingualTrack(const std::optional<QString> &originalRaw,
                                          const std::optional<QString> &translationRaw, const QString &source)
{
    const QString translationSource = source + QStringLiteral(".trans");
    const std::optional<LyricsTrack> original = originalRaw ? trackFromRaw(*originalRaw, source) : std::nullopt;
    const std::optional<LyricsTrack> translation =
        translationRaw ? trackFromRaw(*translationRaw, translationSource) : std::nullopt;
    if (original)
        return LyricsTrack{original->lines, translation ? translation->lines : QList<LyricLine>{}, source,
                           original->isSynced};
    if (translation)
        return LyricsTrack{translation->lines, {}, translationSource, translation->isSynced};
    return std::nullopt;
}

QList<NetEaseSongCandidate> searchNetEaseSongs(const LyricsLookupContext &context, const QString &title,
                                               const QString &artist)
{
    QStringList queries;
    for (const QString &variant : LyricsQueryNormalizer::titleVariants(title).mid(0, kMaxTitleVariants)) {
        queries.append(variant);
        if (!artist.isEmpty())
            queries.append(variant + QLatin1Char(' ') + artist);
    }
    return LyricsCandidateChoice::firstAnswer(
        context, queries, [&context](const QString &query) { return cloudSearchNetEase(context, query); },
        [](const NetEaseSongCandidate &candidate) { return candidate.id; });
}

std::optional<NetEaseSongCandidate> pickBestNetEaseSong(const QList<NetEaseSongCandidate> &candidates,
                                                        const QString &title, const QString &artist,
                                                        const QString &album, double duration)
{
    if (candidates.size() < 2)
        return candidates.isEmpty() ? std::nullopt : std::optional(candidates.first());
    const QStringList variants = LyricsTextMatch::lowercasedAll(LyricsQueryNormalizer::titleVariants(title));
    const QSet<QString> variantSet(variants.cbegin(), variants.cend());
    const QString titleLower = UnicodeText::lowercased(title);
    QStringList tokens;
    for (const QString &variant : LyricsQueryNormalizer::artistVariants(artist)) {
        const QString token = UnicodeText::lowercased(UnicodeText::trimmed(variant));
        if (!token.isEmpty())
            tokens.append(token);
    }
    const QString albumLower = UnicodeText::lowercased(album);

    return LyricsCandidateChoice::best(candidates, [&](const NetEaseSongCandidate &candidate) {
        const QString name = UnicodeText::lowercased(candidate.name);
        int penalty = LyricsCandidateChoice::titlePenalty(name, titleLower, variantSet);
        if (name.contains(QStringLiteral("instrumental")) || name.contains(QStringLiteral(u"伴奏")))
            penalty += 5;
        penalty += LyricsCandidateChoice::artistPenalty(tokens, LyricsTextMatch::lowercasedAll(candidate.artistNames));
        if (albumLower.isEmpty() || albumLower != UnicodeText::lowercased(candidate.albumName))
            penalty += 1;
        return LyricsCandidateChoice::Score{penalty,
                                            LyricsCandidateChoice::durationDistance(candidate.duration, duration)};
    });
}

std::optional<LyricsTrack> fetchNetEaseLyric(const LyricsLookupContext &context, qint64 songID)
{
    const QString id = QString::number(songID);
    std::optional<NetEaseLyricAnswer> response = requestLyric(
        context, "/api/song/lyric/v1", {{"id", id}, {"lv", "-1"}, {"kv", "-1"}, {"tv", "-1"}, {"yv", "-1"}});
    if (!response)
        response = requestLyric(context, "/api/song/lyric", {{"id", id}, {"lv", "1"}, {"kv", "1"}, {"tv", "-1"}});
    return response ? netEaseLyricTrack(*response) : std::nullopt;
}

std::optional<LyricsTrack> netEaseLyricTrack(const NetEaseLyricAnswer &answer)
{
    QList<LyricLine> translations;
    if (answer.tlyric) {
        if (const std::optional<LyricsTrack> t = trackFromRaw(*answer.tlyric, QStringLiteral("netease.trans")))
            translations = t->lines;
    }
    if (answer.yrc) {
        const QString wordTimed = UnicodeText::trimmed(*answer.yrc);
        if (!wordTimed.isEmpty()) {
            QList<LyricLine> lines = YRCParser::parse(wordTimed);
            if (!lines.isEmpty())
                return LyricsTrack{std::move(lines), translations, QStringLiteral("netease.yrc"), true};
        }
    }
    return bilingualTrack(answer.lrc, answer.tlyric, QStringLiteral("netease"));
}

std::optional<LyricsTrack> fetchNetEase(const LyricsLookupContext &context, const QString &title, const QString &artist,
                                        const QString &album, double duration)
{
    const std::optional<NetEaseSongCandidate> chosen =
        pickBestNetEaseSong(searchNetEaseSongs(context, title, artist), title, artist, album, duration);
    if (!chosen || context.shouldStop())
        return std::nullopt;
    return fetchNetEaseLyric(context, chosen->id);
}

} // namespace LyricsService
