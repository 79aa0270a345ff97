#include "Services/Lyrics/LRCParser.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {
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
    for (const Case &c : {Case{"[00:12.34]x", 12.34}, Case{"[01:02.5]x", 62.5}, Case{"[00:12]x", 12.0},
                          Case{"[123:04.005]x", 7384.005}, Case{"[00:75.1]x", 75.1}}) {
        const QList<LyricLine> lines = LRCParser::parse(QString::fromUtf8(c.text));
        ASSERT_EQ(lines.size(), 1) << c.text;
        EXPECT_DOUBLE_EQ(lines[0].time, c.time) << c.text;
        EXPECT_EQ(lines[0].text, "x");
        EXPECT_FALSE(lines[0].duration.has_value());
    }
}

TEST(LRCParser, PiecesWithoutUsableTimeTagGiveNoLine)
{
    for (const char *text : {"[00:12.3456]x", "[00:12:34]x", "[00:12.34]", "[00:12.34]   ", "[ar:Someone]",
                             "[offset:500]", "no tags at all", ""}) {
        EXPECT_TRUE(LRCParser::parse(QString::fromUtf8(text)).isEmpty()) << text;
    }
}

TEST(LRCParser, MergesEqualTimesSortsAndIgnoresOffsetTag)
{
    const QString text = QString::fromUtf8("[offset:+2000]\r\n[00:20.00]late\r\n[00:12.5]Hello\n[00:12.50]你好\u2028"
                                           "[00:05]first");
    const QList<LyricLine> lines = LRCParser::parse(text);
    EXPECT_EQ(times(lines), (QList<double>{5.0, 12.5, 20.0}));
    EXPECT_EQ(lines[1].text, QString::fromUtf8("Hello 你好"));
    EXPECT_EQ(lines[2].text, "late");
}

TEST(LRCParser, SecondTagStaysInText)
{
    const QList<LyricLine> lines = LRCParser::parse("[00:01.00][00:02.00]Both");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_DOUBLE_EQ(lines[0].time, 1.0);
    EXPECT_EQ(lines[0].text, "[00:02.00]Both");
}

TEST(LRCParser, EnhancedWordTimings)
{
    QList<LyricLine> lines = LRCParser::parse("[00:10.00]lead <00:10.00>Hel<00:10.50>lo ");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].text, "Hello");
    ASSERT_EQ(lines[0].words.size(), 2);
    EXPECT_EQ(lines[0].words[0], (LyricWord{"Hel", 10.0, 0.5}));
    EXPECT_EQ(lines[0].words[1].text, "lo"); // the piece was trimmed before the payload was read
    EXPECT_DOUBLE_EQ(*lines[0].words[1].duration, 0.5);

    auto [single, singleWords] = LRCParser::parseEnhancedPayload("<00:03.00>word", 3.0);
    EXPECT_EQ(single, "word");
    ASSERT_EQ(singleWords.size(), 1);
    EXPECT_DOUBLE_EQ(*singleWords[0].duration, 2.0);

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
    const QList<LyricLine> lines = LRCParser::parsePlain("one\n[ar:x]\n\n two \nthree", 3.0);
    EXPECT_EQ(times(lines), (QList<double>{0.0, 3.0, 6.0}));
    EXPECT_EQ(lines[1].text, "two");
}
