#include "Foundation/Text/UnicodeText.h"

#include <QStringDecoder>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

namespace UnicodeText {

bool isWhitespace(char16_t c)
{
    return c == u'\t' || QChar(c).category() == QChar::Separator_Space;
}

bool isLineBreak(char16_t c)
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isBidiControl(char16_t c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

QString withoutBidiControls(const QString &text)
{
    if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return isBidiControl(c.unicode()); }))
        return text; // the usual case: no copy
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (!isBidiControl(c.unicode()))
            out.append(c);
    }
    return out;
}

bool isWhitespaceOrNewline(char16_t c)
{
    return isWhitespace(c) || isLineBreak(c);
}

namespace {
template <typename Pred> QString trimBy(QStringView text, Pred pred)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && pred(text[begin].unicode()))
        ++begin;
    while (end > begin && pred(text[end - 1].unicode()))
        --end;
    return text.mid(begin, end - begin).toString();
}
} // namespace

QString trimmed(QStringView text)
{
    return trimBy(text, isWhitespaceOrNewline);
}

QString trimmedSpaces(QStringView text)
{
    return trimBy(text, isWhitespace);
}

std::optional<QString> decodedUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QList<QStringView> splitLines(QStringView text)
{
    QList<QStringView> pieces;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isLineBreak(text[i].unicode())) {
            pieces.append(text.mid(start, i - start));
            start = i + 1;
        }
    }
    pieces.append(text.mid(start));
    return pieces;
}

static icu::UnicodeString toIcu(const QString &text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
}

static QString fromIcu(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

QString lowercased(const QString &text)
{
    icu::UnicodeString s = toIcu(text);
    s.toLower(icu::Locale::getRoot());
    return fromIcu(s).normalized(QString::NormalizationForm_C);
}

QString prefixGraphemes(const QString &text, int count)
{
    if (count <= 0)
        return {};
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status))
        return text.left(count);
    icu::UnicodeString s = toIcu(text);
    it->setText(s);
    int32_t pos = it->first();
    for (int i = 0; i < count; ++i) {
        int32_t next = it->next();
        if (next == icu::BreakIterator::DONE)
            return text;
        pos = next;
    }
    return text.left(pos);
}

QStringList graphemes(const QString &text)
{
    QStringList out;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) {
        for (const QChar c : text)
            out.append(QString(c));
        return out;
    }
    icu::UnicodeString s = toIcu(text);
    it->setText(s);
    int32_t from = it->first();
    for (int32_t to = it->next(); to != icu::BreakIterator::DONE; from = to, to = it->next())
        out.append(text.mid(from, to - from));
    return out;
}

std::optional<qsizetype> firstWordLength(QStringView text)
{
    if (text.isEmpty())
        return 0;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createWordInstance(icu::Locale("zh"), status));
    if (U_FAILURE(status))
        return std::nullopt;
    const icu::UnicodeString s(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
    it->setText(s);
    const int32_t end = it->following(0);
    return end == icu::BreakIterator::DONE ? text.size() : qsizetype(end);
}

QString truncated(QStringView text, qsizetype maxUnits)
{
    if (text.size() <= maxUnits)
        return text.toString();
    if (maxUnits <= 0)
        return {};
    // Never inside a surrogate pair, even when the grapheme rules are not at hand.
    qsizetype cut = maxUnits;
    if (QChar::isLowSurrogate(text[cut].unicode()) && QChar::isHighSurrogate(text[cut - 1].unicode()))
        --cut;
    // Whether a place is a character boundary depends only on what comes before
    // it and the one code point after it, so the rest of the text is never read.
    qsizetype end = maxUnits + 1;
    if (end < text.size() && QChar::isHighSurrogate(text[maxUnits].unicode()))
        ++end;
    const QStringView window = text.first(end);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_SUCCESS(status)) {
        const icu::UnicodeString s(reinterpret_cast<const UChar *>(window.utf16()), int32_t(window.size()));
        it->setText(s);
        int32_t last = 0;
        for (int32_t at = it->next(); at != icu::BreakIterator::DONE && at <= cut; at = it->next())
            last = at;
        if (last > 0)
            cut = last;
    }
    return window.first(cut).toString();
}

} // namespace UnicodeText
