/*
 * Takes the JSON text of stored preference values apart in one forward pass, with a Reader that
 * moves a pointer over the bytes and reports failure by its return value. storedValue() finds the
 * kind's name, payload() reads what that kind needs, and array() and dict() call storedValue()
 * again for their elements. The same templates serve checking (readEnd) and decoding (decoded), so
 * both judge a value alike. distinctStrings() tries a narrow reading first and falls back to
 * decoded(). After a broken read the Reader's position means nothing, so callers give up or begin
 * again with a new one.
 */
#include "Platform/Preferences/StoredValueText.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string_view>
#include <unordered_set>

namespace StoredValueText {

namespace {

// Containers one inside the other, as deep as Qt's reader takes them inside the
// array a value is read in.
constexpr int kMaxDepth = 1023;

// Indexed by the byte as uchar, which keeps bytes from 0x80 up inside the table. '=' is not in it,
// so padding has to be cut off before the lookup.
constexpr std::array<bool, 256> kBase64Digits = [] {
    std::array<bool, 256> digits{};
    for (int c = 0; c < 256; ++c)
        digits[c] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
    return digits;
}();

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Expects a byte that isHexDigit() accepted. Setting bit 0x20 folds capitals onto small letters:
// 'F' (0x46) becomes 'f' (0x66), and 'f' - 'a' + 10 is 15.
int hexValue(char c)
{
    return isDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
}

// The view borrows the bytes and is good only as long as the buffer behind them.
std::string_view viewOf(QByteArrayView bytes)
{
    return {bytes.data(), size_t(bytes.size())};
}

// What a value reads as: not JSON at all (where it ends is unknown), JSON of
// another shape than a stored value (its end found), or a stored value.
enum class Read { broken, other, value };

// none stands for a key that names no kind; payload() still reads the value after it to find its
// end.
enum class Kind { none, boolean, integer, real, string, data, array, dict };

// A reader over bytes, forward only, taking JSON as Qt's reader does.
class Reader {
public:
    // Both pointers lie in the caller's buffer, which has to outlive the Reader and the raw views
    // it hands out. No terminating zero is needed, since scanning stops at m_end.
    Reader(const char *at, const char *end) : m_at(at), m_end(end) {}

    [[nodiscard]] const char *at() const { return m_at; }

    void skipSpace()
    {
        while (m_at < m_end && (*m_at == ' ' || *m_at == '\t' || *m_at == '\n' || *m_at == '\r'))
            ++m_at;
    }

    // Takes `c` after white space, when it stands there.
    bool take(char c)
    {
        // The white space stays consumed even when c is not there, so a caller can ask for one
        // character and then another, such as a comma and then the closing brace.
        skipSpace();
        if (m_at < m_end && *m_at == c) {
            ++m_at;
            return true;
        }
        return false;
    }

    // A string at its opening quote (after white space), up to past its closing
    // quote: `raw` is its bytes between the quotes, `plain` whether they hold no
    // escape (they then are its UTF-8).
    bool scanString(QByteArrayView &raw, bool &plain)
    {
        skipSpace();
        if (m_at >= m_end || *m_at != '"')
            return false;
        const char *start = ++m_at;
        plain = true;
        while (m_at < m_end) {
            const auto c = uchar(*m_at);
            if (c == '"') {
                raw = QByteArrayView(start, m_at - start);
                ++m_at;
                return true;
            }
            if (c == '\\') {
                plain = false;
                if (++m_at >= m_end)
                    return false;
                // The escaped byte is stepped over at once, so an escaped quote does not end the
                // string. A multi-byte character after a backslash fails: its first byte is taken
                // here, and the continuation byte left over cannot start a sequence.
                if (*m_at++ == 'u') {
                    // Checked here so that textOf() can read the four digits without a check of
                    // its own.
                    if (m_end - m_at < 4 || !std::all_of(m_at, m_at + 4, isHexDigit))
                        return false;
                    m_at += 4;
                }
                // Any other byte after the backslash stands for itself.
            } else if (c < 0x80) {
                ++m_at;
            } else if (!utf8Sequence()) {
                return false;
            }
        }
        return false;
    }

    // The text of a string scanned by scanString().
    static QString textOf(QByteArrayView raw, bool plain)
    {
        // Needs raw and plain from one successful scanString(): escapes are then known to be
        // whole, so at[1] and the four hex digits lie inside the bytes.
        if (plain)
            return QString::fromUtf8(raw);
        QString text;
        // Enough for the whole text: UTF-8 takes at least one byte for each UTF-16 unit, and an
        // escape takes more.
        text.reserve(raw.size());
        const char *at = raw.data();
        const char *end = at + raw.size();
        // Start of the bytes not yet copied; they go over in one piece at the next escape or at
        // the end. Looking for the backslash byte by byte works because the bytes of a multi-byte
        // UTF-8 character are all 0x80 or above.
        const char *run = at;
        while (at < end) {
            if (*at != '\\') {
                ++at;
                continue;
            }
            text.append(QString::fromUtf8(run, at - run));
            const char escaped = at[1];
            at += 2;
            switch (escaped) {
            case 'b':
                text.append(QChar(0x08));
                break;
            case 'f':
                text.append(QChar(0x0c));
                break;
            case 'n':
                text.append(QChar(0x0a));
                break;
            case 'r':
                text.append(QChar(0x0d));
                break;
            case 't':
                text.append(QChar(0x09));
                break;
            case 'u':
                text.append(QChar(
                    char16_t(hexValue(at[0]) << 12 | hexValue(at[1]) << 8 | hexValue(at[2]) << 4 | hexValue(at[3]))));
                at += 4;
                break;
            default: // '"', '\\', '/' and any other byte: itself
                text.append(QChar(char16_t(uchar(escaped))));
                break;
            }
            run = at;
        }
        text.append(QString::fromUtf8(run, end - run));
        return text;
    }

    // Any JSON value.
    bool skipValue(int depth)
    {
        skipSpace();
        if (m_at >= m_end)
            return false;
        QByteArrayView raw;
        bool plain = true;
        switch (*m_at) {
        case '"':
            return scanString(raw, plain);
        case '{':
            // depth is a copy, so the containers around this one count and its neighbours do not.
            // Level 1023 passes and the next is refused, which also bounds the recursion.
            if (++depth > kMaxDepth)
                return false;
            ++m_at;
            if (take('}'))
                return true;
            do {
                // A comma promises another member, so one right before the closing brace fails in
                // scanString().
                if (!scanString(raw, plain) || !take(':') || !skipValue(depth))
                    return false;
            } while (take(','));
            return take('}');
        case '[':
            if (++depth > kMaxDepth)
                return false;
            ++m_at;
            if (take(']'))
                return true;
            do {
                if (!skipValue(depth))
                    return false;
            } while (take(','));
            return take(']');
        case 't':
            return literal("true");
        case 'f':
            return literal("false");
        case 'n':
            return literal("null");
        default: {
            // Any other byte is tried as a number. When it cannot start one, number() is left with
            // empty text, whose conversion fails.
            double ignored = 0;
            return number(ignored);
        }
        }
    }

    // A stored value: an object of one kind (a kind given twice counts by its
    // last), whose payload is of that kind. `out` is set when Decode.
    template <bool Decode> Read storedValue(int depth, QVariant *out)
    {
        skipSpace();
        if (m_at >= m_end)
            return Read::broken;
        // Another shape still has to be read to its end, because a later value under the same dict
        // key can replace it: the dict {"a":5,"a":{"int":"1"}} reads.
        if (*m_at != '{')
            return skipValue(depth) ? Read::other : Read::broken;
        if (++depth > kMaxDepth)
            return Read::broken;
        ++m_at;
        if (take('}'))
            return Read::other;
        // Later keys are compared with the first one: {"int":"1","int":"2"} reads as 2, while
        // {"int":"1","bool":true} turns oneKind off and ends as Read::other.
        QByteArrayView firstKey;
        bool firstPlain = true;
        bool oneKind = true;
        bool first = true;
        Read read = Read::other;
        do {
            QByteArrayView key;
            bool plain = true;
            if (!scanString(key, plain) || !take(':'))
                return Read::broken;
            if (first) {
                firstKey = key;
                firstPlain = plain;
                first = false;
            } else if (oneKind && !sameText(firstKey, firstPlain, key, plain)) {
                oneKind = false;
            }
            if (oneKind) {
                // A repeated kind overwrites read, and out as well when it decodes. out can keep
                // an earlier value when a later payload is of another shape, so callers use it
                // only after Read::value.
                read = payload<Decode>(kindOf(key, plain), depth, out);
                if (read == Read::broken)
                    return Read::broken;
            } else if (!skipValue(depth)) {
                // With two kinds mixed the shape is settled, but text that is not JSON must still
                // come out as broken, not as other.
                return Read::broken;
            }
        } while (take(','));
        if (!take('}'))
            return Read::broken;
        return oneKind ? read : Read::other;
    }

private:
    // Steps over one multi-byte UTF-8 character. The lead byte gives the number of continuation
    // bytes; low and high bound the first of them, where overlong forms (0xe0, 0xf0), surrogates
    // (0xed) and code points past U+10FFFF (0xf4) show. For 0xe2 0x82 0xac the lead asks for two
    // continuations, 0x82 lies within 0x80 to 0xbf, and m_at moves by 3.
    bool utf8Sequence()
    {
        const auto c = uchar(*m_at);
        int continuations = 0;
        uchar low = 0x80;
        uchar high = 0xbf;
        if (c >= 0xc2 && c <= 0xdf) {
            continuations = 1;
        } else if (c == 0xe0) {
            continuations = 2;
            low = 0xa0;
        } else if ((c >= 0xe1 && c <= 0xec) || c == 0xee || c == 0xef) {
            continuations = 2;
        } else if (c == 0xed) {
            continuations = 2;
            high = 0x9f;
        } else if (c == 0xf0) {
            continuations = 3;
            low = 0x90;
        } else if (c >= 0xf1 && c <= 0xf3) {
            continuations = 3;
        } else if (c == 0xf4) {
            continuations = 3;
            high = 0x8f;
        } else {
            return false;
        }
        // The lead byte counts too: two continuations need three bytes left.
        if (m_end - m_at <= continuations)
            return false;
        if (uchar(m_at[1]) < low || uchar(m_at[1]) > high)
            return false;
        for (int i = 2; i <= continuations; ++i)
            if ((uchar(m_at[i]) & 0xc0) != 0x80)
                return false;
        m_at += continuations + 1;
        return true;
    }

    // Compares the word alone. What follows is left to the caller: inside a container, the x of
    // truex fails at the next take().
    bool literal(const char *word)
    {
        const auto length = qsizetype(std::strlen(word));
        if (m_end - m_at < length || std::memcmp(m_at, word, size_t(length)) != 0)
            return false;
        m_at += length;
        return true;
    }

    // A number as Qt's reader takes it: an integer when it is one that fits, else
    // a double that must not overflow nor underflow.
    bool number(double &value)
    {
        const char *start = m_at;
        bool integral = true;
        if (m_at < m_end && *m_at == '-')
            ++m_at;
        // A leading zero stands alone: of 01 just the 0 is taken, and the 1 then fails where a
        // comma or a closing bracket is due.
        if (m_at < m_end && *m_at == '0') {
            ++m_at;
        } else {
            while (m_at < m_end && isDigit(*m_at))
                ++m_at;
        }
        if (m_at < m_end && *m_at == '.') {
            ++m_at;
            while (m_at < m_end && isDigit(*m_at)) {
                integral = integral && *m_at == '0';
                ++m_at;
            }
        }
        if (m_at < m_end && (*m_at == 'e' || *m_at == 'E')) {
            integral = false;
            ++m_at;
            if (m_at < m_end && (*m_at == '-' || *m_at == '+'))
                ++m_at;
            while (m_at < m_end && isDigit(*m_at))
                ++m_at;
        }
        // A value that reads has at least a closing bracket after it, so a number running up to
        // the end is cut off.
        if (m_at >= m_end)
            return false;
        const QByteArray text = QByteArray::fromRawData(start, m_at - start);
        bool ok = false;
        if (integral) {
            // An integer beyond 64 bits leaves ok false and is read as a double instead:
            // 9223372036854775808 becomes 2 to the power of 63.
            const qlonglong n = text.toLongLong(&ok);
            if (ok) {
                value = double(n);
                return true;
            }
        }
        value = text.toDouble(&ok);
        return ok;
    }

    static bool sameText(QByteArrayView a, bool aPlain, QByteArrayView b, bool bPlain)
    {
        if (aPlain && bPlain)
            return viewOf(a) == viewOf(b);
        return textOf(a, aPlain) == textOf(b, bPlain);
    }

    static Kind kindOf(QByteArrayView key, bool plain)
    {
        static constexpr std::pair<std::string_view, Kind> kinds[] = {
            {"bool", Kind::boolean}, {"int", Kind::integer}, {"double", Kind::real}, {"string", Kind::string},
            {"data", Kind::data},    {"array", Kind::array}, {"dict", Kind::dict},
        };
        // Owns the decoded bytes that name looks into, so it has to live until the loop is done. A
        // plain key is compared where it stands, without a copy.
        const QByteArray text = plain ? QByteArray() : textOf(key, plain).toUtf8();
        const std::string_view name = plain ? viewOf(key) : viewOf(text);
        for (const auto &[word, kind] : kinds)
            if (name == word)
                return kind;
        return Kind::none;
    }

    // What stands after white space, when it starts a number: anything that
    // starts no string, container or literal.
    bool atNumber()
    {
        skipSpace();
        // strchr() also finds a zero byte, the end of its own set, so that byte counts as no
        // number here and is turned down in skipValue().
        return m_at < m_end && std::strchr("\"{[tfn", *m_at) == nullptr;
    }

    bool atString()
    {
        skipSpace();
        return m_at < m_end && *m_at == '"';
    }

    // Anything else in a kind's place: JSON of another shape, or broken.
    Read otherValue(int depth) { return skipValue(depth) ? Read::other : Read::broken; }

    // Reads what follows the colon of a kind. Whole JSON of the wrong shape gives Read::other with
    // its end found. depth is that of the object around the payload; array() and dict() add their
    // own level.
    template <bool Decode> Read payload(Kind kind, int depth, QVariant *out)
    {
        skipSpace();
        if (m_at >= m_end)
            return Read::broken;
        QByteArrayView raw;
        bool plain = true;
        switch (kind) {
        case Kind::none:
            return otherValue(depth);
        case Kind::boolean:
            if (*m_at == 't' || *m_at == 'f') {
                const bool value = *m_at == 't';
                if (!literal(value ? "true" : "false"))
                    return Read::broken;
                if constexpr (Decode)
                    *out = QVariant(value);
                return Read::value;
            }
            return otherValue(depth);
        case Kind::integer: {
            if (!atString())
                return otherValue(depth);
            if (!scanString(raw, plain))
                return Read::broken;
            bool ok = false;
            const qlonglong n = textOf(raw, plain).toLongLong(&ok);
            // The string was read to its end, so "8x" or a number beyond 64 bits is another shape
            // and not broken JSON. A bare number, as in {"int":80}, has already gone to
            // otherValue().
            if (!ok)
                return Read::other;
            if constexpr (Decode)
                *out = QVariant(qint64(n));
            return Read::value;
        }
        case Kind::real: {
            double value = 0;
            // JSON has no numbers for these three values, so they come as strings. Any other
            // string is refused, even "1.5".
            if (atString()) {
                if (!scanString(raw, plain))
                    return Read::broken;
                const QString text = textOf(raw, plain);
                if (text == QLatin1String("nan"))
                    value = std::nan("");
                else if (text == QLatin1String("inf"))
                    value = INFINITY;
                else if (text == QLatin1String("-inf"))
                    value = -INFINITY;
                else
                    return Read::other;
            } else if (atNumber()) {
                if (!number(value))
                    return Read::broken;
            } else {
                return otherValue(depth);
            }
            if constexpr (Decode)
                *out = QVariant(value);
            return Read::value;
        }
        case Kind::string:
            if (!atString())
                return otherValue(depth);
            if (!scanString(raw, plain))
                return Read::broken;
            if constexpr (Decode)
                *out = QVariant(textOf(raw, plain));
            return Read::value;
        case Kind::data: {
            if (!atString())
                return otherValue(depth);
            if (!scanString(raw, plain))
                return Read::broken;
            // As Latin-1, as the text would be: a character beyond it is no digit.
            const QByteArray base64 =
                plain ? QByteArray::fromRawData(raw.data(), raw.size()) : textOf(raw, plain).toLatin1();
            // Checked first because fromBase64() by default passes over bytes that are no digits
            // instead of failing. Escapes are resolved by now, so "\/" counts as the digit '/'.
            if (!isPlainBase64(base64))
                return Read::other;
            if constexpr (Decode)
                *out = QVariant(QByteArray::fromBase64(base64));
            return Read::value;
        }
        case Kind::array:
            if (*m_at != '[')
                return otherValue(depth);
            return array<Decode>(depth, out);
        case Kind::dict:
            if (*m_at != '{')
                return otherValue(depth);
            return dict<Decode>(depth, out);
        }
        return Read::broken;
    }

    // Entered at the opening bracket. One element of another shape makes the whole array
    // Read::other, since no later element can replace it, yet the walk goes on to find the closing
    // bracket.
    template <bool Decode> Read array(int depth, QVariant *out)
    {
        if (++depth > kMaxDepth)
            return Read::broken;
        ++m_at;
        QVariantList list;
        bool every = true;
        if (!take(']')) {
            do {
                // Once one element is of another shape, the rest are only checked.
                if (!every) {
                    if (!skipValue(depth))
                        return Read::broken;
                    // In this do-while loop, continue goes to the condition, so the comma is still
                    // taken.
                    continue;
                }
                QVariant element;
                const Read read = storedValue<Decode>(depth, &element);
                if (read == Read::broken)
                    return Read::broken;
                every = read == Read::value;
                if constexpr (Decode)
                    if (every)
                        list.append(std::move(element));
            } while (take(','));
            if (!take(']'))
                return Read::broken;
        }
        if (!every)
            return Read::other;
        if constexpr (Decode)
            *out = QVariant(std::move(list));
        return Read::value;
    }

    template <bool Decode> Read dict(int depth, QVariant *out)
    {
        if (++depth > kMaxDepth)
            return Read::broken;
        ++m_at;
        QVariantMap map;
        // Keys whose last value so far is of another shape: a key given twice counts by its last value.
        QStringList failed;
        if (!take('}')) {
            do {
                QByteArrayView key;
                bool plain = true;
                if (!scanString(key, plain) || !take(':'))
                    return Read::broken;
                QVariant element;
                const Read read = storedValue<Decode>(depth, &element);
                if (read == Read::broken)
                    return Read::broken;
                // A name is needed to decode, to note a failure or to lift an earlier one; a check
                // without failures builds no key text. In {"a":{"x":1},"a":{"int":"1"}} the first
                // "a" enters failed and the second takes it out again, so the dict reads.
                if (read == Read::other || !failed.isEmpty() || Decode) {
                    const QString name = textOf(key, plain);
                    failed.removeAll(name);
                    if (read == Read::other)
                        failed.append(name);
                    else if constexpr (Decode)
                        map.insert(name, std::move(element));
                }
            } while (take(','));
            if (!take('}'))
                return Read::broken;
        }
        // When decoding, the map may still hold an older value under a failed key; it is dropped
        // here with the rest.
        if (!failed.isEmpty())
            return Read::other;
        if constexpr (Decode)
            *out = QVariant(std::move(map));
        return Read::value;
    }

    const char *m_at;
    const char *m_end;
};

} // namespace

// Cuts off at most two '=' and looks up the rest. "QQ==" leaves 2 digits, and its length 4 is a
// multiple of four; "QQ=" fails by its length 3; "Q===" keeps one '=', which is no digit. Text
// without '=' passes at any length, and so does empty text.
bool isPlainBase64(QByteArrayView text)
{
    qsizetype digits = text.size();
    while (digits > 0 && text.size() - digits < 2 && text[digits - 1] == '=')
        --digits;
    if (digits < text.size() && text.size() % 4 != 0)
        return false;
    return std::all_of(text.begin(), text.begin() + digits, [](char c) { return kBase64Digits[uchar(c)]; });
}

// at has to lie between 0 and json.size(). Bytes after the value are not looked at, and the index
// counts from the start of json: {"bool":true} has 13 bytes, so standing at 10 it gives 23.
qsizetype readEnd(QByteArrayView json, qsizetype at)
{
    Reader reader(json.data() + at, json.data() + json.size());
    // Without Decode nothing is written through out, so it can be null.
    if (reader.storedValue<false>(0, nullptr) != Read::value)
        return -1;
    return reader.at() - json.data();
}

std::optional<QVariant> decoded(QByteArrayView text)
{
    Reader reader(text.data(), text.data() + text.size());
    QVariant value;
    if (reader.storedValue<true>(0, &value) != Read::value)
        return std::nullopt;
    reader.skipSpace();
    // Bytes left over refuse the whole text: {"bool":true}x gives nothing, although readEnd()
    // would find a value there.
    if (reader.at() != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<Strings> distinctStrings(const QVariant &value)
{
    // A value of any other type gives nothing, while an empty list gives an empty result with
    // onlyStrings still true.
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    Strings strings;
    QSet<QString> seen;
    for (const QVariant &element : value.toList()) {
        if (element.typeId() != QMetaType::QString)
            strings.onlyStrings = false;
        else if (const QString text = element.toString(); !seen.contains(text)) {
            seen.insert(text);
            strings.distinct.append(text);
        }
    }
    return strings;
}

std::optional<Strings> distinctStrings(QByteArrayView text)
{
    // {"array":[{"string":"..."},...]}, white space anywhere between: each string
    // checked where it stands, and decoded once for every spelling of it.
    const auto read = [&text]() -> std::optional<Strings> {
        Reader reader(text.data(), text.data() + text.size());
        QByteArrayView raw;
        bool plain = true;
        if (!reader.take('{') || !reader.scanString(raw, plain) || !plain || viewOf(raw) != "array" ||
            !reader.take(':') || !reader.take('['))
            return std::nullopt;
        Strings strings;
        QSet<QString> seen;
        std::unordered_set<std::string_view> spellings;
        if (!reader.take(']')) {
            do {
                // The order matters: raw holds the kind's name until the second scanString() puts
                // the string's bytes there. An escaped name or a second member ends this reading.
                if (!reader.take('{') || !reader.scanString(raw, plain) || !plain || viewOf(raw) != "string" ||
                    !reader.take(':') || !reader.scanString(raw, plain) || !reader.take('}'))
                    return std::nullopt;
                if (!spellings.insert(viewOf(raw)).second)
                    continue;
                if (QString string = Reader::textOf(raw, plain); !seen.contains(string)) {
                    seen.insert(string);
                    strings.distinct.append(std::move(string));
                }
            } while (reader.take(','));
            if (!reader.take(']'))
                return std::nullopt;
        }
        if (!reader.take('}'))
            return std::nullopt;
        reader.skipSpace();
        if (reader.at() != text.data() + text.size())
            return std::nullopt;
        // onlyStrings keeps its default true, since an element of another kind would have ended
        // this reading above.
        return strings;
    };
    // A failed attempt hands nothing on: decoded() starts over from the first byte.
    if (std::optional<Strings> strings = read())
        return strings;
    // Any other shape (other kinds among the strings, a kind given twice, ...): decoded whole.
    const std::optional<QVariant> value = decoded(text);
    return value ? distinctStrings(*value) : std::nullopt;
}

// White space before the quote is passed over, and what follows the closing quote is not looked
// at. The index counts from the start of json, not from at.
std::optional<std::pair<QString, qsizetype>> string(QByteArrayView json, qsizetype at)
{
    Reader reader(json.data() + at, json.data() + json.size());
    QByteArrayView raw;
    bool plain = true;
    if (!reader.scanString(raw, plain))
        return std::nullopt;
    return std::pair(Reader::textOf(raw, plain), reader.at() - json.data());
}

} // namespace StoredValueText
