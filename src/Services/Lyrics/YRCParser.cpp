/*
 * Turns word-timed lyric text into LyricLine values, converting milliseconds to seconds. parse
 * trims the text, cuts it into lines and picks a reader for each by its first character; a line
 * that cannot be read is dropped and the rest go on. Only when no line gave anything is the whole
 * text tried as one JSON array, whose elements go through the same lineFromObject as the JSON
 * lines. No state is kept between calls, and the single-shape readers answer unreadable input with
 * an empty optional.
 */
#include "Services/Lyrics/YRCParser.h"

#include "Foundation/Text/UnicodeText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace YRCParser {

namespace {

constexpr double kMillisecondsPerSecond = 1000.0;
constexpr double kMinWordDuration = 0.02;
constexpr double kDefaultPartDuration = 0.2;
constexpr double kMinTaggedLineDuration = 0.05;

// Word offsets in "tr" count from the start of the line, unlike the tagged shape: with t 1000, a
// part with tr [500, 300] starts at 1.5 s and lasts 0.3 s. A missing or negative "t", or no text
// at all, gives none.
std::optional<LyricLine> lineFromObject(const QJsonObject &object)
{
    const QJsonValue t = object.value(QLatin1String("t"));
    if (!t.isDouble() || !(t.toDouble() >= 0))
        return std::nullopt;
    const double start = t.toDouble() / kMillisecondsPerSecond;

    LyricLine line;
    line.time = start;
    // Where a part without "tr" begins: the end of the part before it. With t 1000, a part with d
    // 300 runs from 1.0 to 1.3, and a following one without timing from 1.3 to 1.5.
    double cursor = start;
    const QJsonValue parts = object.value(QLatin1String("c"));
    // A missing "c", or one that is no array, reads as an empty array, so the line ends up without
    // text and is dropped.
    for (const QJsonValue &partValue : parts.toArray()) {
        const QJsonObject part = partValue.toObject();
        const QJsonValue tx = part.value(QLatin1String("tx"));
        const QString text = tx.isString() ? tx.toString() : QString();
        const QJsonValue tr = part.value(QLatin1String("tr"));
        double partStart = cursor;
        double duration = kDefaultPartDuration;
        if (tr.isArray() && tr.toArray().size() >= 2) {
            const QJsonArray range = tr.toArray();
            partStart = start + range.at(0).toDouble(0) / kMillisecondsPerSecond;
            duration = std::max(range.at(1).toDouble(0) / kMillisecondsPerSecond, kMinWordDuration);
        } else {
            const QJsonValue d = part.value(QLatin1String("d"));
            if (d.isDouble())
                duration = std::max(d.toDouble() / kMillisecondsPerSecond, kMinWordDuration);
        }
        line.text += text;
        // A part without text adds no word but still moves the cursor, so its time remains as a
        // gap before the next part.
        if (!text.isEmpty())
            line.words.append(LyricWord{text, partStart, duration});
        cursor = partStart + duration;
    }
    if (line.text.isEmpty())
        return std::nullopt;
    // A non-empty text always came with at least one word.
    line.duration = line.words.last().time + *line.words.last().duration - start;
    return line;
}

// Comma-separated fields, empty ones dropped, each trimmed of spaces.
QStringList fields(QStringView text)
{
    QStringList result;
    for (QStringView field : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        result.append(UnicodeText::trimmedSpaces(field));
    return result;
}

std::optional<double> decimal(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    // Infinities and NaN would make the ordering by start time meaningless.
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

} // namespace

std::optional<LyricLine> parseJSONLine(const QString &piece)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(piece.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return lineFromObject(doc.object());
}

// Word starts are absolute here: "[1000,2000](1000,300,0)Hi(1300,400,0) you" gives words at 1.0 s
// and 1.3 s in a line from 1.0 s lasting 2.0 s. Fields after the second, in the header or in a
// group, are ignored.
std::optional<LyricLine> parseTaggedLine(const QString &piece)
{
    if (!piece.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = piece.indexOf(QLatin1Char(']'));
    if (close < 0)
        return std::nullopt;
    const QStringList header = fields(QStringView(piece).mid(1, close - 1));
    if (header.size() < 2)
        return std::nullopt;
    const std::optional<double> lineStart = decimal(header[0]);
    const std::optional<double> lineDuration = decimal(header[1]);
    if (!lineStart || !lineDuration)
        return std::nullopt;

    const QStringView body = QStringView(piece).mid(close + 1);
    LyricLine line;
    qsizetype pos = 0;
    while (true) {
        const qsizetype open = body.indexOf(QLatin1Char('('), pos);
        if (open < 0)
            break;
        const qsizetype shut = body.indexOf(QLatin1Char(')'), open + 1);
        if (shut < 0)
            break;
        const QStringList group = fields(body.mid(open + 1, shut - open - 1));
        const std::optional<double> wordStart = group.size() >= 2 ? decimal(group[0]) : std::nullopt;
        const std::optional<double> wordDuration = group.size() >= 2 ? decimal(group[1]) : std::nullopt;
        if (!wordStart || !wordDuration) {
            // Going on behind the closing bracket makes each round advance, so the loop ends.
            pos = shut + 1;
            continue;
        }
        qsizetype next = body.indexOf(QLatin1Char('('), shut + 1);
        // The last word has no group after it and runs to the end of the line.
        if (next < 0)
            next = body.size();
        const QString word = body.mid(shut + 1, next - shut - 1).toString();
        if (!word.isEmpty()) {
            line.text += word;
            line.words.append(LyricWord{word, *wordStart / kMillisecondsPerSecond,
                                        std::max(*wordDuration / kMillisecondsPerSecond, kMinWordDuration)});
        }
        pos = next;
    }
    if (line.text.isEmpty())
        return std::nullopt;
    // Both times come from the header, whereas lineFromObject derives the duration from its last
    // word.
    line.time = *lineStart / kMillisecondsPerSecond;
    line.duration = std::max(*lineDuration / kMillisecondsPerSecond, kMinTaggedLineDuration);
    return line;
}

std::optional<QList<LyricLine>> parseJSONArray(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return std::nullopt;
    const QJsonArray array = doc.array();
    // One element that is no object rejects the whole array; an object without a usable start or
    // text only loses its own line.
    if (!std::all_of(array.begin(), array.end(), [](const QJsonValue &v) { return v.isObject(); }))
        return std::nullopt;
    QList<LyricLine> lines;
    for (const QJsonValue &value : array) {
        if (std::optional<LyricLine> line = lineFromObject(value.toObject()))
            lines.append(std::move(*line));
    }
    if (lines.isEmpty())
        return std::nullopt;
    return lines;
}

QList<LyricLine> parse(const QString &text)
{
    const QString whole = UnicodeText::trimmed(text);
    if (whole.isEmpty())
        return {};
    QList<LyricLine> lines;
    for (QStringView rawPiece : UnicodeText::splitLines(whole)) {
        const QString piece = UnicodeText::trimmed(rawPiece);
        std::optional<LyricLine> line;
        if (piece.startsWith(QLatin1Char('{')))
            line = parseJSONLine(piece);
        else if (piece.startsWith(QLatin1Char('[')))
            line = parseTaggedLine(piece);
        if (line)
            lines.append(std::move(*line));
    }
    // A one-line array also begins with "[" and so went to parseTaggedLine first, which refused it
    // because a first field such as {"t":0 is no number.
    if (lines.isEmpty()) {
        if (std::optional<QList<LyricLine>> fromArray = parseJSONArray(whole))
            return *fromArray;
        return {};
    }
    // Stable, so lines with the same start keep their order in the text.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const LyricLine &a, const LyricLine &b) { return a.time < b.time; });
    return lines;
}

} // namespace YRCParser
