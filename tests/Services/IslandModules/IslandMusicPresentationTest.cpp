/*
 * Checks how a now-playing record is turned into what the music views show: a badge, text lines,
 * identity strings and the path of the player. Each test starts from the same track, built by one
 * helper, and varies only the route, the bundle id, the artist or the path. The path test works on
 * a real temporary file, because the result depends on what is on disk.
 */
#include "Services/IslandModules/IslandMusicPresentation.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Title, artist and app name are fixed so that a changed result can only come from the two
// arguments or from a field the test sets afterwards.
NowPlayingInfo record(const QString &target, std::optional<QString> bundleID)
{
    NowPlayingInfo info;
    info.title = QStringLiteral("纸船与海");
    info.artist = QStringLiteral("苏见野");
    info.sourceApp = QStringLiteral("播放器");
    info.transportTarget = target;
    info.sourceBundleID = std::move(bundleID);
    return info;
}

TEST(IslandMusicPresentation, BadgeByPlayerAndRoute)
{
    using namespace IslandMusicPresentation;
    struct Case {
        const char *target;
        std::optional<QString> bundleID;
        const char *symbol;
        QColor color;
    };
    // QColor equality compares the colour spec as well as the components, so the expected colours
    // are built as RGB from float values.
    const QColor qq = QColor::fromRgbF(0.12f, 0.72f, 0.55f);
    const QColor netEase = QColor::fromRgbF(0.9f, 0.22f, 0.25f);
    // The symbol follows the transport target and the colour follows the bundle id, independently:
    // the spotify route with a QQMusic id keeps the wave symbol but takes that player's colour.
    // Without an id the colour falls back to red.
    const Case cases[] = {
        {"mediaremote", QStringLiteral("com.tencent.QQMusicMac"), "antenna.radiowaves.left.and.right", qq},
        {"spotify", QStringLiteral("com.tencent.QQMusic"), "wave.3.right", qq},
        {"mediaremote", QStringLiteral("com.netease.163music"), "antenna.radiowaves.left.and.right", netEase},
        {"spotify", QStringLiteral("com.spotify.client"), "wave.3.right", systemGreen},
        {"music", QStringLiteral("com.apple.Music"), "music.note", systemRed},
        {"mediaremote", std::nullopt, "antenna.radiowaves.left.and.right", systemRed},
        {"Spotify", std::nullopt, "music.note", systemRed}, // exact comparison
    };
    for (const Case &c : cases) {
        const NowPlayingInfo info = record(QString::fromLatin1(c.target), c.bundleID);
        EXPECT_EQ(badgeSymbol(info), QString::fromLatin1(c.symbol)) << c.target;
        EXPECT_EQ(badgeColor(info), c.color) << c.target << " " << c.bundleID.value_or(QString()).toStdString();
    }
}

TEST(IslandMusicPresentation, TextsWithAndWithoutArtist)
{
    using namespace IslandMusicPresentation;
    NowPlayingInfo info = record(QStringLiteral("mediaremote"), QStringLiteral("org.videolan.vlc"));
    EXPECT_EQ(artistLine(info), QStringLiteral("苏见野 · 播放器"));
    EXPECT_EQ(titleToolTip(info), QStringLiteral("纸船与海 - 苏见野"));
    EXPECT_EQ(chipToolTip(info), QStringLiteral("播放器：纸船与海"));
    // The card identity includes the artist and the bar identity does not, so a change of artist
    // alone is a new track only for the card.
    EXPECT_EQ(cardTrackIdentity(info), QStringLiteral("org.videolan.vlc|纸船与海|苏见野"));
    EXPECT_EQ(barTrackIdentity(info), QStringLiteral("org.videolan.vlc|纸船与海"));
    // An empty artist must take its separator with it, leaving no dangling dot or dash.
    info.artist.clear();
    EXPECT_EQ(artistLine(info), QStringLiteral("播放器"));
    EXPECT_EQ(titleToolTip(info), QStringLiteral("纸船与海"));
}

TEST(IslandMusicPresentation, AppPathOnlyWhenItExists)
{
    QTemporaryDir dir;
    const QString entry = dir.filePath(QStringLiteral("player.desktop"));
    QFile file(entry);
    // Opening for writing creates the empty file, and without it the first path check would fail
    // for the wrong reason.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    NowPlayingInfo info = record(QStringLiteral("mediaremote"), std::nullopt);
    info.sourceBundlePath = entry;
    EXPECT_EQ(IslandMusicPresentation::existingAppPath(info), entry);
    info.sourceBundlePath = dir.filePath(QStringLiteral("gone.desktop"));
    EXPECT_EQ(IslandMusicPresentation::existingAppPath(info), QString());
}

} // namespace
