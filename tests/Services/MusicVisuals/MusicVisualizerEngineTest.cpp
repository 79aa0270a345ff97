/*
 * Checks the visualizer's figures, which are computed from position, duration, track key and band
 * count instead of from sound. The key and duration give a tempo, and bands turns tempo and
 * position into levels and summary values. Equal arguments give equal frames, so exact reference
 * numbers can be compared. The last case covers how a stored style name is resolved.
 */
#include "Services/MusicVisuals/MusicVisualizerEngine.h"
#include "Services/MusicVisuals/IslandVisualizerStyle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(MusicVisualizerEngine, TempoFollowsKeyHashAndDuration)
{
    // The cases fit a base of 92 plus the hash remainder, then (210 - duration) / 18 held between
    // -6 and 8, and the sum held between 88 and 140. For "abc" at 180 s that adds 30 / 18 to 121.
    // For "k17" at 66 s, 138 + 8 is cut to 140. Zero, negative and NaN durations add nothing.
    struct Case {
        const char *key;
        double duration;
        double bpm;
    };
    // "k18" hashes to remainder 0 and "k17" to 46: the floor and the cap.
    const Case cases[] = {
        {"", 0, 115},     {"", 210, 115},    {"", 400, 109},   {"", 30, 123},
        {"", -5, 115},    {"", nan, 115},    {"abc", 0, 121},  {"abc", 180, 121 + 30.0 / 18},
        {"k18", 318, 88}, {"k18", 1000, 88}, {"k17", 66, 140}, {"k17", 0, 138},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(MusicVisualizerEngine::bpm(QString::fromUtf8(c.key), c.duration), c.bpm, 1e-9)
            << c.key << " @" << c.duration;
    // Non-ASCII keys hash their UTF-8 bytes.
    EXPECT_EQ(MusicVisualizerEngine::bpm(QStringLiteral("纸船与海|苏见野"), 0), 92 + 25);
}

TEST(MusicVisualizerEngine, BandsReproduceReferenceValues)
{
    // Position 0 with an empty key is the simplest live frame: tempo 115 and one band.
    const MusicVisualizerBands one = MusicVisualizerEngine::bands(0, 0, true, QString(), 1);
    EXPECT_DOUBLE_EQ(one.bass, 1);
    EXPECT_NEAR(one.mid, 0.43007, 1e-5);
    EXPECT_NEAR(one.treble, 0.65192, 1e-5);
    EXPECT_NEAR(one.energy, 0.83253, 1e-5);
    EXPECT_NEAR(one.beatPulse, 0.85004, 1e-5);
    ASSERT_EQ(one.levels.size(), 1);
    EXPECT_NEAR(one.levels[0], 0.81686, 1e-5);
    EXPECT_EQ(one.bpm, 115);

    const MusicVisualizerBands five = MusicVisualizerEngine::bands(0.25, 0, true, QString(), 5);
    const double expected[] = {0.090001, 0.388118, 0.662534, 0.280493, 0.068348};
    ASSERT_EQ(five.levels.size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(five.levels[i], expected[i], 1e-6) << i;

    // A negative or unknown position is the start of the track.
    EXPECT_EQ(MusicVisualizerEngine::bands(-12, 0, true, QString(), 1), one);
    EXPECT_EQ(MusicVisualizerEngine::bands(nan, 0, true, QString(), 1), one);
}

TEST(MusicVisualizerEngine, BandCountAndPositions)
{
    // A count below one is raised to one, so levels is never empty.
    for (int count : {0, 1, -3}) {
        const auto b = MusicVisualizerEngine::bands(0, 0, true, QString(), count);
        ASSERT_EQ(b.levels.size(), 1) << count;
        EXPECT_NEAR(b.levels[0], 0.81686, 1e-5) << count; // computed at u = 0.5
    }
    // Two bands sit at both ends, where the arch is 0: the same as the ends of five.
    const auto two = MusicVisualizerEngine::bands(0.25, 0, true, QString(), 2);
    ASSERT_EQ(two.levels.size(), 2);
    EXPECT_NEAR(two.levels[0], 0.090001, 1e-6);
}

TEST(MusicVisualizerEngine, PausedRestsWhateverTheInput)
{
    for (const char *key : {"", "abc", "纸船与海|苏见野"}) {
        for (int count : {1, 7, 32}) {
            // While paused the position has no influence and each value is a fixed resting figure.
            // The tempo is still computed from key and duration.
            const auto b = MusicVisualizerEngine::bands(37.3, 180, false, QString::fromUtf8(key), count);
            EXPECT_EQ(b.levels, QList<double>(std::max(count, 1), 0.06));
            EXPECT_EQ(b.bass, 0.08);
            EXPECT_EQ(b.mid, 0.06);
            EXPECT_EQ(b.treble, 0.05);
            EXPECT_EQ(b.energy, 0.05);
            EXPECT_EQ(b.beatPulse, 0);
            EXPECT_EQ(b.bpm, MusicVisualizerEngine::bpm(QString::fromUtf8(key), 180));
        }
    }
}

TEST(MusicVisualizerEngine, LevelsStayInRangeOverATrack)
{
    // The step of 0.037 s is meant to land on many different points of the beat, about 810 frames
    // in 30 s.
    for (double t = 0; t < 30; t += 0.037) {
        const auto b = MusicVisualizerEngine::bands(t, 200, true, QStringLiteral("x"), 32);
        // The floor of 0.06 is the same level a paused band rests at.
        for (double level : b.levels)
            ASSERT_TRUE(level >= 0.06 && level <= 1) << t;
        for (double v : {b.bass, b.mid, b.treble, b.energy, b.beatPulse})
            ASSERT_TRUE(v <= 1) << t;
    }
}

TEST(MusicVisualizerEngine, DemonstrationLevel)
{
    // The single-level functions take no key or duration; they must match this exact frame of a
    // 200 s track keyed "legacy".
    const auto demo = MusicVisualizerEngine::bands(3.5, 200, true, QStringLiteral("legacy"), 5);
    EXPECT_EQ(MusicVisualizerLevels::level(2, 5, 3.5), demo.levels[2]);
    EXPECT_EQ(MusicVisualizerEngine::legacyLevel(2, 5, 3.5), demo.levels[2]);
    // An index outside the bands, at either end, gives the resting level instead of reading past
    // the list.
    EXPECT_EQ(MusicVisualizerLevels::level(5, 5, 0), 0.06);
    EXPECT_EQ(MusicVisualizerLevels::level(-1, 5, 0), 0.06);
}

TEST(IslandVisualizerStyle, ResolvesExactRawValuesElseMirror)
{
    using S = IslandVisualizerStyle;
    EXPECT_EQ(IslandVisualizerStyles::resolved(std::nullopt), S::mirror);
    EXPECT_EQ(IslandVisualizerStyles::resolved(QString()), S::mirror);
    // Matching is exact: a capital letter or a leading space already falls back to mirror.
    EXPECT_EQ(IslandVisualizerStyles::resolved(QStringLiteral("Mirror")), S::mirror);
    EXPECT_EQ(IslandVisualizerStyles::resolved(QStringLiteral(" radial")), S::mirror);
    EXPECT_EQ(IslandVisualizerStyles::resolved(QStringLiteral("particles")), S::particles);
    // The order of the list is compared as well, so reordering the styles fails here.
    EXPECT_EQ(allCases<S>(), (QList<S>{S::spectrum, S::mirror, S::wave, S::radial, S::particles, S::aurora}));
    EXPECT_EQ(IslandVisualizerStyles::title(S::aurora), QStringLiteral("氛围光晕"));
}

} // namespace
