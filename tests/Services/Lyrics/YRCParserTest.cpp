#include "Services/Lyrics/YRCParser.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

TEST(YRCParser, JsonLineWithDurations)
{
    const QList<LyricLine> lines = YRCParser::parse(R"({"t":1000,"c":[{"tx":"Hel","d":300},{"tx":"lo","d":200}]})");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0], (LyricLine{1.0, "Hello", {{"Hel", 1.0, 0.3}, {"lo", 1.3, 0.2}}, 0.5}));
}

TEST(YRCParser, JsonLinePartTimingRules)
{
    // "tr" is relative to the line; a one-element "tr" falls back to "d" and the cursor;
    // a tiny "d" is raised to 0.02 s; no "tr" and no "d" lasts 0.2 s.
    const auto line = YRCParser::parseJSONLine(
        R"({"t":2000,"c":[{"tx":"a","tr":[500,100]},{"tx":"b","tr":[1],"d":5},{"tx":"c"},{"tx":"d"}]})");
    ASSERT_TRUE(line);
    ASSERT_EQ(line->words.size(), 4);
    EXPECT_DOUBLE_EQ(line->words[0].time, 2.5);
    EXPECT_DOUBLE_EQ(line->words[1].time, 2.6);
    EXPECT_DOUBLE_EQ(*line->words[1].duration, 0.02);
    EXPECT_DOUBLE_EQ(line->words[2].time, 2.62);
    EXPECT_DOUBLE_EQ(*line->words[2].duration, 0.2);
    EXPECT_DOUBLE_EQ(line->words[3].time, 2.82);
}

TEST(YRCParser, InvalidJsonLinesGiveNothing)
{
    for (const char *text : {R"({"t":-1,"c":[{"tx":"a"}]})", R"({"c":[{"tx":"a"}]})", R"({"t":0,"c":[{"tx":""}]})",
                             R"({"t":0,"c":[{"tx":"a"})", "{not json"}) {
        EXPECT_TRUE(YRCParser::parse(QString::fromUtf8(text)).isEmpty()) << text;
    }
    // A credit line is a normal line here; the lookup skips it later.
    EXPECT_EQ(YRCParser::parse(QString::fromUtf8(R"({"t":0,"c":[{"tx":"作词：某人"}]})")).size(), 1);
}

TEST(YRCParser, TaggedLines)
{
    const auto line = YRCParser::parseTaggedLine("[1000,2000](1000,300,0)Hel(1300,200,0)lo");
    ASSERT_TRUE(line);
    EXPECT_EQ(*line, (LyricLine{1.0, "Hello", {{"Hel", 1.0, 0.3}, {"lo", 1.3, 0.2}}, 2.0}));

    EXPECT_DOUBLE_EQ(*YRCParser::parseTaggedLine("[1000,10](1000,300,0)x")->duration, 0.05);
    EXPECT_EQ(YRCParser::parseTaggedLine("[0,100](1000)x(1100,100)y")->text, "y");
    // Text before the first group is dropped; an unclosed "(" ends the line where it stands.
    EXPECT_EQ(*YRCParser::parseTaggedLine("[0,100]pre(1000,100)x(1100,100 y"),
              (LyricLine{0.0, "x", {{"x", 1.0, 0.1}}, 0.1}));
    EXPECT_FALSE(YRCParser::parseTaggedLine("[1000](1000,300)x"));
    EXPECT_FALSE(YRCParser::parseTaggedLine("[a,100](1000,300)x"));
    EXPECT_FALSE(YRCParser::parseTaggedLine("[nan,100](1000,300)x"));
}

TEST(YRCParser, OrderingOfMixedAndArrayShapes)
{
    const QList<LyricLine> sorted = YRCParser::parse("[3000,100](3000,100)c\n"
                                                     R"({"t":1000,"c":[{"tx":"a"}]})"
                                                     "\n[1000,100](1000,100)b\nplain text");
    ASSERT_EQ(sorted.size(), 3);
    EXPECT_EQ(sorted[0].text, "a");
    EXPECT_EQ(sorted[1].text, "b");
    EXPECT_EQ(sorted[2].text, "c");

    // The array shape (on one line, so no piece reads as a line) keeps its order.
    const QList<LyricLine> array = YRCParser::parse(R"(  [{"t":5000,"c":[{"tx":"x"}]},{"t":1000,"c":[{"tx":"y"}]}] )");
    ASSERT_EQ(array.size(), 2);
    EXPECT_EQ(array[0].text, "x");
    EXPECT_TRUE(YRCParser::parse(R"([{"t":1},2])").isEmpty());
}
