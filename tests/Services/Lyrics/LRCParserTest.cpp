/*
 * Feeds literal LRC text to the parser and checks the times, texts and word timings that come
 * back. Times are seconds as doubles, and the parser's result is a list sorted by time, so the
 * tests index it directly once its size or its times are known. The cases go from single time tags
 * through merging and repeated tags to per-word tags and untimed text. One case passes the parsed
 * lines on to the lookup, to show that both agree on what counts as a sung line.
 */
#include "Services/Lyrics/LRCParser.h"
#include "Services/Lyrics/LyricsLookup.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {
// Reduces a list to its start times, so that one comparison checks count, order and values
// together.
QList<double> times(const QList<LyricLine> &lines)
{
    QList<double> result;
    for (const LyricLine &line : lines)
        result.append(line.time);
    return result;
}
} // namespace

TEST(LRCParser, ReadsTimeTags)
{
    struct Case {
        const char *text;
        double time;
    };
    // Minutes may have three digits and seconds may exceed 59: 123 * 60 + 4.005 gives 7384.005,
    // and 00:75.1 stays 75.1. A second colon acts as the decimal point, so 01:02:5 is 62.5 and not
    // two minutes and five hundredths.
    for (const Case &c :
         {Case{"[00:12.34]x", 12.34}, Case{"[01:02.5]x", 62.5}, Case{"[00:12]x", 12.0}, Case{"[123:04.005]x", 7384.005},
          Case{"[00:75.1]x", 75.1}, Case{"[00:12:34]x", 12.34}, Case{"[01:02:5]x", 62.5}}) {
        const QList<LyricLine> lines = LRCParser::parse(QString::fromUtf8(c.text));
        ASSERT_EQ(lines.size(), 1) << c.text;
        EXPECT_DOUBLE_EQ(lines[0].time, c.time) << c.text;
        EXPECT_EQ(lines[0].text, "x");
        EXPECT_FALSE(lines[0].duration.has_value());
    }
}

TEST(LRCParser, PiecesWithoutUsableTimeTagGiveNoLine)
{
    // Four fraction digits make a tag unusable, and a valid tag followed by nothing or only blanks
    // gives no line either.
    for (const char *text : {"[00:12.3456]x", "[00:12:3456]x", "[00:12.34]", "[00:01][00:02]", "[00:12.34]   ",
                             "[ar:Someone]", "[offset:500]", "no tags at all", ""}) {
        EXPECT_TRUE(LRCParser::parse(QString::fromUtf8(text)).isEmpty()) << text;
    }
}

TEST(LRCParser, MergesEqualTimesSortsAndIgnoresOffsetTag)
{
    // The offset tag would move every time by two seconds if it were applied. 12.5 and 12.50 are
    // the same time, so their texts join with a blank in input order. The input also mixes CRLF,
    // LF and the Unicode line separator, all of which must end a line.
    const QString text = QString::fromUtf8("[offset:+2000]\r\n[00:20.00]late\r\n[00:12.5]Hello\n[00:12.50]你好\u2028"
                                           "[00:05]first");
    const QList<LyricLine> lines = LRCParser::parse(text);
    EXPECT_EQ(times(lines), (QList<double>{5.0, 12.5, 20.0}));
    EXPECT_EQ(lines[1].text, QString::fromUtf8("Hello 你好"));
    EXPECT_EQ(lines[2].text, "late");
}

TEST(LRCParser, LineWithSeveralTimeTagsIsShownAtEachOfThem)
{
    struct Case {
        const char *text;
        QList<std::pair<double, QString>> lines;
    };
    const QList<Case> cases{
        {"[00:10.00][00:40.00]chorus\n[00:20.00]verse", {{10.0, "chorus"}, {20.0, "verse"}, {40.0, "chorus"}}},
        // Tags out of order, blanks between them, and the colon form mixed in.
        {"[01:00.00] [00:05:50]  refrain", {{5.5, "refrain"}, {60.0, "refrain"}}},
        // A repeat joins whatever else is sung at that time, as equal times always do.
        {"[00:30.00]solo\n[00:10.00][00:30.00]chorus", {{10.0, "chorus"}, {30.0, "solo chorus"}}},
        // Only tags at the very start repeat a line; one later in the text stays text.
        {"[00:01.00]a [00:02.00]b", {{1.0, "a [00:02.00]b"}}},
        {"[00:01.00][ar:x][00:02.00]b", {{1.0, "[ar:x][00:02.00]b"}}},
    };
    for (const Case &c : cases) {
        QList<std::pair<double, QString>> actual;
        for (const LyricLine &line : LRCParser::parse(QString::fromUtf8(c.text)))
            actual.append({line.time, line.text});
        EXPECT_EQ(actual, c.lines) << c.text;
    }

    // The repeat is a sung line, not a tag line: the lookup shows it.
    const QList<LyricLine> lines = LRCParser::parse("[00:10.00][00:40.00]chorus\n[00:20.00]verse");
    // At 41 s the repeat from 40 s is current. The fallback to a default line turns a missing
    // result into a failed comparison instead of reading an empty optional.
    EXPECT_EQ(LyricsLookup::line(lines, 41.0).value_or(LyricLine{}).text, "chorus");
}

TEST(LRCParser, RepeatedWordTimedLineKeepsItsWordsInStep)
{
    // The word tags carry only the first showing's times. The second line tag is 60 s later, so
    // its words must move from 10.0 and 10.5 to 70.0 and 70.5 with unchanged durations.
    const QList<LyricLine> lines = LRCParser::parse("[00:10.00][01:10.00]<00:10.00>Hel<00:10.50>lo");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].words, (QList<LyricWord>{{"Hel", 10.0, 0.5}, {"lo", 10.5, 0.5}}));
    EXPECT_EQ(lines[1].words, (QList<LyricWord>{{"Hel", 70.0, 0.5}, {"lo", 70.5, 0.5}}));
}

TEST(LRCParser, EnhancedWordTimings)
{
    // Text before the first word tag, here "lead", belongs to no word and is left out of the
    // line's text.
    QList<LyricLine> lines = LRCParser::parse("[00:10.00]lead <00:10.00>Hel<00:10.50>lo ");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].text, "Hello");
    ASSERT_EQ(lines[0].words.size(), 2);
    EXPECT_EQ(lines[0].words[0], (LyricWord{"Hel", 10.0, 0.5}));
    EXPECT_EQ(lines[0].words[1].text, "lo"); // the piece was trimmed before the payload was read
    EXPECT_DOUBLE_EQ(*lines[0].words[1].duration, 0.5);

    // A lone word has no later tag to end it and no earlier word to compare with, so it is given 2
    // s.
    auto [single, singleWords] = LRCParser::parseEnhancedPayload("<00:03.00>word", 3.0);
    EXPECT_EQ(single, "word");
    ASSERT_EQ(singleWords.size(), 1);
    EXPECT_DOUBLE_EQ(*singleWords[0].duration, 2.0);

    // Two words at the same time would leave the first with a length of zero; 0.05 s is the
    // smallest duration expected here, and the last word gets the same.
    auto [same, sameWords] = LRCParser::parseEnhancedPayload("<00:03.00>a <00:03.00>b", 3.0);
    EXPECT_EQ(same, "a b");
    EXPECT_DOUBLE_EQ(*sameWords[0].duration, 0.05);
    EXPECT_DOUBLE_EQ(*sameWords[1].duration, 0.05);

    // Tags carrying only blanks leave the whole payload as the display text.
    auto [bare, bareWords] = LRCParser::parseEnhancedPayload("<00:03.00> <00:04.00>", 3.0);
    EXPECT_EQ(bare, "<00:03.00> <00:04.00>");
    EXPECT_EQ(bareWords.size(), 1);
}

TEST(LRCParser, PlainLinesAreSteppedAndSkipBracketed)
{
    // Only kept lines use up a 3 s step. The bracketed and the empty line take no slot, so "three"
    // starts at 6.0 and not at 12.0.
    const QList<LyricLine> lines = LRCParser::parsePlain("one\n[ar:x]\n\n two \nthree", 3.0);
    EXPECT_EQ(times(lines), (QList<double>{0.0, 3.0, 6.0}));
    EXPECT_EQ(lines[1].text, "two");
}
