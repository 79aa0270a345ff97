/*
 * Pins down what the lyric types derive from their fields: ids as text, equality, and the track's
 * emptiness and timing flags. Values are given by position in braces, so a change in field order
 * changes what these cases test.
 */
#include "Models/LyricsTrack.h"
#include "Models/NearbyLyricRow.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

TEST(LyricModel, LineIdUsesShortestTimeWithFraction)
{
    EXPECT_EQ(LyricLine({12.0, "Hello", {}, {}}).id(), "12.0-Hello");
    EXPECT_EQ(LyricLine({83.45, "Hello", {}, {}}).id(), "83.45-Hello");
    // The id takes the shortest digits that read back as the same double. 0.1 + 0.2 is not the
    // double 0.3, so its 17 digits stay.
    EXPECT_EQ(LyricLine({0.1 + 0.2, "x", {}, {}}).id(), "0.30000000000000004-x");
    EXPECT_EQ(LyricLine({7384.005, "", {}, {}}).id(), "7384.005-");
}

TEST(LyricModel, EqualityCoversWordsDurationsAndCanonicalText)
{
    const LyricLine a{1.0, "ab", {{"a", 1.0, 0.5}, {"b", 1.5, 0.5}}, std::nullopt};
    LyricLine b = a;
    EXPECT_EQ(a, b);
    b.words[1].duration = 0.6;
    EXPECT_NE(a, b);
    b = a;
    b.words[1].duration.reset();
    EXPECT_NE(a, b);
    b = a;
    b.duration = 2.0;
    EXPECT_NE(a, b);

    // Precomposed é and e + combining acute are the same text.
    const LyricLine composed{1.0, QString::fromUtf8("caf\u00e9"), {}, {}};
    const LyricLine decomposed{1.0, QString::fromUtf8("cafe\u0301"), {}, {}};
    EXPECT_EQ(composed, decomposed);
}

TEST(LyricModel, TrackDerivedValues)
{
    // Translations alone do not make a track non-empty; only the main lines count.
    LyricsTrack onlyTranslations{{}, {{1.0, "t", {}, {}}}, "x", true};
    EXPECT_TRUE(onlyTranslations.isEmpty());
    EXPECT_TRUE(onlyTranslations.hasTranslation());

    EXPECT_EQ(LyricsTrack::empty(), (LyricsTrack{{}, {}, "empty", false}));
    EXPECT_FALSE(LyricsTrack::empty().hasWordTiming());

    // Only the second line has words, so looking at the first line alone would miss the timing.
    LyricsTrack lastWordTimed{{{1.0, "a", {}, {}}, {2.0, "b", {{"b", 2.0, 1.0}}, {}}}, {}, "x", true};
    EXPECT_TRUE(lastWordTimed.hasWordTiming());
}

TEST(LyricModel, NearbyRowIdAndCurrent)
{
    const NearbyLyricRow before{-1, "Hello", ""};
    EXPECT_EQ(before.id(), "-1|Hello|");
    EXPECT_FALSE(before.isCurrent());
    EXPECT_TRUE((NearbyLyricRow{0, "a", "b"}).isCurrent());
    EXPECT_EQ((NearbyLyricRow{2, "a", "b"}).id(), "2|a|b");
}
