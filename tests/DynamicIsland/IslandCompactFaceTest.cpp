#include "DynamicIsland/IslandCompactFace.h"

#include <gtest/gtest.h>

namespace {

using Face = IslandCompactFace;
using Kind = IslandCompactFace::Kind;
using Leading = IslandCompactFace::Leading;

IslandCompactSlotInputs labels(std::optional<QString> left, std::optional<QString> right)
{
    IslandCompactSlotInputs in;
    in.customIconsEnabled = true;
    in.leftLabel = std::move(left);
    in.rightLabel = std::move(right);
    return in;
}

TEST(IslandCompactFace, SlotsByContentAndSettings)
{
    IslandCompactSlotInputs linked;
    linked.frontAppLink = true;
    linked.frontAppPath = QStringLiteral("/usr/share/applications/org.example.Editor.desktop");
    IslandCompactSlotInputs linkedWithLabels = labels(QStringLiteral("12:05"), QStringLiteral("80%"));
    linkedWithLabels.frontAppLink = true;
    linkedWithLabels.frontAppPath = linked.frontAppPath;
    IslandCompactSlotInputs labelsOff = labels(QStringLiteral("12:05"), QStringLiteral("80%"));
    labelsOff.customIconsEnabled = false;

    const auto app = IslandCompactContent::frontApp(QStringLiteral("Editor"), QStringLiteral("312 MB"));
    struct Case {
        const char *name;
        IslandCompactContent content;
        IslandCompactSlotInputs in;
        Face expected;
    };
    const Case cases[] = {
        {"focus timer with both labels",
         IslandCompactContent::pomodoro(QStringLiteral("12:05")),
         labels(QStringLiteral("10:30"), QStringLiteral("80%")),
         {Kind::pomodoro, QStringLiteral("12:05"), Leading::label, QStringLiteral("10:30"), QStringLiteral("80%"),
          false}},
        {"two-line label drawn on one line",
         IslandCompactContent::idle(),
         labels(QStringLiteral("↑ 1 KB/s\n↓ 2 KB/s"), std::nullopt),
         {Kind::idle, {}, Leading::label, QStringLiteral("↑ 1 KB/s ↓ 2 KB/s"), {}, false}},
        {"labels switched off", IslandCompactContent::idle(), labelsOff, {}},
        {"front app: icon, name, detail",
         app,
         linked,
         {Kind::frontApp, QStringLiteral("Editor"), Leading::appIcon, {}, QStringLiteral("312 MB"), false}},
        {"front app: left label replaces the icon, detail replaces the right label",
         app,
         linkedWithLabels,
         {Kind::frontApp, QStringLiteral("Editor"), Leading::label, QStringLiteral("12:05"), QStringLiteral("312 MB"),
          false}},
        {"front app without a path: no icon",
         app,
         [&] {
             auto in = linked;
             in.frontAppPath.clear();
             return in;
         }(),
         {Kind::frontApp, QStringLiteral("Editor"), Leading::none, {}, QStringLiteral("312 MB"), false}},
        {"notice",
         IslandCompactContent::highPriorityNotice(QStringLiteral("<b>Drink</b>")),
         {},
         {Kind::notice, QStringLiteral("<b>Drink</b>"), Leading::none, {}, {}, false}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Face::compose(c.content, c.in), c.expected) << c.name;
}

TEST(IslandCompactFace, MusicBarOnlyWhenTheModuleIsOnAPlayerIsLiveAndSomethingIsShown)
{
    IslandCompactSlotInputs in = labels(QStringLiteral("L"), QStringLiteral("R"));
    in.musicModuleEnabled = true;
    in.musicIdle = false;
    const auto music = IslandCompactContent::music(QStringLiteral("Song"));
    const Face bar = Face::compose(music, in);
    EXPECT_TRUE(bar.musicBar);
    EXPECT_EQ(bar.primary, QStringLiteral("Song"));
    EXPECT_EQ(bar.leading, Leading::none); // the bar replaces the whole row

    in.showSongTitle = false;
    in.showLyrics = false;
    const Face capsule = Face::compose(music, in);
    EXPECT_FALSE(capsule.musicBar);
    EXPECT_EQ(capsule.kind, Kind::idle);
    EXPECT_EQ(capsule.leadingText, QStringLiteral("L"));
}

} // namespace
