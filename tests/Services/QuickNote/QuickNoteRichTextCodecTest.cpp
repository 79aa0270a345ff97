/*
 * Covers a note's way between its list of formatted runs, RTF bytes, a text document and the
 * clipboard. Encoding then decoding, or writing then reading a document, must give back equal
 * runs, and this equality is the main check. Fixture files and handwritten RTF show what the
 * decoder accepts, what it drops from the text and what makes it refuse the input with an empty
 * optional. Pasted data goes through the same RTF form but keeps less of the format, and falls
 * back to plain text.
 */
#include "Services/QuickNote/QuickNoteRichTextCodec.h"
#include "Services/QuickNote/QuickNoteStats.h"
#include "Services/QuickNote/RichNoteDocument.h"

#include <QFile>
#include <QMimeData>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

QByteArray fixture(const char *name)
{
    // A missing file is reported with EXPECT and not ASSERT, because ASSERT returns without a
    // value and so works only in void functions. The caller then gets an empty array.
    QFile file(QStringLiteral(CORVANE_TEST_DATA_DIR "/rtf/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// The defaults, an invalid colour and size 0, mean that the run sets neither. Text encoded without
// a colour or size must decode to exactly these values, since runs are compared field by field.
QuickNoteTextRun run(const QString &text, bool b, bool i, bool u, QColor color = {}, double size = 0)
{
    QuickNoteTextRun r;
    r.text = text;
    r.bold = b;
    r.italic = i;
    r.underline = u;
    r.color = color;
    r.pointSize = size;
    return r;
}

// The first run that contains the text, for checking its format.
QuickNoteTextRun runWith(const QuickNoteRichText &note, const QString &text)
{
    // The text must lie wholly inside one run; a phrase split between two formats is not found.
    for (const QuickNoteTextRun &r : note.runs)
        if (r.text.contains(text))
            return r;
    // The failure is recorded here, and the default run returned after it lets the caller finish
    // its other checks.
    ADD_FAILURE() << "no run holds " << text.toStdString();
    return {};
}

TEST(QuickNoteRichTextCodec, DecodeOfEncodeKeepsTextAndFormat)
{
    QuickNoteRichText note;
    // Braces and backslashes are RTF syntax, so they come back intact only if the encoder escapes
    // them.
    note.append(run(QStringLiteral("Plain {braces} \\ back\\slash\n"), false, false, false));
    note.append(run(QStringLiteral("bold\tand "), true, false, false, QColor(Qt::white), 13));
    note.append(run(QStringLiteral("斜体 café"), false, true, false, QColor(12, 200, 99), 13));
    // Both code points of the emoji lie above U+FFFF and need a surrogate pair each. U+2028 must
    // come back as itself and not as a line break.
    note.append(run(QStringLiteral("下划线 👍🏽 \u2028x"), false, false, true));
    note.append(run(QStringLiteral("all three"), true, true, true, QColor(255, 0, 0), 20.5));
    // A run that is only a line break keeps its colour too, here with no size beside it.
    note.append(run(QStringLiteral("\n"), false, false, false, QColor(12, 200, 99)));

    const auto bytes = QuickNoteRichTextCodec::encode(note);
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(bytes->startsWith("{\\rtf1"));
    // Text beyond ASCII has to go out as escapes; a raw byte of 0x80 or more would be read by
    // whatever code page the reader assumes.
    for (const char c : *bytes)
        EXPECT_LT(static_cast<unsigned char>(c), 0x80u) << "RTF is 7-bit";
    const auto decoded = QuickNoteRichTextCodec::decode(*bytes);
    // Checked with ASSERT, since the next line dereferences the optional and an empty one would be
    // undefined behaviour.
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, note);

    // An empty note still encodes to a readable document, which decodes to no runs and not to a
    // refusal.
    EXPECT_EQ(QuickNoteRichTextCodec::decode(*QuickNoteRichTextCodec::encode({})), QuickNoteRichText{});
}

TEST(QuickNoteRichTextCodec, ReadsWhatCommonWordProcessorsWrite)
{
    struct Case {
        const char *file;
        QString text;
    };
    // Whole texts are compared, so a font name or picture data leaking in would show. Closing
    // paragraph marks count as well: word.rtf ends in two line breaks and textedit.rtf in none.
    const Case cases[] = {
        {"word.rtf", QStringLiteral("Meeting at the café tomorrow, bring notes.\n你好 – see the plan\tdone\n\n")},
        {"libreoffice.rtf", QStringLiteral("Shopping list: milk and eggs {2} \\ done\n中文 — naïve\n")},
        {"textedit.rtf", QStringLiteral("Call Alex at 5\nurgent 测试✓ ok")},
        {"wordpad.rtf", QStringLiteral("你好，WordPad 世界\n")},
    };
    for (const Case &c : cases) {
        const auto note = QuickNoteRichTextCodec::decode(fixture(c.file));
        ASSERT_TRUE(note) << c.file;
        EXPECT_EQ(note->plainText(), c.text) << c.file;
    }

    // Formats survive too, and nothing of a field's instruction or a picture leaks in.
    const auto word = *QuickNoteRichTextCodec::decode(fixture("word.rtf"));
    // The optionals are dereferenced unchecked from here on, because the loop above has already
    // asserted that all four files decode.
    EXPECT_TRUE(runWith(word, QStringLiteral("tomorrow")).bold);
    EXPECT_TRUE(runWith(word, QStringLiteral("bring notes")).italic);
    EXPECT_EQ(runWith(word, QStringLiteral("bring notes")).color, QColor(255, 0, 0));
    EXPECT_TRUE(runWith(word, QStringLiteral("你好")).underline);
    EXPECT_FALSE(runWith(word, QStringLiteral("café")).bold);
    const auto office = *QuickNoteRichTextCodec::decode(fixture("libreoffice.rtf"));
    EXPECT_EQ(runWith(office, QStringLiteral("eggs")).color, QColor(201, 33, 30));
    // RTF counts font sizes in half-points, so 16.0 answers to a size of 32 in the file.
    EXPECT_EQ(runWith(office, QStringLiteral("中文")).pointSize, 16.0);
    EXPECT_TRUE(runWith(office, QStringLiteral("中文")).italic);
    const auto cocoa = *QuickNoteRichTextCodec::decode(fixture("textedit.rtf"));
    EXPECT_TRUE(runWith(cocoa, QStringLiteral("at 5")).bold);
    EXPECT_TRUE(runWith(cocoa, QStringLiteral("urgent")).underline);
    // The underline has to stop where its word ends and not run on into the text after it.
    EXPECT_FALSE(runWith(cocoa, QStringLiteral("测试")).underline);
    EXPECT_TRUE(runWith(*QuickNoteRichTextCodec::decode(fixture("wordpad.rtf")), QStringLiteral("世界")).bold);
}

TEST(QuickNoteRichTextCodec, MalformedInputGivesNothing)
{
    // Both strings close every group they open, so depth alone decides. This one nests
    // maxGroupDepth + 1 groups, counting the outer one, and the next exactly maxGroupDepth.
    const QByteArray deep = "{\\rtf1 " + QByteArray(QuickNoteRichTextCodec::maxGroupDepth, '{') + "x" +
                            QByteArray(QuickNoteRichTextCodec::maxGroupDepth + 1, '}');
    const QByteArray allowed = "{\\rtf1 " + QByteArray(QuickNoteRichTextCodec::maxGroupDepth - 1, '{') + "x" +
                               QByteArray(QuickNoteRichTextCodec::maxGroupDepth, '}');
    // Well formed apart from its length, which comes to maxInputBytes plus 8 for the header and
    // the closing brace.
    QByteArray huge = "{\\rtf1 ";
    huge += QByteArray(QuickNoteRichTextCodec::maxInputBytes, 'a');
    huge += '}';
    // The two \bin cases claim a length that cannot be honoured: 100 bytes where only a few
    // remain, and a negative count.
    const QByteArray cases[] = {
        "",
        "plain text",
        "{\\rtf1 never closed",
        "}{\\rtf1 a}",
        deep,
        huge,
        "{\\rtf1 {\\pict\\bin100 abc}}",
        "{\\rtf1 {\\pict\\bin-1 abc}}",
        "{\\rtf1 \\'4",
        "{\\rtf1 \\" + QByteArray(40, 'a') + " x}",
        "{\\rtf1 trailing backslash\\",
    };
    for (const QByteArray &input : cases)
        EXPECT_EQ(QuickNoteRichTextCodec::decode(input), std::nullopt) << input.left(60).toStdString();
    EXPECT_EQ(QuickNoteRichTextCodec::decode(allowed)->plainText(), QStringLiteral("x"));
    // Half a surrogate pair is shown as a replacement character, not dropped or glued to the next text.
    EXPECT_EQ(QuickNoteRichTextCodec::decode("{\\rtf1 a\\u-10179?b\\u-10179?\\u-10179?\\u-9089?}")->plainText(),
              QStringLiteral("a\uFFFDb\uFFFD\U0001F47F"));
    // Binary data is skipped by its length, whatever bytes it holds.
    EXPECT_EQ(QuickNoteRichTextCodec::decode("{\\rtf1 a{\\*\\blob\\bin3 }{\\}b}")->plainText(), QStringLiteral("ab"));
}

// What a note shows of fields and of code points no text should carry.
TEST(QuickNoteRichTextCodec, FieldResultsShowAndOddCodePointsDoNotLeakIn)
{
    struct Case {
        const char *what;
        // A byte array and not a C string, since one row holds a raw NUL that would end a C string
        // early. That row passes its length of 11 for the same reason.
        QByteArray rtf;
        QString text;
    };
    const Case cases[] = {
        {"starred field result",
         R"({\rtf1 {\field{\*\fldinst HYPERLINK "https://example.org"}{\*\fldrslt link}} after})",
         QStringLiteral("link after")},
        {"field result", R"({\rtf1 {\field{\*\fldinst HYPERLINK "https://example.org"}{\fldrslt link}} after})",
         QStringLiteral("link after")},
        {"unstarred instruction", R"({\rtf1 {\field{\fldinst PAGE}{\*\fldrslt {\b 3}}}})", QStringLiteral("3")},
        {"result inside a skipped group", R"({\rtf1 a{\*\shppict{\*\fldrslt hidden}}b})", QStringLiteral("ab")},
        {"other starred group", R"({\rtf1 a{\*\unknownword hidden}b})", QStringLiteral("ab")},
        {"\\u0", R"({\rtf1 a\u0?b})", QStringLiteral("ab")},
        {"\\'00", R"({\rtf1 a\'00b})", QStringLiteral("ab")},
        // A malformed hex escape is dropped with what it held; the rest of the note stays.
        {"\\'ZZ", R"({\rtf1\ansi F\'ZZ G})", QStringLiteral("F G")},
        {"\\'zz alone", R"({\rtf1 \'zz})", QString()},
        {"\\' cut short by the group's end", R"({\rtf1\ansi F\'4})", QStringLiteral("F")},
        {"\\' cut short by a control word", R"({\rtf1\ansi F\'\b G})", QStringLiteral("FG")},
        {"\\' with one hex digit", R"({\rtf1\ansi a\'4zb\'-1c})", QStringLiteral("abc")},
        {"\\'zz as a \\uN's fallback", R"({\rtf1 a\u8364\'zzb})", QStringLiteral("a€b")},
        {"NUL as a raw byte", QByteArray("{\\rtf1 a\0b}", 11), QStringLiteral("ab")},
        // Control characters the note's writer leaves out: a saved note must read back unchanged.
        {"\\'02 in the ANSI code page", R"({\rtf1\ansi a\'02b\'7fc})", QStringLiteral("abc")},
        {"\\u27 (escape) and a raw control byte",
         QByteArray("{\\rtf1 a\\u27?b\x01"
                    "c}"),
         QStringLiteral("abc")},
        {"tab and line break stay", R"({\rtf1 a\tab b\par c})", QStringLiteral("a\tb\nc")},
        {"\\u65536 (out of range)", R"({\rtf1 a\u65536?b})", QStringLiteral("a\uFFFDb")},
        {"\\u131071 (out of range)", R"({\rtf1 a\u131071?b})", QStringLiteral("a\uFFFDb")},
        {"\\u-32769 (out of range)", R"({\rtf1 a\u-32769?b})", QStringLiteral("a\uFFFDb")},
        {"\\u65535 (noncharacter)", R"({\rtf1 a\u65535?b})", QStringLiteral("a\uFFFDb")},
        {"\\u-1 (noncharacter)", R"({\rtf1 a\u-1?b})", QStringLiteral("a\uFFFDb")},
        {"noncharacter pair", R"({\rtf1 a\u-10177?\u-8193?b})", QStringLiteral("a\uFFFDb")},
        {"ordinary \\uN either sign", R"({\rtf1 \u8364?\u-24597?})", QStringLiteral("€\u9FEB")},
        // A parameter longer than any RTF defines is one more value out of range.
        {"\\u with eleven digits", R"({\rtf1 a\u99999999999?b\u-12345678901?c})", QStringLiteral("a\uFFFDb\uFFFDc")},
        {"\\fs with thirty digits", "{\\rtf1 \\fs" + QByteArray(30, '9') + " x}", QStringLiteral("x")},
    };
    // The row's label goes into each message, because the RTF itself is hard to recognise in a
    // failure.
    for (const Case &c : cases) {
        const auto note = QuickNoteRichTextCodec::decode(c.rtf);
        ASSERT_TRUE(note) << c.what;
        EXPECT_EQ(note->plainText(), c.text) << c.what;
    }
    // The result keeps its own format.
    const auto bold = QuickNoteRichTextCodec::decode(R"({\rtf1 {\field{\*\fldinst X}{\*\fldrslt {\b link}}} after})");
    ASSERT_TRUE(bold);
    EXPECT_TRUE(runWith(*bold, QStringLiteral("link")).bold);
    // Bold was set inside the inner group, so closing that group must end it before the text that
    // follows the field.
    EXPECT_FALSE(runWith(*bold, QStringLiteral("after")).bold);
}

TEST(QuickNoteRichTextCodec, DamagedDocumentsNeverCrash)
{
    // Every truncation and a sweep of byte flips of a real document: each
    // either reads or gives nothing (the sanitizer build checks the rest).
    const QByteArray source = fixture("word.rtf");
    // Should the fixture be missing, source is empty and both loops do nothing, but the helper has
    // already failed the test.
    for (qsizetype length = 0; length < source.size(); length += 7)
        (void)QuickNoteRichTextCodec::decode(source.left(length));
    for (qsizetype at = 0; at < source.size(); at += 5) {
        // Group marks, the backslash and the apostrophe steer the parser; NUL and 0xFF are bytes
        // that a 7-bit text should not hold.
        for (const char replacement : {'{', '}', '\\', '\'', '\0', char(0xff)}) {
            // A fresh copy for every flip, so that damage does not add up and each decode sees one
            // changed byte.
            QByteArray damaged = source;
            damaged[at] = replacement;
            (void)QuickNoteRichTextCodec::decode(damaged);
        }
    }
    SUCCEED();
}

TEST(QuickNoteRichTextCodec, FromPlainUsesTheNoteLook)
{
    // Text of blanks alone gives no runs at all, while blanks around a word are kept, as the next
    // lines show.
    EXPECT_TRUE(QuickNoteRichTextCodec::fromPlain(QStringLiteral("   "), {true, true, true}).runs.isEmpty());
    const auto note = QuickNoteRichTextCodec::fromPlain(QStringLiteral(" word "), {true, false, true});
    ASSERT_EQ(note.runs.size(), 1);
    EXPECT_EQ(note.runs[0], run(QStringLiteral(" word "), true, false, true, QColor(Qt::white), 13));
}

TEST(QuickNoteStats, CountsVisibleCharacters)
{
    EXPECT_EQ(QuickNoteStats::characterCount(QStringLiteral("a b\nc")), 3);
    EXPECT_EQ(QuickNoteStats::characterCount(QStringLiteral("   ")), 0);
    EXPECT_EQ(QuickNoteStats::characterCount(QStringLiteral("今天 天气")), 4);
    // Counts what a reader sees as one character: the thumb with its skin tone, the joined family
    // and the e with its combining accent make 3. The ideographic and no-break spaces count as
    // nothing.
    EXPECT_EQ(QuickNoteStats::characterCount(QStringLiteral("👍🏽\u3000👨‍👩‍👧\u00a0e\u0301")), 3);
}

// A note written into a document reads back the same, line breaks and all, so
// the editor never rewrites a note it only shows.
TEST(RichNoteDocument, WriteThenReadKeepsRunsAndLineBreaks)
{
    QuickNoteRichText note;
    note.append(run(QStringLiteral("第一行 plain\n"), false, false, false, QColor(Qt::white), 13));
    note.append(run(QStringLiteral("bold"), true, false, false, QColor(Qt::white), 13));
    // Two breaks in a row leave an empty line, which holds no text of its own and would be the
    // first thing lost.
    note.append(run(QStringLiteral(" italic 👍🏽\n\n"), false, true, false));
    note.append(run(QStringLiteral("under"), false, false, true, QColor(200, 10, 10), 20));
    QTextDocument document;
    RichNoteDocument::write(document, note);
    EXPECT_EQ(document.toPlainText(), note.plainText());
    EXPECT_EQ(RichNoteDocument::read(document), note);

    // Writing replaces the document's content; without that, the earlier note would still be
    // there.
    RichNoteDocument::write(document, {});
    EXPECT_TRUE(document.isEmpty());
    EXPECT_EQ(RichNoteDocument::read(document), QuickNoteRichText{});
}

// What a paste may bring: text with bold, italic and underline. Pictures,
// objects, field codes, colours and sizes of pasted RTF stay out; HTML is never
// parsed, so a linked style sheet or image is never fetched or read.
TEST(RichNoteDocument, PasteKeepsTextAndTheThreeStylesOnly)
{
    // The colour \cf1 and the size \fs48 sit in the same group as the bold, so the expected run
    // shows that bold is kept while the other two are dropped.
    QMimeData rtf;
    rtf.setData(QStringLiteral("text/rtf"),
                "{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;}"
                "{\\pict\\pngblip 89504e47}{\\object{\\*\\objdata 0102}}"
                "{\\field{\\*\\fldinst INCLUDEPICTURE \"http://127.0.0.1:9/x.png\"}{\\fldrslt shown}}"
                " {\\b\\cf1\\fs48 bold}{\\i it}{\\ul u}\\par next}");
    // Plain text offered beside readable RTF must lose to it.
    rtf.setText(QStringLiteral("ignored plain"));
    QuickNoteRichText expected;
    // The blank belongs to the unformatted text between the field and the bold group, so it joins
    // the field's result in one run.
    expected.append(run(QStringLiteral("shown "), false, false, false));
    expected.append(run(QStringLiteral("bold"), true, false, false));
    expected.append(run(QStringLiteral("it"), false, true, false));
    expected.append(run(QStringLiteral("u"), false, false, true));
    expected.append(run(QStringLiteral("\nnext"), false, false, false));
    EXPECT_EQ(RichNoteDocument::fromPaste(rtf), expected);

    QMimeData html;
    html.setHtml(
        QStringLiteral("<link rel=stylesheet href=\"/etc/passwd\"><b>hi</b><img src=\"http://127.0.0.1:9/a.png\">"));
    // U+FFFC marks the place of an embedded object in plain text and must not reach the note. The
    // expected run is not bold, although the HTML says so, because only this plain text is used.
    html.setText(QStringLiteral("hi\uFFFC"));
    QuickNoteRichText plain;
    plain.append(run(QStringLiteral("hi"), false, false, false));
    EXPECT_EQ(RichNoteDocument::fromPaste(html), plain);

    // RTF that the reader refuses falls back to the plain text.
    QMimeData broken;
    broken.setData(QStringLiteral("text/rtf"), "{\\rtf1 {{{ unbalanced");
    broken.setText(QStringLiteral("fallback"));
    EXPECT_EQ(RichNoteDocument::fromPaste(broken).plainText(), QStringLiteral("fallback"));

    // RTF longer than the editor could take is not read (reading megabytes
    // would hold the program): the plain text comes in, to be cut to fit.
    QMimeData large;
    // Valid RTF, 13 bytes over the limit with its header and braces, so its size alone keeps it
    // out. Had it been read, the note would hold bold text and not the word plain.
    large.setData(QStringLiteral("text/rtf"), "{\\rtf1 {\\b " + QByteArray(RichNoteDocument::maxRtfBytes, 'w') + "}}");
    large.setText(QStringLiteral("plain"));
    QuickNoteRichText fromText;
    fromText.append(run(QStringLiteral("plain"), false, false, false));
    EXPECT_EQ(RichNoteDocument::fromPaste(large), fromText);
}

} // namespace
