/*
 * Checks how a title or artist is broken into the search terms used for lyrics services. The
 * variant lists are ordered from the exact text to ever looser forms, and the comparisons cover
 * that order as well as the content. Suffix stripping and bracket handling are also tested alone,
 * since the title variants show their combined effect.
 */
#include "Services/Lyrics/LyricsQueryNormalizer.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace LyricsQueryNormalizer;

TEST(LyricsQueryNormalizer, TitleVariantsInOrder)
{
    struct Case {
        QString title;
        QStringList variants;
    };
    // The first case shows the order: the full title, then without brackets, without the edition
    // suffix, without both, then the bracket content and the part after the dash. A form that
    // equals an earlier one is left out, so "A/B" gives three entries. Runs of blanks shrink to
    // one, and a blank title gives no variants at all.
    const Case cases[] = {
        {"Song Name (Live) - 2011 Remastered Version",
         {"Song Name (Live) - 2011 Remastered Version", "Song Name - 2011 Remastered Version", "Song Name (Live)",
          "Song Name", "Live", "2011 Remastered Version"}},
        {QString::fromUtf8("歌名（现场版）"),
         {QString::fromUtf8("歌名（现场版）"), QString::fromUtf8("歌名"), QString::fromUtf8("现场版")}},
        {"A/B", {"A/B", "A", "B"}},
        {"A / B", {"A / B", "A", "B"}},
        {"Track - Remastered 2009 - Live", {"Track - Remastered 2009 - Live", "Track", "Remastered 2009", "Live"}},
        {"Track - radio edit", {"Track - radio edit", "Track", "radio edit"}},
        {"Track  Live", {"Track Live"}},
        {"   ", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(titleVariants(c.title), c.variants) << c.title.toStdString();
}

TEST(LyricsQueryNormalizer, StripEditionSuffixesRepeatsUntilStable)
{
    // One pass removes only the last suffix: "Live at Home" goes first, which exposes "2011
    // Remaster" for the next pass.
    EXPECT_EQ(stripEditionSuffixes("Track - 2011 Remaster - Live at Home"), "Track");
    EXPECT_EQ(stripEditionSuffixes("Track - Live - 2011 Remastered"), "Track");
    // The outer blanks go but the double blank inside stays, unlike in the title variants.
    EXPECT_EQ(stripEditionSuffixes("  Two  words - Single Version "), "Two  words");
    EXPECT_EQ(stripEditionSuffixes("Track Live"), "Track Live");
}

TEST(LyricsQueryNormalizer, ParentheticalsAcrossBracketKinds)
{
    const QString title = QString::fromUtf8("A (x) [y] （z） ( )");
    EXPECT_EQ(stripParentheticals(title), "A");
    // Contents are grouped by bracket kind, not by position: both widths of round brackets come
    // first, so "y" is last although it stands second. The blank pair is removed from the title
    // but adds no content.
    EXPECT_EQ(parentheticalContents(title), (QStringList{"x", QString::fromUtf8("z"), "y"}));
}

TEST(LyricsQueryNormalizer, ArtistVariants)
{
    struct Case {
        QString artist;
        QStringList variants;
    };
    // "Withers" and "Bandwith" contain joining words inside a name and must stay whole. Duplicates
    // are found without regard to case and the first spelling is kept, so "abba" adds nothing.
    const Case cases[] = {
        {"Singer A feat. Singer B & Singer C",
         {"Singer A feat. Singer B & Singer C", "Singer A", "Singer A feat. Singer B", "Singer C"}},
        {"One FT. Two", {"One FT. Two", "One"}},
        {"Withers Band", {"Withers Band"}},
        {"Bandwith Two", {"Bandwith Two"}},
        {QString::fromUtf8("张三、李四"),
         {QString::fromUtf8("张三、李四"), QString::fromUtf8("张三"), QString::fromUtf8("李四")}},
        {"ABBA, abba", {"ABBA, abba", "ABBA"}},
        {"", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(artistVariants(c.artist), c.variants) << c.artist.toStdString();
}
