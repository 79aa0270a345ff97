/*
 * Finds what to show at a playback position: the current line, its translation and the rows around
 * it. The position lookups rest on currentIndex, which shifts the position by kLead and passes
 * over credit and blank lines. nearbyRows combines the others, taking the current index, its place
 * among the sung lines and a translation for each row.
 */
#include "Services/Lyrics/LyricsLookup.h"

#include "Foundation/Text/UnicodeText.h"

#include <cmath>

namespace LyricsLookup {

namespace {

// Tested in this order; entries with a colon use the full-width one (U+FF1A) or the ASCII one.
const QString kCreditPrefixes[] = {
    QStringLiteral(u"作词"), QStringLiteral(u"作曲"), QStringLiteral(u"编曲"), QStringLiteral(u"制作"),
    QStringLiteral(u"混音"), QStringLiteral(u"母带"), QStringLiteral(u"出品"), QStringLiteral(u"录音"),
    QStringLiteral(u"原唱"), QStringLiteral(u"和声"), QStringLiteral(u"詞："), QStringLiteral(u"詞:"),
    QStringLiteral(u"曲："), QStringLiteral(u"曲:"),  QStringLiteral(u"編曲"),
};

// Index of the last sung line starting at or before position + lead.
std::optional<qsizetype> currentIndex(const QList<LyricLine> &lines, double position)
{
    const double t = position + kLead;
    std::optional<qsizetype> candidate;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (isCreditOrMetaLine(lines[i].text))
            continue;
        // Lines must ascend in time, because the walk ends at the first sung line that starts
        // later. Before the first sung line there is no result.
        if (t >= lines[i].time)
            candidate = i;
        else
            break;
    }
    return candidate;
}

} // namespace

QString trackKey(const QString &title, const QString &artist, const QString &album)
{
    // Letter case does not change the key. The bars keep the fields apart, so title "ab" with
    // artist "c" differs from "a" with "bc".
    return UnicodeText::lowercased(title + QLatin1Char('|') + artist + QLatin1Char('|') + album);
}

bool isCreditOrMetaLine(const QString &text)
{
    const QString trimmed = UnicodeText::trimmed(text);
    if (trimmed.isEmpty())
        return true;
    for (const QString &prefix : kCreditPrefixes) {
        if (trimmed.startsWith(prefix))
            return true;
    }
    // Matches header tags such as "[ti:Song]"; bracketed text without a colon, such as "[Chorus]",
    // counts as sung.
    return trimmed.startsWith(QLatin1Char('[')) && trimmed.contains(QLatin1Char(':'));
}

std::optional<LyricLine> line(const QList<LyricLine> &lines, double position)
{
    const std::optional<qsizetype> i = currentIndex(lines, position);
    if (!i)
        return std::nullopt;
    return lines[*i];
}

std::optional<qsizetype> index(const QList<LyricLine> &lines, double position)
{
    const std::optional<qsizetype> i = currentIndex(lines, position);
    if (!i)
        return std::nullopt;
    // The first line equal to the current one (an equal earlier line wins).
    for (qsizetype k = 0; k <= *i; ++k) {
        if (lines[k] == lines[*i])
            return k;
    }
    return i;
}

QString translation(const QList<LyricLine> &translations, const std::optional<LyricLine> &matching, double position)
{
    if (translations.isEmpty())
        return {};
    // The translation nearest in time wins, whether earlier or later, if it lies within
    // kTranslationDistance; otherwise the one current at the position is used. The strict
    // comparison keeps the first of two equally near: for a line at 10 s, 9 s stays ahead of 11 s.
    if (matching) {
        std::optional<qsizetype> nearest;
        double nearestDistance = 0;
        for (qsizetype i = 0; i < translations.size(); ++i) {
            if (isCreditOrMetaLine(translations[i].text))
                continue;
            const double distance = std::abs(translations[i].time - matching->time);
            if (!nearest || distance < nearestDistance) {
                nearest = i;
                nearestDistance = distance;
            }
        }
        if (nearest && nearestDistance <= kTranslationDistance)
            return translations[*nearest].text;
    }
    const std::optional<qsizetype> i = currentIndex(translations, position);
    return i ? translations[*i].text : QString();
}

QList<qsizetype> sungIndices(const QList<LyricLine> &lines)
{
    QList<qsizetype> indices;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!isCreditOrMetaLine(lines[i].text))
            indices.append(i);
    }
    return indices;
}

QList<NearbyLyricRow> nearbyRows(const LyricsTrack &track, double position, qsizetype radius)
{
    const QList<qsizetype> sung = sungIndices(track.lines);
    if (sung.isEmpty())
        return {};
    const std::optional<qsizetype> current = index(track.lines, position);
    if (!current)
        return {};
    // index counts within all lines; the radius counts sung lines only, so the current line's
    // place among those is needed.
    const qsizetype place = sung.indexOf(*current);
    if (place < 0)
        return {};
    // The window is cut at both ends of the song: place 1 and radius 2 among five sung lines give
    // places 0 to 3, with offsets -1 to 2.
    const qsizetype lo = std::max<qsizetype>(place - radius, 0);
    const qsizetype hi = std::min<qsizetype>(place + radius, sung.size() - 1);
    QList<NearbyLyricRow> rows;
    rows.reserve(hi - lo + 1);
    for (qsizetype k = lo; k <= hi; ++k) {
        const LyricLine &line = track.lines[sung[k]];
        // The row's own time is passed instead of the playback position, so the fallback in
        // translation also fits this row.
        rows.append(NearbyLyricRow{k - place, line.text, translation(track.translations, line, line.time)});
    }
    return rows;
}

} // namespace LyricsLookup
