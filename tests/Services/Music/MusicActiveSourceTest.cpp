/*
 * Checks the plain rules that choose which player's record is used: whether a player may be read,
 * how scripted records join the helper's single record, and which entry of the list becomes
 * active. The records are built by hand and passed straight to the functions, so no player, event
 * loop or clock is involved. The last test covers the lookup from desktop entry names to
 * identifiers, display names and transports.
 */
#include "Services/Music/MusicActiveSource.h"
#include "Services/Music/MusicSourceAccess.h"
#include "Services/Music/PlayerIdentity.h"

#include <gtest/gtest.h>

namespace {

// The title is derived from the app name, and fields not set here, such as the artwork, keep their
// defaults. Tests that need more change the returned copy.
NowPlayingInfo player(const QString &app, bool playing, double elapsed, const std::optional<QString> &bundleID,
                      const QString &transport = QStringLiteral("mediaremote"))
{
    NowPlayingInfo info;
    info.title = app + QStringLiteral(" song");
    info.sourceApp = app;
    info.isPlaying = playing;
    info.elapsed = elapsed;
    info.sourceBundleID = bundleID;
    info.transportTarget = transport;
    return info;
}

// Reduces a list to its app names in order, so one comparison checks both membership and sorting.
QStringList apps(const QList<NowPlayingInfo> &list)
{
    QStringList names;
    for (const NowPlayingInfo &info : list)
        names.append(info.sourceApp);
    return names;
}

TEST(MusicSourceAccess, RouteDecidesBeforeIdentifierAndUnknownPlayersAreAlwaysAllowed)
{
    // The flags are positional. The second is the one that lets Spotify through, as the rows using
    // onlySpotify show.
    const MusicSourceAccess none{false, false, false, false};
    const MusicSourceAccess onlySpotify{false, true, false, false};
    struct Case {
        std::optional<QString> bundleID;
        const char *transport;
        MusicSourceAccess access;
        bool allowed;
    };
    // The third and fourth rows share identifier and flags and differ only in transport. Over
    // "music" Spotify is refused although its own flag is set, because the route is judged before
    // the identifier. A browser or a missing identifier passes even with each flag off.
    const Case cases[] = {
        {QStringLiteral("com.apple.Music"), "mediaremote", none, false},
        {QStringLiteral("com.apple.iTunes"), "mediaremote", none, false},
        {QStringLiteral("com.spotify.client"), "music", onlySpotify, false},
        {QStringLiteral("com.spotify.client"), "mediaremote", onlySpotify, true},
        {QStringLiteral("com.tencent.QQMusic"), "mediaremote", none, false},
        {QStringLiteral("com.netease.163music"), "mediaremote", none, false},
        {QStringLiteral("com.google.Chrome"), "mediaremote", none, true},
        {std::nullopt, "mediaremote", none, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.access.allows(c.bundleID, QLatin1String(c.transport)), c.allowed)
            << c.bundleID.value_or(QStringLiteral("-")).toStdString() << " " << c.transport;
}

TEST(MusicActiveSource, ScriptedRecordWinsAndOnlyBorrowsMissingArtwork)
{
    NowPlayingInfo scripted =
        player(QStringLiteral("Spotify"), true, 30, QStringLiteral("com.spotify.client"), QStringLiteral("spotify"));
    // Starts as a copy so that both records describe the same player and song. Merging must then
    // give one entry, not two.
    NowPlayingInfo helper = scripted;
    helper.transportTarget = QStringLiteral("spotify");
    // 99 against 30 shows whose position survived: the merged record must keep the scripted 30 and
    // take just the artwork.
    helper.elapsed = 99;
    helper.artworkData = QByteArray("art");
    const auto merged = MusicActiveSource::merge({scripted}, helper);
    ASSERT_EQ(merged.size(), 1);
    EXPECT_EQ(merged.first().elapsed, 30);
    EXPECT_EQ(merged.first().artworkData, QByteArray("art"));

    // With artwork of its own, the scripted record borrows nothing from the helper.
    scripted.artworkData = QByteArray("own");
    EXPECT_EQ(MusicActiveSource::merge({scripted}, helper).first().artworkData, QByteArray("own"));
}

TEST(MusicActiveSource, MergedListPutsPlayersThatPlayFirstThenOrdersByName)
{
    // By name Spotify would come before VLC, so the expected order holds only if playing outranks
    // the name.
    const auto merged = MusicActiveSource::merge(
        {player(QStringLiteral("Spotify"), false, 0, QStringLiteral("com.spotify.client"), QStringLiteral("spotify"))},
        player(QStringLiteral("VLC"), true, 0, QStringLiteral("org.videolan.vlc")));
    EXPECT_EQ(apps(merged), (QStringList{QStringLiteral("VLC"), QStringLiteral("Spotify")}));

    // Names compare ignoring case, digits by value.
    const auto paused = MusicActiveSource::merge({player(QStringLiteral("player10"), false, 0, QStringLiteral("a")),
                                                  player(QStringLiteral("Player9"), false, 0, QStringLiteral("b"))},
                                                 std::nullopt);
    // Compared character by character, "player10" would come first because 1 sorts before 9. By
    // value 9 is less than 10, so Player9 leads.
    EXPECT_EQ(apps(paused), (QStringList{QStringLiteral("Player9"), QStringLiteral("player10")}));
}

TEST(MusicActiveSource, PickPrefersPlayingThenFurthestThenFirst)
{
    // Turns an empty pick into a null string, so the empty list can be compared like the other
    // cases.
    auto pickApp = [](const QList<NowPlayingInfo> &list) {
        const auto picked = MusicActiveSource::pick(list);
        return picked ? picked->sourceApp : QString();
    };
    const auto a = QStringLiteral("a"), b = QStringLiteral("b"), c = QStringLiteral("c");
    EXPECT_EQ(pickApp({}), QString());
    EXPECT_EQ(pickApp({player(a, false, 0, a), player(b, false, 0, b), player(c, false, 0, c)}), a);
    // b and c tie at 12 seconds, and the earlier one wins. a loses although it is first, since its
    // position is 0.
    EXPECT_EQ(pickApp({player(a, false, 0, a), player(b, false, 12, b), player(c, false, 12, c)}), b);
    EXPECT_EQ(pickApp({player(a, true, 30, a), player(b, true, 30, b)}), a);
    // Playing at 3 seconds beats paused at 90: position counts just between players in the same
    // state.
    EXPECT_EQ(pickApp({player(a, false, 90, a), player(b, true, 3, b)}), b);
}

TEST(MusicActiveSource, PinnedSourceWinsWhilePresent)
{
    // VLC is playing and Firefox paused, so without a pin VLC would be picked. That makes the
    // pin's effect visible.
    const QList<NowPlayingInfo> list{
        player(QStringLiteral("VLC"), true, 5, QStringLiteral("org.videolan.vlc")),
        player(QStringLiteral("Firefox"), false, 5, QStringLiteral("org.mozilla.firefox"))};
    EXPECT_EQ(MusicActiveSource::resolveActive(list, QStringLiteral("org.mozilla.firefox"))->sourceApp,
              QStringLiteral("Firefox"));
    // A pin that matches no entry is ignored, and the choice falls back to the playing VLC.
    EXPECT_EQ(MusicActiveSource::resolveActive(list, QStringLiteral("gone"))->sourceApp, QStringLiteral("VLC"));
}

TEST(PlayerIdentity, DesktopEntriesMapOntoKnownPlayers)
{
    EXPECT_EQ(PlayerIdentity::bundleIDForDesktopEntry(QStringLiteral("spotify")), QStringLiteral("com.spotify.client"));
    // The ".desktop" suffix is removed before the lookup.
    EXPECT_EQ(PlayerIdentity::bundleIDForDesktopEntry(QStringLiteral("vlc.desktop")),
              QStringLiteral("org.videolan.vlc"));
    // An unknown entry comes back unchanged and serves as its own identifier.
    EXPECT_EQ(PlayerIdentity::bundleIDForDesktopEntry(QStringLiteral("org.gnome.Lollypop")),
              QStringLiteral("org.gnome.Lollypop"));
    // For a known identifier the built-in name wins over the name passed in.
    EXPECT_EQ(PlayerIdentity::displayName(QStringLiteral("com.apple.Music"), QStringLiteral("X")),
              QStringLiteral("音乐"));
    // With no name given, an unknown identifier is shown by its last dotted part.
    EXPECT_EQ(PlayerIdentity::displayName(QStringLiteral("org.gnome.Lollypop"), std::nullopt),
              QStringLiteral("Lollypop"));
    EXPECT_EQ(PlayerIdentity::displayName(std::nullopt, std::nullopt), QStringLiteral("正在播放"));
    EXPECT_EQ(PlayerIdentity::transportTarget(QStringLiteral("com.spotify.client")), QStringLiteral("spotify"));
    // Without an identifier the transport falls back to the general one.
    EXPECT_EQ(PlayerIdentity::transportTarget(std::nullopt), QStringLiteral("mediaremote"));
}

} // namespace
