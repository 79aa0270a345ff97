/*
 * Checks the values a now-playing record derives for display: its source id, its progress fraction
 * and its time labels. Most cases start from one small record with a title and a transport target,
 * then change only the fields under test. The numeric cases mix ordinary positions with NaN,
 * infinities and huge values, which must give a harmless 0 or "0:00". Equality and the built-in
 * demo record are covered last.
 */
#include "Models/NowPlayingInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

NowPlayingInfo record()
{
    NowPlayingInfo info;
    info.title = QStringLiteral("Song");
    info.transportTarget = QStringLiteral("mediaremote");
    return info;
}

TEST(NowPlayingInfo, SourceIDFallsBackToTheRouteWithoutABundleID)
{
    NowPlayingInfo info = record();
    EXPECT_EQ(info.sourceID(), QStringLiteral("mediaremote"));
    // Assigning a null string counts as having no bundle ID, so the route is still used.
    info.sourceBundleID = QString();
    EXPECT_EQ(info.sourceID(), QStringLiteral("mediaremote"));
    info.sourceBundleID = QStringLiteral("org.videolan.vlc");
    EXPECT_EQ(info.sourceID(), QStringLiteral("org.videolan.vlc"));
}

TEST(NowPlayingInfo, ProgressIsBoundedToZeroAndOne)
{
    struct Case {
        double duration, elapsed, expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Unusable positions and lengths count as 0: no full bar from an infinite
    // or absurd position, no progress against an infinite length.
    for (const Case &c : {Case{0, 50, 0}, Case{-1, 5, 0}, Case{100, 150, 1}, Case{100, -5, 0}, Case{100, 25, 0.25},
                          Case{100, nan, 0}, Case{100, inf, 0}, Case{100, -inf, 0}, Case{100, 1e300, 0},
                          Case{inf, 50, 0}, Case{nan, 50, 0}, Case{1e300, 50, 0}, Case{3600, 1800, 0.5}}) {
        NowPlayingInfo info = record();
        info.duration = c.duration;
        info.elapsed = c.elapsed;
        // Overshoot and nonsense part ways here: 150 of 100 is held at 1, but 1e300 of 100 gives
        // 0.
        EXPECT_DOUBLE_EQ(info.progress(), c.expected) << c.duration << " " << c.elapsed;
    }
}

TEST(NowPlayingInfo, TimeTextRoundsHalvesAwayFromZero)
{
    // Rounding comes before the split into minutes, so 59.5 becomes 60 and reads "1:00". Minutes
    // never roll over into hours: 3725 is 62 * 60 + 5, "62:05". A finite value can also be too
    // large: 36000 is shown, 1e9 is not.
    const std::pair<double, const char *> cases[] = {
        {5.4, "0:05"},
        {65.5, "1:06"},
        {3725, "62:05"},
        {59.5, "1:00"},
        {-3, "0:00"},
        {0.49, "0:00"},
        {std::numeric_limits<double>::infinity(), "0:00"},
        {std::numeric_limits<double>::quiet_NaN(), "0:00"},
        {1e9, "0:00"},
        {-1e300, "0:00"},
        {36000, "600:00"},
    };
    for (const auto &[seconds, text] : cases)
        EXPECT_EQ(NowPlayingInfo::formatTime(seconds), QString::fromLatin1(text)) << seconds;
}

TEST(NowPlayingInfo, EqualityComparesEveryFieldIncludingArtworkBytes)
{
    NowPlayingInfo a = record();
    NowPlayingInfo b = record();
    a.artworkData = QByteArray("\x89PNG-bytes");
    b.artworkData = QByteArray("\x89PNG-") + QByteArray("bytes"); // another buffer, same bytes
    EXPECT_EQ(a, b);
    b.elapsed = 1;
    EXPECT_NE(a, b);
    // NaN is unequal to itself, so two records with the same NaN position compare as different.
    a.elapsed = b.elapsed = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NE(a, b);
}

TEST(NowPlayingInfo, DemoRecordIsTheMusicPlayersDemoTrack)
{
    const NowPlayingInfo &demo = NowPlayingInfo::demo();
    EXPECT_EQ(demo.title, QStringLiteral("纸船与海"));
    EXPECT_EQ(demo.sourceID(), QStringLiteral("com.apple.Music"));
    EXPECT_EQ(demo.elapsedLabel(), QStringLiteral("0:06"));
    EXPECT_EQ(demo.durationLabel(), QStringLiteral("4:10"));
    EXPECT_FALSE(demo.artworkData.has_value());
}

} // namespace
