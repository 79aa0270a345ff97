#include "Stores/AppSettings.h"
#include "Views/Music/MusicStreamPageModel.h"
#include "Views/PageTestFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

bool shown(QQuickItem *item)
{
    return item && item->isVisible();
}

// Each switch writes its own setting, read back from the stored preferences.
TEST(MusicPage, EverySwitchWritesItsSettingAndTheStylePickerStoresTheStyle)
{
    PageFixture f(SidebarItem::music);
    AppSettings &s = f.appState->settings();
    ASSERT_NE(f.find("musicPage"), nullptr);
    s.setLyricsDanmaku(true);
    drainEvents();
    for (const char *key :
         {"musicPriority", "showSongTitle", "showLyrics", "islandMusicVisualizer", "islandArtworkBackdrop",
          "lyricsArtworkBackdrop", "lyricsShowTranslation", "lyricsPanePositionLocked", "lyricsCinemaMode",
          "accessSpotify", "accessQQMusic", "accessNetEase", "accessChrome"}) {
        SCOPED_TRACE(key);
        const bool before = s.property(key).toBool();
        QQuickItem *row = f.find(key);
        ASSERT_NE(row, nullptr);
        f.click(row, QPointF(row->width() - 18, row->height() / 2));
        EXPECT_EQ(f.preferences->storedObject(QStringLiteral("tulnar.") + key).toBool(), !before);
    }

    s.setIslandMusicVisualizer(true);
    drainEvents();
    f.click("style_radial");
    EXPECT_EQ(s.islandVisualizerStyle(), QStringLiteral("radial"));
    EXPECT_TRUE(f.find("style_radial")->property("selected").toBool());
    EXPECT_FALSE(f.find("style_mirror")->property("selected").toBool());
    s.setIslandVisualizerStyle(QStringLiteral("neon"));
    drainEvents();
    for (const char *style : {"spectrum", "mirror", "wave", "radial", "particles", "aurora"})
        EXPECT_FALSE(f.find(QStringLiteral("style_") + style)->property("selected").toBool()) << style;
}

// The access footnote names the sources that are on before the user touches a
// switch, and only sources that exist on this desktop are offered.
TEST(MusicPage, AccessFootnoteMatchesTheDefaultsOfTheSwitchesShown)
{
    PageFixture f(SidebarItem::music);
    const AppSettings &s = f.appState->settings();
    QQuickItem *footnote = f.find(QStringLiteral("accessSectionFootnote"));
    ASSERT_NE(footnote, nullptr);
    const QString note = footnote->property("text").toString();
    ASSERT_TRUE(note.contains(QStringLiteral("默认开启"))) << note.toStdString();
    const QString namedOn = note.section(QStringLiteral("默认开启"), 0, 0);
    const QString namedOff = note.section(QStringLiteral("默认开启"), 1);
    const struct {
        const char *key;
        const char *title;
    } offered[] = {
        {"accessSpotify", "Spotify"},
        {"accessQQMusic", "QQ音乐"},
        {"accessNetEase", "网易云音乐"},
        {"accessChrome", "Google Chrome"},
    };
    for (const auto &row : offered) {
        SCOPED_TRACE(row.key);
        EXPECT_TRUE(shown(f.find(row.key)));
        const bool on = s.property(row.key).toBool();
        EXPECT_EQ(namedOn.contains(QString::fromUtf8(row.title)), on) << note.toStdString();
        EXPECT_EQ(namedOff.contains(QString::fromUtf8(row.title)), !on) << note.toStdString();
    }
    for (const char *absent : {"accessAppleMusic", "accessSafari", "accessMail"})
        EXPECT_FALSE(shown(f.find(absent))) << absent;
}

TEST(MusicPage, RowsFollowTheirMasterSwitches)
{
    PageFixture f(SidebarItem::music);
    AppSettings &s = f.appState->settings();
    s.setIslandMusicVisualizer(false);
    s.setLyricsDanmaku(false);
    drainEvents();
    EXPECT_FALSE(shown(f.find("styleBlock")));
    EXPECT_TRUE(shown(f.find("islandArtworkBackdrop")));
    for (const char *key : {"lyricsArtworkBackdrop", "lyricsShowTranslation", "lyricsPanePositionLocked",
                            "lyricsCinemaMode", "resetOriginRow"})
        EXPECT_FALSE(shown(f.find(key))) << key;

    s.setIslandMusicVisualizer(true);
    s.setLyricsDanmaku(true);
    drainEvents();
    EXPECT_TRUE(shown(f.find("styleBlock")));
    EXPECT_TRUE(shown(f.find("lyricsCinemaMode")));
    EXPECT_FALSE(shown(f.find("resetOriginRow"))) << "no custom origin yet";

    s.saveLyricsPaneOrigin(120, 340);
    drainEvents();
    ASSERT_TRUE(shown(f.find("resetOriginRow")));
    f.click("resetOrigin");
    EXPECT_FALSE(s.lyricsPaneHasCustomOrigin());
    EXPECT_FALSE(shown(f.find("resetOriginRow")));
}

TEST(MusicPage, ListenModeTurnsTheDesktopLyricsOnAndOff)
{
    PageFixture f(SidebarItem::music);
    AppSettings &s = f.appState->settings();
    s.setModule(IslandModuleID::musicStream, true); // already on: the button still sets all four
    s.setShowLyrics(false);
    s.setLyricsShowTranslation(false);
    drainEvents();
    QQuickItem *status = f.find("listenModeStatus");
    EXPECT_EQ(status->property("text").toString(), QStringLiteral("一键开启dodu、岛内歌词与桌面 KTV 跟唱"));
    EXPECT_FALSE(shown(f.find("listenModeOff")));
    f.click("listenModeOn");
    EXPECT_TRUE(s.isModuleOn(IslandModuleID::musicStream));
    EXPECT_TRUE(s.showLyrics());
    EXPECT_TRUE(s.lyricsDanmaku());
    EXPECT_TRUE(s.lyricsShowTranslation());
    EXPECT_TRUE(s.ktvLyricsNudgeShown());
    EXPECT_EQ(status->property("text").toString(), QStringLiteral("已开启：dodu + 岛内歌词 + KTV 桌面歌词"));

    // Island lyrics off elsewhere: the page offers the button again.
    s.setShowLyrics(false);
    drainEvents();
    EXPECT_TRUE(shown(f.find("listenModeOn")));
    s.setShowLyrics(true);
    s.setLyricsCinemaMode(true);
    drainEvents();
    f.click("listenModeOff");
    EXPECT_FALSE(s.lyricsDanmaku());
    EXPECT_FALSE(s.lyricsCinemaMode());
    EXPECT_TRUE(s.showLyrics()) << "the island lyrics stay on";
    EXPECT_TRUE(s.isModuleOn(IslandModuleID::musicStream));
}

TEST(MusicPage, IntroVideoIsShownOnlyWhenItsFileExists)
{
    {
        PageFixture f(SidebarItem::music);
        EXPECT_FALSE(shown(f.find("introVideo"))) << "no video file in the test's data folders";
    }
    QTemporaryDir first, second;
    ASSERT_TRUE(QDir(second.path()).mkpath("corvane"));
    QFile video(second.path() + "/corvane/video_dodu.mp4");
    ASSERT_TRUE(video.open(QIODevice::WriteOnly));
    video.write("not played here");
    video.close();
    EXPECT_EQ(MusicStreamPageModel::findIntroVideo({first.path(), second.path()}),
              QUrl::fromLocalFile(second.path() + "/corvane/video_dodu.mp4"));
    EXPECT_TRUE(MusicStreamPageModel::findIntroVideo({first.path()}).isEmpty());
}

} // namespace
