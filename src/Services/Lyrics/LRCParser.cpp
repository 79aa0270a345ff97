/*
 * Turns lyric text into lines with start times in seconds. parse reads the time tags of each line,
 * passes the text behind them to parseEnhancedPayload for word timings, and gathers the results in
 * a map keyed by time, which both sorts the lines and merges those that share a time. parsePlain
 * serves text without tags by spacing its lines evenly. No state is kept between calls.
 */
#include "Services/Lyrics/LRCParser.h"

#include "Foundation/Text/IcuRegex.h"
#include "Foundation/Text/UnicodeText.h"

#include <map>

namespace LRCParser {

namespace {

// "[mm:ss:xx]" is written by enough editors that its colon is read as the point.
const QString kLineTag = QStringLiteral(R"(\[(\d{1,3}):(\d{1,2})(?:[.:](\d{1,3}))?\](.*))");
const QString kWordTag = QStringLiteral(R"(<(\d{1,3}):(\d{1,2})(?:\.(\d{1,3}))?>([^<]*))");

int readNumber(const QString &digits)
{
    bool ok = false;
    const int value = digits.toInt(&ok);
    return ok ? value : 0;
}

double readTime(const QString &text, const IcuRegex::Match &match)
{
    const double minutes = readNumber(match.captured(text, 1));
    const double seconds = readNumber(match.captured(text, 2));
    double fraction = 0;
    if (match.has(3)) {
        // Padding on the right turns one to three digits into thousandths: "5" becomes 500 and
        // gives 0.5 s, "05" becomes 050 and gives 0.05 s. So [01:02.5] reads as 62.5 s.
        QString digits = match.captured(text, 3);
        while (digits.size() < 3)
            digits += QLatin1Char('0');
        fraction = readNumber(digits) / 1000.0;
    }
    return minutes * 60 + seconds + fraction;
}

// Word tags are absolute times of the line's first tag; a repeat at a later tag
// sings them the same distance after its own start.
QList<LyricWord> shiftedWords(QList<LyricWord> words, double by)
{
    for (LyricWord &word : words)
        word.time += by;
    return words;
}

} // namespace

QList<LyricLine> parse(const QString &text)
{
    const std::optional<IcuRegex> lineTag = IcuRegex::compile(kLineTag);
    if (!lineTag)
        return {};

    // Entries under exactly the same time merge into one line (two languages under one tag).
    std::map<double, QList<std::pair<QString, QList<LyricWord>>>> entries;
    for (QStringView rawPiece : UnicodeText::splitLines(text)) {
        const QString piece = UnicodeText::trimmed(rawPiece);
        if (piece.isEmpty())
            continue;
        // The first tag need not open the piece; text in front of it is dropped, and a piece
        // without a tag is skipped.
        const std::optional<IcuRegex::Match> first = lineTag->firstMatch(piece);
        if (!first)
            continue;
        // A line may carry several time tags before its text (a chorus sung
        // again): it is shown at each of them.
        QList<double> times{readTime(piece, *first)};
        QString rest = UnicodeText::trimmed(first->captured(piece, 4));
        // Only a tag at the very start of the rest adds another time; one further along stays part
        // of the lyric text.
        while (const std::optional<IcuRegex::Match> next = lineTag->firstMatch(rest)) {
            if (next->groups[0].start != 0)
                break;
            times.append(readTime(rest, *next));
            rest = UnicodeText::trimmed(next->captured(rest, 4));
        }
        if (rest.isEmpty())
            continue;
        const auto [display, words] = parseEnhancedPayload(rest, times.first());
        // For "[00:10][00:50]<00:11>la" the word starts at 11 s in the line at 10 s and, shifted
        // by 40, at 51 s in the line at 50 s.
        for (const double time : times)
            entries[time].append({display, shiftedWords(words, time - times.first())});
    }

    QList<LyricLine> lines;
    lines.reserve(qsizetype(entries.size()));
    for (const auto &[time, list] : entries) {
        LyricLine line;
        line.time = time;
        QStringList texts;
        // Texts and words are appended in input order, so the word times of a merged line need not
        // ascend.
        for (const auto &[entryText, words] : list) {
            texts.append(entryText);
            line.words.append(words);
        }
        line.text = texts.join(QLatin1Char(' '));
        lines.append(std::move(line));
    }
    return lines;
}

std::pair<QString, QList<LyricWord>> parseEnhancedPayload(const QString &payload, double)
{
    const std::optional<IcuRegex> wordTag = IcuRegex::compile(kWordTag);
    if (!wordTag)
        return {payload, {}};
    const QList<IcuRegex::Match> matches = wordTag->matches(payload);
    if (matches.isEmpty())
        return {payload, {}};

    QString display;
    QList<LyricWord> words;
    for (const IcuRegex::Match &match : matches) {
        const double time = readTime(payload, match);
        const QString part = match.captured(payload, 4);
        display += part;
        if (!part.isEmpty())
            words.append(LyricWord{part, time, std::nullopt});
    }

    // A word lasts until the next one starts, but at least 0.05 s, even when the times are equal
    // or run backwards. The last word has no successor and copies the duration before it; a lone
    // word gets 2 s. Starts at 10, 10.5 and 11.5 s give 0.5, 1 and 1 s.
    if (words.size() == 1) {
        words[0].duration = 2.0;
    } else if (words.size() > 1) {
        for (qsizetype i = 0; i + 1 < words.size(); ++i)
            words[i].duration = std::max(words[i + 1].time - words[i].time, 0.05);
        words.last().duration = words[words.size() - 2].duration;
    }

    display = UnicodeText::trimmed(display);
    if (display.isEmpty())
        display = payload;
    return {display, words};
}

QList<LyricLine> parsePlain(const QString &text, double step)
{
    QList<LyricLine> lines;
    for (QStringView rawPiece : UnicodeText::splitLines(text)) {
        const QString piece = UnicodeText::trimmed(rawPiece);
        if (piece.isEmpty() || piece.startsWith(QLatin1Char('[')))
            continue;
        LyricLine line;
        // Counting kept lines leaves no gap for skipped ones: with a step of 4 the third kept line
        // starts at 8 s.
        line.time = double(lines.size()) * step;
        line.text = piece;
        lines.append(std::move(line));
    }
    return lines;
}

} // namespace LRCParser
