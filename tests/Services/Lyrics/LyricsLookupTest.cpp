/*
 * Checks how a playback position is turned into the current line, its translation and the rows
 * around it. The lines are built by hand with plain start times, so no parser is involved. Credit
 * and tag lines are filtered out in the current-line, translation and row lookups alike, which is
 * why the same kinds of text recur in several tests.
 */
#include "Services/Lyrics/LyricsLookup.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace LyricsLookup;

namespace {
// Builds a line without word timings or a duration, so that only the start time and text can
// influence a lookup.
LyricLine at(double time, const QString &text)
{
    return LyricLine{time, text, {}, std::nullopt};
}
// The placeholder keeps "no current line" distinct from a line whose text is empty.
QString currentText(const QList<LyricLine> &lines, double position)
{
    const auto current = line(lines, position);
    return current ? current->text : QStringLiteral("<none>");
}
} // namespace

TEST(LyricsLookup, TrackKeyIsLowerCased)
{
    EXPECT_EQ(trackKey("Song", "Artist", "Album"), "song|artist|album");
    // An empty artist keeps its separator, so the album cannot slide into the artist's place in
    // the key.
    EXPECT_EQ(trackKey("Song", "", "Album"), "song||album");
}

TEST(LyricsLookup, CreditAndMetaLines)
{
    struct Case {
        const char *text;
        bool credit;
    };
    // The single character 曲 marks a credit only when a colon follows, full-width or ASCII;
    // otherwise the ordinary lyric 曲终人散 would be dropped. Blank text counts as a credit line,
    // while a bracketed section name such as [Chorus] does not.
    for (const Case &c : {Case{"作词：某人", true}, Case{"  作曲 某人", true}, Case{"曲：某人", true},
                          Case{"曲:某人", true}, Case{"曲终人散", false}, Case{"[ar:Someone]", true},
                          Case{"[Chorus]", false}, Case{"   ", true}, Case{"編曲 X", true}, Case{"Hello", false}}) {
        EXPECT_EQ(isCreditOrMetaLine(QString::fromUtf8(c.text)), c.credit) << c.text;
    }
}

TEST(LyricsLookup, CurrentLineWithLead)
{
    // A line becomes current slightly before its start: 0.05 s early is enough, 0.10 s is not. The
    // same lead makes "b" replace "a" at 14.95.
    const QList<LyricLine> lines{at(10.0, "a"), at(15.0, "b")};
    EXPECT_EQ(currentText(lines, 9.90), "<none>");
    EXPECT_EQ(currentText(lines, 9.95), "a");
    EXPECT_EQ(currentText(lines, 14.95), "b");
    EXPECT_EQ(currentText({}, 3.0), "<none>");
}

TEST(LyricsLookup, CreditLinesAreNeverCurrentNorRows)
{
    const LyricsTrack track{
        {at(0.0, QString::fromUtf8("作词：某人")), at(5.0, "sung"), at(6.0, "[ar:x]"), at(8.0, "next")}, {}, "t", true};
    EXPECT_EQ(currentText(track.lines, 1.0), "<none>");
    // At 7.0 the latest started line is the tag at 6.0, so the search must go on back to "sung".
    // Rows are numbered after filtering, which makes "next" offset 1 although a tag line lies
    // between.
    EXPECT_EQ(currentText(track.lines, 7.0), "sung");
    EXPECT_TRUE(nearbyRows(track, 1.0, 2).isEmpty());
    EXPECT_EQ(nearbyRows(track, 7.0, 2), (QList<NearbyLyricRow>{{0, "sung", ""}, {1, "next", ""}}));
}

TEST(LyricsLookup, EqualTimesTakeTheLastAndIndexTheFirstEqual)
{
    // The current line is the last one started, but its index is found by comparing values.
    // Differing texts therefore give 1, while two identical lines give 0 even though the second is
    // the current one.
    const QList<LyricLine> lines{at(20.0, "x"), at(20.0, "y")};
    EXPECT_EQ(currentText(lines, 19.95), "y");
    EXPECT_EQ(index(lines, 19.95), 1);
    const QList<LyricLine> same{at(20.0, "x"), at(20.0, "x")};
    EXPECT_EQ(index(same, 20.0), 0);
}

TEST(LyricsLookup, TranslationByDistanceThenByWalk)
{
    const LyricLine line = at(10.0, "a");
    EXPECT_EQ(translation({at(10.2, "near"), at(10.5, "far")}, line, 10.0), "near");
    // 0.4 s away is too far: the walk at the position decides.
    EXPECT_EQ(translation({at(10.4, "only")}, line, 10.0), "");
    EXPECT_EQ(translation({at(10.4, "only")}, line, 10.5), "only");
    // Equal distance: the earlier in list order wins; credit lines are not candidates.
    EXPECT_EQ(translation({at(9.9, "before"), at(10.1, "after")}, line, 0), "before");
    // The credit line is closest but is passed over, and a distance of 0.3 s still matches.
    // Position 0 lies before every entry, so the walk could not have supplied this answer.
    EXPECT_EQ(translation({at(10.0, QString::fromUtf8("作词：x")), at(10.3, "t")}, line, 0), "t");
    EXPECT_EQ(translation({}, line, 10.0), "");
    // Without a line there is no start time to measure from, so only the position decides.
    EXPECT_EQ(translation({at(1.0, "walk")}, std::nullopt, 2.0), "walk");
}

TEST(LyricsLookup, NearbyRowsWindowAndTranslations)
{
    LyricsTrack track;
    for (int i = 0; i < 10; ++i)
        track.lines.append(at(i * 10.0, QString::number(i)));
    // The entry at 20.1 is close enough to row 2 to match by distance. The one at 35.0 is near no
    // row and can only be reached by the walk, as happens for row 4 at 40 s.
    track.translations = {at(20.1, "t2"), at(35.0, "t3?")};

    QList<NearbyLyricRow> first = nearbyRows(track, 0.0, 2);
    // Nothing precedes the first line, so the window is cut to the current row and the two after
    // it, not padded to five.
    ASSERT_EQ(first.size(), 3);
    EXPECT_EQ(first[0].offset, 0);
    EXPECT_EQ(first[2].offset, 2);

    const QList<NearbyLyricRow> third = nearbyRows(track, 21.0, 2);
    ASSERT_EQ(third.size(), 5);
    EXPECT_EQ(third[0], (NearbyLyricRow{-2, "0", ""}));
    EXPECT_EQ(third[2], (NearbyLyricRow{0, "2", "t2"}));
    // Row 3's translation is looked up at the row's own start (30 s), not at the position.
    EXPECT_EQ(third[3], (NearbyLyricRow{1, "3", "t2"}));
    EXPECT_EQ(third[4], (NearbyLyricRow{2, "4", "t3?"}));
}
