/*
 * Looks up lyrics on QQ Music in two requests: a search that yields song candidates, then a lyric
 * request for the mid of the best one. fetchQQMusic runs the chain of search, choice and fetch,
 * and each stage hands an empty result on when it has nothing. The decode functions take only the
 * answer body and touch no network. Both lyric fields are cleaned by decodeQQLyricField before
 * bilingualTrack, shared with the NetEase client, builds the track.
 */
#include "Services/Lyrics/QQMusicLyricsClient.h"

#include "Foundation/Text/IcuRegex.h"
#include "Foundation/Text/UnicodeText.h"
#include "Services/Lyrics/LyricsCandidateChoice.h"
#include "Services/Lyrics/LyricsQueryNormalizer.h"
#include "Services/Lyrics/LyricsWebRequests.h"
#include "Services/Lyrics/NetEaseLyricsClient.h"
#include "Services/Lyrics/StrictJson.h"

#include <QSet>
#include <QStringDecoder>

namespace LyricsService {

namespace {

// Limits how many title variants are also searched with the artist added. Five variants and an
// artist give 5 + 3 = 8 queries, and without an artist there are 5.
constexpr qsizetype kMaxArtistQueries = 3;
constexpr int kAlbumPrefixCharacters = 8;

QList<QQSongCandidate> clientSearchQQMusic(const LyricsLookupContext &context, const QString &query)
{
    const std::optional<QByteArray> body =
        syncGET(context,
                makeURL(context.endpoints.qqMusicApi, "/soso/fcgi-bin/client_search_cp",
                        {{"p", "1"}, {"n", "8"}, {"w", query}, {"format", "json"}, {"cr", "1"}, {"aggr", "1"}}),
                makeURL(context.endpoints.qqMusicWeb, "/", {}).toString());
    // A failed request and an answer without usable songs both come out as an empty list, so
    // callers can't tell them apart.
    return body ? decodeQQMusicSearch(*body) : QList<QQSongCandidate>{};
}

// Replaces decimal references with their characters, so "&#39;" becomes an apostrophe. If the
// pattern can't be compiled the text comes back unchanged.
QString replaceDecimalReferences(const QString &text)
{
    const std::optional<IcuRegex> reference = IcuRegex::compile(QStringLiteral(R"(&#(\d+);)"));
    if (!reference)
        return text;
    QString result = text;
    const QList<IcuRegex::Match> matches = reference->matches(text);
    // From the last match to the first so earlier offsets stay valid.
    for (auto it = matches.crbegin(); it != matches.crend(); ++it) {
        bool ok = false;
        const uint value = it->captured(text, 1).toUInt(&ok);
        // Numbers too large for uint, UTF-16 surrogates and values beyond the last Unicode code
        // point are no characters, so such a reference stays in the text as written. "&#55296;" is
        // 0xD800 and is kept.
        if (!ok || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
            continue;
        const char32_t scalar = value;
        // A code point above 0xFFFF takes two UTF-16 units, so the replacement's length varies as
        // well as the reference's.
        result.replace(it->groups[0].start, it->groups[0].length, QString::fromUcs4(&scalar, 1));
    }
    return result;
}

// Strict standard Base64: the alphabet only, padded to whole quads.
std::optional<QByteArray> decodeBase64Strictly(const QString &text)
{
    if (text.isEmpty() || text.size() % 4 != 0)
        return std::nullopt;
    // The text has to be checked before toLatin1 below, which would otherwise turn characters
    // outside Latin-1 into substitutes. The loop accepts '=' at any position and leaves misplaced
    // padding to the decoder's abort flag.
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const bool alphabet = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+' ||
                              u == '/' || u == '=';
        if (!alphabet)
            return std::nullopt;
    }
    const auto result = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::Base64Encoding |
                                                                            QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return result.decoded;
}

} // namespace

std::optional<QString> decodeQQLyricField(const std::optional<QString> &field)
{
    if (!field)
        return std::nullopt;
    QString text = UnicodeText::trimmed(*field);
    if (text.isEmpty())
        return std::nullopt;

    // The replacements run only when one of these three markers occurs, and other text skips
    // straight to the Base64 test.
    if (text.contains(QLatin1String("&#")) || text.contains(QLatin1String("&lt;")) ||
        text.contains(QLatin1String("&amp;"))) {
        static const std::pair<const char *, const char *> kReplacements[] = {
            {"&apos;", "'"}, {"&quot;", "\""}, {"&amp;", "&"},  {"&lt;", "<"},   {"&gt;", ">"},
            {"&#91;", "["},  {"&#93;", "]"},   {"&#10;", "\n"}, {"<br/>", "\n"}, {"<br>", "\n"},
        };
        // Table order matters: "&amp;" is resolved before "&lt;" and before the numeric pass. A
        // doubly escaped "&amp;lt;" thus becomes "&lt;" and then "<", and "&amp;#39;" ends as an
        // apostrophe.
        for (const auto &[from, to] : kReplacements)
            text.replace(QLatin1String(from), QLatin1String(to));
        text = replaceDecimalReferences(text);
    }

    // '[' opens an LRC time tag and is not in the Base64 alphabet, so text containing it is
    // already plain.
    if (!text.contains(QLatin1Char('['))) {
        if (const std::optional<QByteArray> bytes = decodeBase64Strictly(text)) {
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString decoded = utf8.decode(*bytes);
            // Plain words can pass as Base64: "love" has four valid letters, but its bytes are not
            // UTF-8. Decoded text is therefore used only when it is valid UTF-8 and has a '[', and
            // otherwise the cleaned text is returned.
            if (!utf8.hasError() && decoded.contains(QLatin1Char('[')))
                return decoded;
        }
    }
    return text;
}

QList<QQSongCandidate> decodeQQMusicSearch(const QByteArray &body)
{
    const std::optional<QJsonObject> root = StrictJson::parseObject(body);
    if (!root)
        return {};
    StrictJson json;
    // Read only for its type: a "code" that is not a whole number fails the answer, while its
    // value is ignored here, unlike in decodeQQMusicLyric.
    json.integer(*root, "code");
    const std::optional<QJsonObject> data = json.object(*root, "data");
    const std::optional<QJsonObject> song = data ? json.object(*data, "song") : std::nullopt;
    const std::optional<QJsonArray> list = song ? json.objectArray(*song, "list") : std::nullopt;
    if (!json.ok || !list)
        return {};

    QList<QQSongCandidate> candidates;
    for (const QJsonValue &value : *list) {
        const QJsonObject item = value.toObject();
        const std::optional<QString> songmid = json.string(item, "songmid");
        const std::optional<QString> mid = json.string(item, "mid");
        const std::optional<QString> songname = json.string(item, "songname");
        const std::optional<QString> name = json.string(item, "name");
        const std::optional<double> interval = json.number(item, "interval");
        const std::optional<QString> albumname = json.string(item, "albumname");
        const QStringList artists = json.names(item, "singer");
        // The flag covers all reads so far, so one field of the wrong type discards the songs
        // already collected too. A missing or null field does not.
        if (!json.ok)
            return {};
        // Only an absent "songmid"/"songname" falls back to "mid"/"name".
        const QString trimmedMid = UnicodeText::trimmed(songmid ? *songmid : mid.value_or(QString()));
        const QString trimmedName = UnicodeText::trimmed(songname ? *songname : name.value_or(QString()));
        // A song without an id can't be fetched and one without a name can't be compared, so it is
        // skipped without failing the list. A present but blank "songmid" ends here as well, even
        // if "mid" has a value.
        if (trimmedMid.isEmpty() || trimmedName.isEmpty())
            continue;
        candidates.append(
            QQSongCandidate{trimmedMid, trimmedName, artists, albumname.value_or(QString()), interval.value_or(0)});
    }
    return candidates;
}

std::optional<LyricsTrack> decodeQQMusicLyric(const QByteArray &body)
{
    const std::optional<QJsonObject> root = StrictJson::parseObject(body);
    if (!root)
        return std::nullopt;
    StrictJson json;
    const std::optional<qint64> code = json.integer(*root, "code");
    const std::optional<QString> lyric = json.string(*root, "lyric");
    const std::optional<QString> trans = json.string(*root, "trans");
    // A missing "code" counts as success; only a present, nonzero one is an error answer.
    if (!json.ok || (code && *code != 0))
        return std::nullopt;
    return bilingualTrack(decodeQQLyricField(lyric), decodeQQLyricField(trans), QStringLiteral("qqmusic"));
}

QList<QQSongCandidate> searchQQMusicSongs(const LyricsLookupContext &context, const QString &title,
                                          const QString &artist)
{
    const QStringList variants = LyricsQueryNormalizer::titleVariants(title);
    // Plain title variants come first and the ones with the artist follow, in the same order.
    QStringList queries = variants;
    if (!artist.isEmpty()) {
        for (const QString &variant : variants.mid(0, kMaxArtistQueries))
            queries.append(variant + QLatin1Char(' ') + artist);
    }
    return LyricsCandidateChoice::firstAnswer(
        context, queries, [&context](const QString &query) { return clientSearchQQMusic(context, query); },
        [](const QQSongCandidate &candidate) { return candidate.mid; });
}

std::optional<QQSongCandidate> pickBestQQMusicSong(const QList<QQSongCandidate> &candidates, const QString &title,
                                                   const QString &artist, const QString &album, double duration)
{
    // A single candidate is taken without scoring, however poorly it matches.
    if (candidates.size() < 2)
        return candidates.isEmpty() ? std::nullopt : std::optional(candidates.first());
    const QStringList variants = LyricsTextMatch::lowercasedAll(LyricsQueryNormalizer::titleVariants(title));
    const QSet<QString> variantSet(variants.cbegin(), variants.cend());
    const QString titleLower = UnicodeText::lowercased(title);
    QStringList tokens;
    static const QString kArtistSplitters = QStringLiteral(u"/,&、");
    QString rest;
    // The added '/' closes the last name, which would otherwise stay in rest. "Foo & Bar" gives
    // "foo" and "bar", and blank pieces such as the one in "Foo//Bar" are dropped.
    for (QChar c : artist + QChar(u'/')) {
        if (!kArtistSplitters.contains(c)) {
            rest += c;
            continue;
        }
        const QString token = UnicodeText::lowercased(UnicodeText::trimmed(rest));
        if (!token.isEmpty())
            tokens.append(token);
        rest.clear();
    }
    const QString albumLower = UnicodeText::lowercased(album);
    // Comparing only the start lets editions of an album match: "greatest hits live" is cut to
    // "greatest", which "greatest hits" contains.
    const QString albumPrefix = UnicodeText::prefixGraphemes(albumLower, kAlbumPrefixCharacters);
    static const QString kVersionWords[] = {QStringLiteral("instrumental"), QStringLiteral(u"伴奏"),
                                            QStringLiteral(u"tvサイズ"), QStringLiteral("tv size")};

    return LyricsCandidateChoice::best(candidates, [&](const QQSongCandidate &candidate) {
        const QString name = UnicodeText::lowercased(candidate.name);
        int penalty = LyricsCandidateChoice::titlePenalty(name, titleLower, variantSet);
        for (const QString &word : kVersionWords) {
            if (name.contains(word)) {
                penalty += 5;
                // The surcharge applies once, so a name with two of these words still costs 5.
                break;
            }
        }
        penalty += LyricsCandidateChoice::artistPenalty(tokens, LyricsTextMatch::lowercasedAll(candidate.artistNames));
        // With no album requested every candidate pays this 1, so it changes no ranking. Otherwise
        // it is a light cost beside the 5 for a version word.
        if (albumLower.isEmpty() || !UnicodeText::lowercased(candidate.albumName).contains(albumPrefix))
            penalty += 1;
        return LyricsCandidateChoice::Score{penalty,
                                            LyricsCandidateChoice::durationDistance(candidate.duration, duration)};
    });
}

std::optional<LyricsTrack> fetchQQMusicLyric(const LyricsLookupContext &context, const QString &songMid)
{
    const std::optional<QByteArray> body =
        syncGET(context,
                makeURL(context.endpoints.qqMusicApi, "/lyric/fcgi-bin/fcg_query_lyric_new.fcg",
                        {{"songmid", songMid},
                         {"format", "json"},
                         {"nobase64", "1"},
                         {"g_tk", "5381"},
                         {"inCharset", "utf8"},
                         {"outCharset", "utf-8"},
                         {"platform", "yqq.json"},
                         {"needNewCode", "0"}}),
                makeURL(context.endpoints.qqMusicWeb, "/portal/player.html", {}).toString());
    // No answer and an answer that decodeQQMusicLyric rejects give the same empty result.
    return body ? decodeQQMusicLyric(*body) : std::nullopt;
}

std::optional<LyricsTrack> fetchQQMusic(const LyricsLookupContext &context, const QString &title, const QString &artist,
                                        const QString &album, double duration)
{
    const std::optional<QQSongCandidate> chosen =
        pickBestQQMusicSong(searchQQMusicSongs(context, title, artist), title, artist, album, duration);
    // Stopping is checked between the two blocking requests, so a lookup abandoned during the
    // search doesn't start the second one.
    if (!chosen || context.shouldStop())
        return std::nullopt;
    return fetchQQMusicLyric(context, chosen->mid);
}

} // namespace LyricsService
