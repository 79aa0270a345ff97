#include "Services/QuickNote/RtfReader.h"

#include <QHash>
#include <QLoggingCategory>

#include <unicode/ucnv.h>

#include <algorithm>
#include <cctype>

// The warning threshold keeps the debug line in fail() silent unless this category is switched on.
Q_LOGGING_CATEGORY(lcRtf, "corvane.rtf", QtWarningMsg)

namespace {

// Decides what textByte does with a plain byte: keep it as text, drop it, or read only the ';'
// that ends a table entry.
enum class Destination { text, skip, fontTable, colorTable };

// Everything a closing brace undoes. openGroup saves a copy and closeGroup puts it back, so a
// change made inside a group ends with it. A setting that must outlive its group, such as the
// document code page, belongs in Parser instead.
struct GroupState {
    Destination destination = Destination::text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int colorIndex = 0; // 0: automatic
    // 0 means no size was given; the run then gets a point size of 0.
    int halfPoints = 0;
    // -1 means no font chosen. It is never a key in the font table, so such text is read in the
    // document code page.
    int font = -1;
    int unicodeSkip = 1; // \ucN: fallback characters after each \uN
    bool starred = false;
};

enum class Keyword {
    other,
    bin,
    fontTable,
    colorTable,
    skippedDestination, // a group whose content is never shown: read past, text included
    fieldResult,        // a field's shown result: text, even when marked optional
    font,
    fontCharset,
    codePage,
    red,
    green,
    blue,
    bold,
    italic,
    underlineOff,
    underlineOn,
    color,
    fontSize,
    plain,
    unicodeSkip,
    unicode,
    character, // a word that stands for one character
    ansiCodePage,
    mac,
    pc,
    pca,
    defaultFont,
};

// What a control word means to the parser. The character is set only for Keyword::character; a
// word not in the table gets the defaults, so it counts as Keyword::other.
struct KeywordInfo {
    Keyword keyword = Keyword::other;
    char32_t character = 0;
};

// Built once, on the first call, and only read afterwards. Lookups are case-sensitive and take the
// word without its backslash, number or trailing space. A new keyword needs an entry here and a
// case in Parser::controlWord.
const QHash<QByteArray, KeywordInfo> &keywords()
{
    static const QHash<QByteArray, KeywordInfo> table = [] {
        QHash<QByteArray, KeywordInfo> t;
        for (const char *name : {"stylesheet",
                                 "info",
                                 "pict",
                                 "object",
                                 "objdata",
                                 "result",
                                 "shp",
                                 "nonshppict",
                                 "header",
                                 "headerl",
                                 "headerr",
                                 "headerf",
                                 "footer",
                                 "footerl",
                                 "footerr",
                                 "footerf",
                                 "footnote",
                                 "annotation",
                                 "xe",
                                 "tc",
                                 "txe",
                                 "rxe",
                                 "fldinst",
                                 "datafield",
                                 "themedata",
                                 "colorschememapping",
                                 "listtable",
                                 "listoverridetable",
                                 "revtbl",
                                 "rsidtbl",
                                 "generator",
                                 "mmathPr",
                                 "latentstyles",
                                 "pgdsctbl",
                                 "userprops",
                                 "ftnsep",
                                 "ftnsepc",
                                 "aftnsep",
                                 "aftnsepc",
                                 "template",
                                 "filetbl",
                                 "bkmkstart",
                                 "bkmkend",
                                 "comment",
                                 "pnseclvl",
                                 "pntxta",
                                 "pntxtb",
                                 "atnid",
                                 "atnauthor",
                                 "xmlnstbl",
                                 "expandedcolortbl"})
            t.insert(name, {Keyword::skippedDestination});
        for (const char *name :
             {"ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave", "ulldash", "ulth", "ulthd", "ulthdash",
              "ulthdashd", "ulthdashdd", "ulthldash", "ululdbwave", "ulw", "ulwave"})
            t.insert(name, {Keyword::underlineOn});
        const std::pair<const char *, char32_t> characters[] = {
            {"par", U'\n'},        {"line", U'\n'},       {"row", U'\n'},      {"tab", U'\t'},     {"cell", U'\t'},
            {"emdash", 0x2014},    {"endash", 0x2013},    {"bullet", 0x2022},  {"lquote", 0x2018}, {"rquote", 0x2019},
            {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"emspace", 0x2003}, {"enspace", 0x2002}};
        for (const auto &[name, c] : characters)
            t.insert(name, {Keyword::character, c});
        const std::pair<const char *, Keyword> others[] = {{"bin", Keyword::bin},
                                                           {"fonttbl", Keyword::fontTable},
                                                           {"colortbl", Keyword::colorTable},
                                                           {"f", Keyword::font},
                                                           {"fcharset", Keyword::fontCharset},
                                                           {"cpg", Keyword::codePage},
                                                           {"red", Keyword::red},
                                                           {"green", Keyword::green},
                                                           {"blue", Keyword::blue},
                                                           {"b", Keyword::bold},
                                                           {"i", Keyword::italic},
                                                           {"ulnone", Keyword::underlineOff},
                                                           {"cf", Keyword::color},
                                                           {"fs", Keyword::fontSize},
                                                           {"plain", Keyword::plain},
                                                           {"uc", Keyword::unicodeSkip},
                                                           {"u", Keyword::unicode},
                                                           {"ansicpg", Keyword::ansiCodePage},
                                                           {"mac", Keyword::mac},
                                                           {"pc", Keyword::pc},
                                                           {"pca", Keyword::pca},
                                                           {"deff", Keyword::defaultFont},
                                                           {"fldrslt", Keyword::fieldResult}};
        for (const auto &[name, k] : others)
            t.insert(name, {k});
        return t;
    }();
    return table;
}

// The text as a note may hold it. NUL (from \u0, \'00 or a raw byte) is never
// shown text, and would cut the note short for readers that stop at it (C
// strings, the clipboard): dropped, as are the other control characters but
// tab and line feed, which the note's writer leaves out too (a note that
// changed on being saved would look edited). A noncharacter (U+FFFE, U+FFFF, ...) stands
// for nothing readable: U+FFFD, as for half a surrogate pair.
QString shownText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if ((c.unicode() < 0x20 && c != u'\t' && c != u'\n') || c.unicode() == 0x7F)
            continue;
        // Both halves are judged and copied together, because a noncharacter above U+FFFF shows
        // only in the joined value: 0xD83F with 0xDFFE is U+1FFFE and becomes a single U+FFFD.
        const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const char32_t codePoint = pair ? QChar::surrogateToUcs4(c, text[i + 1]) : c.unicode();
        if (QChar::isNonCharacter(codePoint)) {
            out.append(QChar(0xFFFD));
        } else {
            out.append(c);
            if (pair)
                out.append(text[i + 1]);
        }
        if (pair)
            ++i;
    }
    return out;
}

// Maps a font's \fcharset number to the code page its bytes are written in. The result is turned
// into an ICU converter name by converterFor. A number not listed takes the document code page as
// known at that moment, so \ansicpg has to come before the font table to count here.
int codePageForCharset(int charset, int documentCodePage)
{
    switch (charset) {
    case 0:
    case 2: // symbol fonts: their glyphs have no Unicode mapping we could honour
        return 1252;
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 130:
        return 1361;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 255:
        return 437;
    default:
        return documentCodePage;
    }
}

// The value of one hex digit in either case, or -1 for any other character, which is how
// controlSymbol spots a malformed escape.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Holds the state of one pass over one input. It keeps a reference to the bytes, so they must
// outlive it, and run() is meant for a single call because nothing is rewound. It owns the ICU
// converters it opens, which is why it can't be copied: two copies would close the same
// converters.
class Parser {
public:
    Parser(const QByteArray &data, int maxDepth) : m_data(data), m_maxDepth(maxDepth) {}
    ~Parser()
    {
        // An unknown code page is cached as null, so there may be entries with nothing to close.
        for (UConverter *converter : std::as_const(m_converters))
            if (converter)
                ucnv_close(converter);
    }
    Parser(const Parser &) = delete;
    Parser &operator=(const Parser &) = delete;

    std::optional<QuickNoteRichText> run()
    {
        while (m_pos < m_data.size()) {
            const char c = m_data[m_pos++];
            bool ok = true;
            // Raw line breaks in the source only wrap the file and are not text; a shown line
            // break comes from a word such as \par or from a backslash before the break.
            if (c == '{')
                ok = openGroup();
            else if (c == '}')
                ok = closeGroup();
            else if (c == '\\')
                ok = controlSequence();
            else if (c != '\r' && c != '\n')
                textByte(c);
            if (!ok)
                return fail("malformed input");
            if (m_finished)
                break;
        }
        if (!m_finished)
            return fail("document ends inside a group");
        // At this point the outermost group is closed and the starting state is back. The empty
        // append adds no text of its own, but turns a high surrogate still waiting for its other
        // half into U+FFFD.
        flushBytes();
        appendText(QString());
        return m_result;
    }

private:
    std::optional<QuickNoteRichText> fail(const char *why)
    {
        qCDebug(lcRtf) << "rich text not read:" << why << "at byte" << m_pos;
        return std::nullopt;
    }

    bool openGroup()
    {
        flushBytes();
        m_skipCount = 0;
        // The stack holds one entry for each open group, the outermost included. With a limit of
        // 2, "{{" is accepted and a third open brace fails the read. This also bounds the memory
        // that nested groups can take.
        if (m_stack.size() >= m_maxDepth)
            return false;
        m_stack.append(m_state);
        // The \* mark belongs to the next word of the group it stands in, so an inner group starts
        // without it. The saved copy keeps the mark for the outer group.
        m_state.starred = false;
        return true;
    }

    bool closeGroup()
    {
        // Must come before the state is restored: in "{\b x}y" the x is still waiting here, and
        // would otherwise lose its bold.
        flushBytes();
        m_skipCount = 0;
        if (m_stack.isEmpty())
            return false;
        // Covers a font entry that ends at its brace without a ';'. After a normal ';' the entry
        // is already stored and cleared, and this call does nothing.
        if (m_state.destination == Destination::fontTable)
            endFontEntry();
        m_state = m_stack.takeLast();
        if (m_stack.isEmpty())
            m_finished = true; // what follows the document's last brace is not ours to read
        return true;
    }

    bool controlSequence()
    {
        if (m_pos >= m_data.size())
            return false;
        const char c = m_data[m_pos];
        if (!std::isalpha(static_cast<unsigned char>(c)))
            return controlSymbol();
        // A control word is a run of letters, then an optional signed number, then an optional
        // space. Words above 32 letters fail the whole read.
        const qsizetype start = m_pos;
        while (m_pos < m_data.size() && std::isalpha(static_cast<unsigned char>(m_data[m_pos])))
            ++m_pos;
        if (m_pos - start > 32)
            return false;
        const QByteArray word = m_data.mid(start, m_pos - start);
        std::optional<qint64> parameter;
        if (m_pos < m_data.size() &&
            (m_data[m_pos] == '-' || std::isdigit(static_cast<unsigned char>(m_data[m_pos])))) {
            const bool negative = m_data[m_pos] == '-';
            if (negative)
                ++m_pos;
            const qsizetype digitsStart = m_pos;
            // Digits beyond ten make no value any keyword takes: the value stays at
            // ten nines, out of every keyword's range, and is handled like any
            // other out-of-range value instead of costing the whole note.
            constexpr qint64 saturated = 9'999'999'999;
            qint64 value = 0;
            while (m_pos < m_data.size() && std::isdigit(static_cast<unsigned char>(m_data[m_pos]))) {
                // The first ten digits are added up as usual and an eleventh switches to the cap:
                // 12345678901 gives 9999999999. The value therefore can't overflow, however many
                // digits follow.
                value = m_pos - digitsStart < 10 ? value * 10 + (m_data[m_pos] - '0') : saturated;
                ++m_pos;
            }
            if (m_pos == digitsStart)
                return false;
            parameter = negative ? -value : value;
        }
        // One space ends the word and is not text. A second one is: "\b  x" gives a bold space and
        // x.
        if (m_pos < m_data.size() && m_data[m_pos] == ' ')
            ++m_pos;
        return controlWord(word, parameter);
    }

    bool controlSymbol()
    {
        const char c = m_data[m_pos++];
        switch (c) {
        case '\\':
        case '{':
        case '}':
            // An escaped brace or backslash goes the way of any other byte, so it can also be the
            // second byte of a double-byte character or part of a skipped fallback.
            textByte(c);
            return true;
        case '\'': {
            // Two hex digits make one byte. A malformed escape ("\'zz", "\'4}") is
            // dropped with the two characters it should have held, short of a
            // backslash or a brace: the text around it stays.
            qsizetype end = m_pos;
            while (end < m_data.size() && end - m_pos < 2 && m_data[end] != '\\' && m_data[end] != '{' &&
                   m_data[end] != '}')
                ++end;
            // With fewer than two characters available, 'x' stands in as a non-digit and makes
            // both values -1. For "\'4}" the 4 is passed over and the brace is left to close its
            // group.
            const int high = hexDigit(end - m_pos == 2 ? m_data[m_pos] : 'x');
            const int low = hexDigit(end - m_pos == 2 ? m_data[m_pos + 1] : 'x');
            m_pos = end;
            if (high < 0 || low < 0) {
                flushBytes();
                consumeSkippedUnit(); // it stood for a \uN's fallback: that one is used up
                return true;
            }
            textByte(static_cast<char>(high * 16 + low));
            return true;
        }
        case '*':
            m_state.starred = true;
            return true;
        case '~':
            character(0x00A0);
            return true;
        case '_':
            character(0x2011);
            return true;
        case '\n':
        case '\r':
            character(u'\n');
            return true;
        default: // optional hyphen, index and formula marks: nothing to show
            flushBytes();
            consumeSkippedUnit();
            return true;
        }
    }

    // Applies one word. The order of the checks matters: binary data first, then the \* mark, then
    // words that open a destination, then the two tables, and only then formatting and characters.
    // It returns false only for a \bin length that does not fit.
    bool controlWord(const QByteArray &word, std::optional<qint64> parameter)
    {
        // Bytes read before the word keep the old format: in "a\b b" the a must be added before
        // bold goes on.
        flushBytes();
        const qint64 p = parameter.value_or(1);
        // A switch without a number is on: \b and \b1 start bold, \b0 ends it.
        const bool on = !parameter || *parameter != 0;
        const KeywordInfo info = keywords().value(word);

        // Comes before any look at the destination, since a picture's bytes may contain braces and
        // backslashes. Parsed as RTF even in a skipped group, they would upset the group count.
        if (info.keyword == Keyword::bin) {
            // Binary data (pictures, objects): skipped unread, and it must fit in the input.
            const qint64 length = parameter.value_or(0);
            if (length < 0 || length > m_data.size() - m_pos)
                return false;
            m_pos += length;
            return true;
        }
        if (m_state.starred) {
            m_state.starred = false;
            // Writers mark a field's result optional too ("{\*\fldrslt link}"), yet it
            // is the field's text as every word processor shows it: read it like the
            // group around it.
            if (info.keyword == Keyword::fieldResult)
                return true;
            // Any other optional destination ("\*\name") we do not read: skip the whole group.
            m_state.destination = Destination::skip;
            return true;
        }
        switch (info.keyword) {
        case Keyword::fontTable:
            m_state.destination = Destination::fontTable;
            return true;
        case Keyword::colorTable:
            m_state.destination = Destination::colorTable;
            // -1 marks a component not given yet, which tells an empty entry from black.
            m_red = m_green = m_blue = -1;
            return true;
        case Keyword::skippedDestination:
            m_state.destination = Destination::skip;
            return true;
        default:
            break;
        }
        // Inside the table \f names the entry being defined and does not choose a font. Of
        // \fcharset and \cpg, the later one in an entry decides its code page. The clamps keep
        // each number within int before the cast.
        if (m_state.destination == Destination::fontTable) {
            if (info.keyword == Keyword::font)
                m_entryFont = int(std::clamp<qint64>(p, -1, 1 << 20));
            else if (info.keyword == Keyword::fontCharset)
                m_entryCodePage = codePageForCharset(int(std::clamp<qint64>(p, 0, 255)), m_documentCodePage);
            else if (info.keyword == Keyword::codePage)
                m_entryCodePage = int(std::clamp<qint64>(p, 0, 65535));
            return true;
        }
        if (m_state.destination == Destination::colorTable) {
            const int component = int(std::clamp<qint64>(p, 0, 255));
            if (info.keyword == Keyword::red)
                m_red = component;
            else if (info.keyword == Keyword::green)
                m_green = component;
            else if (info.keyword == Keyword::blue)
                m_blue = component;
            return true;
        }

        switch (info.keyword) {
        case Keyword::bold:
            m_state.bold = on;
            break;
        case Keyword::italic:
            m_state.italic = on;
            break;
        case Keyword::underlineOff:
            m_state.underline = false;
            break;
        case Keyword::underlineOn:
            m_state.underline = on;
            break;
        case Keyword::color:
            m_state.colorIndex = int(std::clamp<qint64>(p, 0, 1 << 16));
            break;
        case Keyword::fontSize:
            // Sizes come in half points, so the upper bound is 1638 points.
            m_state.halfPoints = int(std::clamp<qint64>(p, 0, 3276));
            break;
        case Keyword::font:
            m_state.font = int(std::clamp<qint64>(p, -1, 1 << 20));
            break;
        case Keyword::plain:
            m_state.bold = m_state.italic = m_state.underline = false;
            m_state.colorIndex = 0;
            m_state.halfPoints = 0;
            // Goes back to the \deff font and not to -1, so the bytes that follow are decoded in
            // that font's code page.
            m_state.font = m_defaultFont;
            break;
        case Keyword::unicodeSkip:
            m_state.unicodeSkip = int(std::clamp<qint64>(p, 0, 16));
            break;
        case Keyword::unicode:
            unicode(p);
            break;
        case Keyword::character:
            character(info.character);
            break;
        case Keyword::ansiCodePage:
            m_documentCodePage = int(std::clamp<qint64>(p, 0, 65535));
            break;
        case Keyword::mac:
            m_documentCodePage = 10000;
            break;
        case Keyword::pc:
            m_documentCodePage = 437;
            break;
        case Keyword::pca:
            m_documentCodePage = 850;
            break;
        case Keyword::defaultFont:
            m_defaultFont = int(std::clamp<qint64>(p, -1, 1 << 20));
            // Text before any \f uses this font. Only the number is stored, and its code page is
            // looked up for each byte, so the font table may come after \deff.
            m_state.font = m_defaultFont;
            break;
        default:
            consumeSkippedUnit();
            break;
        }
        return true;
    }

    // \uN: N is a signed 16-bit unit; surrogate halves come as two \u in a row.
    void unicode(qint64 value)
    {
        if (value < -32768 || value > 65535) {
            // No 16-bit unit: the writer meant a character we cannot know.
            appendText(QStringLiteral("\uFFFD"));
            m_skipCount = m_state.unicodeSkip;
            return;
        }
        const char16_t unit = char16_t(value < 0 ? value + 65536 : value);
        if (QChar::isHighSurrogate(unit)) {
            appendText(QString()); // an earlier high half left alone
            m_highSurrogate = unit;
        } else if (QChar::isLowSurrogate(unit) && m_highSurrogate) {
            // The waiting half is cleared before appendText runs, which would otherwise take it
            // for an orphan and add a U+FFFD.
            const QChar pair[2] = {QChar(std::exchange(m_highSurrogate, 0)), QChar(unit)};
            appendText(QString(pair, 2));
        } else {
            appendText(QString(QChar(QChar::isSurrogate(unit) ? char16_t(0xFFFD) : unit)));
        }
        m_skipCount = m_state.unicodeSkip;
    }

    void character(char32_t c)
    {
        flushBytes();
        if (consumeSkippedUnit())
            return;
        appendText(QString::fromUcs4(&c, 1));
    }

    // The fallback characters after a \uN are dropped, one unit each.
    bool consumeSkippedUnit()
    {
        if (m_skipCount <= 0)
            return false;
        --m_skipCount;
        return true;
    }

    void textByte(char byte)
    {
        // Checked before the destination, and an escaped byte such as \'80 counts as one unit just
        // like a plain one.
        if (m_skipCount > 0) {
            flushBytes();
            --m_skipCount;
            return;
        }
        switch (m_state.destination) {
        case Destination::skip:
            return;
        case Destination::fontTable:
            if (byte == ';')
                endFontEntry();
            return;
        case Destination::colorTable:
            if (byte == ';') {
                // The first entry is usually empty. "{\colortbl;\red255\green0\blue0;}" stores an
                // invalid colour at index 0 and red at index 1, the one \cf1 picks. A component
                // missing from a partly given entry counts as 0.
                m_colors.append(m_red < 0 && m_green < 0 && m_blue < 0
                                    ? QColor()
                                    : QColor(std::max(m_red, 0), std::max(m_green, 0), std::max(m_blue, 0)));
                m_red = m_green = m_blue = -1;
            }
            return;
        case Destination::text:
            break;
        }
        const int codePage = currentCodePage();
        // Bytes are gathered because one character may take several: in code page 932, \'82\'a0 is
        // a single kana and decoding each byte alone would break it. A buffer holds one code page
        // only, so a change of page flushes it first.
        if (!m_pendingBytes.isEmpty() && codePage != m_pendingCodePage)
            flushBytes();
        m_pendingCodePage = codePage;
        m_pendingBytes.append(byte);
    }

    void endFontEntry()
    {
        // Stores an entry only if it named both a font and a code page; other fonts fall back to
        // the document code page. The reset keeps one entry's values out of the next.
        if (m_entryFont >= 0 && m_entryCodePage > 0)
            m_fontCodePages.insert(m_entryFont, m_entryCodePage);
        m_entryFont = -1;
        m_entryCodePage = 0;
    }

    // A font without a stored page is read in the document's code page as it stands now.
    int currentCodePage() const { return m_fontCodePages.value(m_state.font, m_documentCodePage); }

    void flushBytes()
    {
        if (m_pendingBytes.isEmpty())
            return;
        // The buffer is emptied before its bytes are handed on, so no byte can be added twice.
        const QByteArray bytes = std::exchange(m_pendingBytes, QByteArray());
        appendText(decodeBytes(bytes, m_pendingCodePage));
    }

    // Decodes one gathered stretch in one go. If no converter exists or the conversion fails, each
    // byte is read as Latin-1, so odd input costs the right letters but not the note.
    QString decodeBytes(const QByteArray &bytes, int codePage)
    {
        UConverter *converter = converterFor(codePage);
        if (!converter)
            return QString::fromLatin1(bytes);
        // Converters are reused between stretches, and one must not carry state from the last text
        // into this one.
        ucnv_reset(converter);
        // Room for two UTF-16 units a byte and some spare. Should that not be enough, ICU reports
        // an error and the Latin-1 fallback below applies.
        QString out(bytes.size() * 2 + 2, Qt::Uninitialized);
        UErrorCode error = U_ZERO_ERROR;
        const int32_t length = ucnv_toUChars(converter, reinterpret_cast<UChar *>(out.data()), int32_t(out.size()),
                                             bytes.constData(), int32_t(bytes.size()), &error);
        if (U_FAILURE(error))
            return QString::fromLatin1(bytes);
        out.truncate(length);
        return out;
    }

    UConverter *converterFor(int codePage)
    {
        auto it = m_converters.constFind(codePage);
        if (it != m_converters.cend())
            return *it;
        QByteArray name;
        if (codePage == 65001)
            name = "UTF-8";
        else if (codePage == 10000)
            name = "macintosh";
        else
            name = "cp" + QByteArray::number(codePage);
        UErrorCode error = U_ZERO_ERROR;
        UConverter *converter = ucnv_open(name.constData(), &error);
        if (U_FAILURE(error))
            converter = nullptr; // an unknown code page reads as Latin-1
        // A failed open is stored too, as null, so an unknown code page is looked up in ICU once
        // and not for each stretch of text.
        m_converters.insert(codePage, converter);
        return converter;
    }

    // The single place where runs are made. An empty text is a valid call: it settles a waiting
    // high surrogate and adds nothing else. Outside the text destination the text is dropped, so
    // callers need not check where they are.
    void appendText(const QString &text)
    {
        if (m_highSurrogate) {
            // A high surrogate half not followed by its low half stands for nothing readable.
            m_highSurrogate = 0;
            appendText(QStringLiteral("\uFFFD"));
        }
        if (m_state.destination != Destination::text || text.isEmpty())
            return;
        QuickNoteTextRun run;
        run.text = shownText(text);
        if (run.text.isEmpty())
            return;
        run.bold = m_state.bold;
        run.italic = m_state.italic;
        run.underline = m_state.underline;
        // The table is consulted as the run is made, so it has to be read before the text that
        // uses it. Index 0 or one past the table's end gives an invalid colour, meaning none set.
        run.color = m_state.colorIndex > 0 ? m_colors.value(m_state.colorIndex) : QColor();
        // \fs24 gives 12 points and \fs25 gives 12.5.
        run.pointSize = m_state.halfPoints / 2.0;
        m_result.append(run);
    }

    const QByteArray &m_data;
    const int m_maxDepth;
    qsizetype m_pos = 0;
    bool m_finished = false;

    GroupState m_state;
    // The states of the enclosing groups, outermost first; the current one is in m_state. It
    // becomes empty again when the document's last brace closes.
    QList<GroupState> m_stack;
    int m_skipCount = 0;
    char16_t m_highSurrogate = 0;

    int m_documentCodePage = 1252;
    int m_defaultFont = -1;
    QHash<int, int> m_fontCodePages;
    // The font table entry being read: -1 and 0 mean that its number or code page has not been
    // seen.
    int m_entryFont = -1;
    int m_entryCodePage = 0;
    QList<QColor> m_colors;
    int m_red = -1, m_green = -1, m_blue = -1;

    // Bytes not yet decoded, all in m_pendingCodePage. They belong to the current m_state, so each
    // change to it must come after flushBytes.
    QByteArray m_pendingBytes;
    int m_pendingCodePage = 1252;
    QHash<int, UConverter *> m_converters;

    QuickNoteRichText m_result;
};

} // namespace

std::optional<QuickNoteRichText> RtfReader::read(const QByteArray &rtf, qsizetype maxBytes, int maxDepth)
{
    // The opening check also means that the parser's first byte is a brace, so all text it meets
    // lies inside a group.
    if (rtf.size() > maxBytes || !rtf.startsWith("{\\rtf"))
        return std::nullopt;
    return Parser(rtf, maxDepth).run();
}
