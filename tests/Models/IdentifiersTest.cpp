/*
 * Pins the texts, order and lookups of the enums behind the sidebar, the island and its compact
 * icons, then the equality of compact contents and notices. One template compares an enum's full
 * case list with a space-separated list of raw values and reads each value back. Further tests
 * cover texts that must not match and the titles, symbols and routes derived from the cases.
 */
#include "Models/CompactIconKind.h"
#include "Models/IslandCompactContent.h"
#include "Models/IslandExpand.h"
#include "Models/IslandModuleID.h"
#include "Models/IslandPanelMode.h"
#include "Models/PendingIslandNotice.h"
#include "Models/SidebarItem.h"

#include <gtest/gtest.h>

namespace {

// Position matters as well as spelling: adding, removing or moving a case means changing the
// expected list too. The size check comes first because the loop indexes both lists; when it
// fails, it leaves this helper only, and the calling test goes on with its next enum.
template <typename E> void expectRawValuesRoundTripInOrder(const QStringList &expected)
{
    const QList<E> cases = allCases<E>();
    ASSERT_EQ(cases.size(), expected.size());
    for (qsizetype i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(rawValue(cases[i]), expected[i]);
        EXPECT_EQ(fromRawValue<E>(expected[i]), cases[i]);
    }
}

TEST(Identifiers, AllCasesInDeclarationOrderRoundTrip)
{
    expectRawValuesRoundTripInOrder<SidebarItem>(
        QString::fromLatin1("home music todo launcher shortcuts pomodoro notifications settings about").split(u' '));
    expectRawValuesRoundTripInOrder<IslandModuleID>(
        QString::fromLatin1("musicStream calendarWeather systemMonitor appLauncher shortcuts todos quickNote mirror "
                            "pomodoro photos fileStaging aiChat")
            .split(u' '));
    expectRawValuesRoundTripInOrder<IslandPanelMode>(QString::fromLatin1("home launchpad files ai").split(u' '));
    // The island's expand choices: raw values are the stored setting texts.
    expectRawValuesRoundTripInOrder<IslandExpand::Speed>(QString::fromLatin1("slow medium fast").split(u' '));
    expectRawValuesRoundTripInOrder<IslandExpand::Bounce>(QString::fromLatin1("light normal bouncy").split(u' '));
    expectRawValuesRoundTripInOrder<IslandExpand::Mode>(QString::fromLatin1("click hover").split(u' '));
    expectRawValuesRoundTripInOrder<CompactIconKind>(
        QString::fromLatin1("network lunar calendarWeek calendarDay weekday clock dayProgress weekProgress "
                            "monthProgress quarterProgress yearProgress battery cpu memory disk weather tempRange "
                            "humidity windSpeed windDirection")
            .split(u' '));
}

TEST(Identifiers, NearMissesGiveNoValue)
{
    // Matching is exact: a capital letter, a trailing space or an empty text gives no value rather
    // than a nearby case.
    for (const QString &raw : {QStringLiteral("Home"), QString(), QStringLiteral("home "), QStringLiteral("HOME")})
        EXPECT_FALSE(fromRawValue<SidebarItem>(raw)) << raw.toStdString();
    EXPECT_FALSE(fromRawValue<IslandModuleID>(QStringLiteral("fileStaging ")));
    EXPECT_FALSE(fromRawValue<CompactIconKind>(QStringLiteral("Clock")));
}

TEST(Identifiers, FactsTheViewsRead)
{
    EXPECT_EQ(systemImage(SidebarItem::about), QStringLiteral("sun.max.fill"));
    EXPECT_EQ(systemImage(SidebarItem::launcher), QStringLiteral("square.grid.3x3.fill"));
    EXPECT_EQ(title(SidebarItem::todo), QStringLiteral("待办事项"));
    // Two kinds share one title, so a title cannot serve to tell kinds apart; the raw value does
    // that.
    EXPECT_EQ(title(CompactIconKind::calendarWeek), title(CompactIconKind::calendarDay));
    EXPECT_EQ(title(CompactIconKind::windSpeed), QStringLiteral("风速风向"));
    EXPECT_EQ(title(CompactIconKind::windDirection), QStringLiteral("风向"));
    EXPECT_EQ(expandedSize(IslandPanelMode::launchpad), QSizeF(980, 520));

    // Runs over all modules, so a new one is checked as having no panel until it is added to the
    // condition here. A module that opens a panel must not have a settings page as well.
    for (IslandModuleID id : allCases<IslandModuleID>()) {
        const bool hasPanel = id == IslandModuleID::fileStaging || id == IslandModuleID::aiChat;
        EXPECT_EQ(islandPanel(id).has_value(), hasPanel) << rawValue(id).toStdString();
        if (hasPanel) {
            EXPECT_FALSE(settingsRoute(id)) << rawValue(id).toStdString();
        }
    }
    EXPECT_EQ(islandPanel(IslandModuleID::aiChat), IslandPanelMode::ai);
    EXPECT_EQ(settingsRoute(IslandModuleID::musicStream), SidebarItem::music);
    // These modules lead nowhere: neither a settings page nor a panel. The combined condition
    // fails if either one appears.
    for (IslandModuleID id : {IslandModuleID::photos, IslandModuleID::mirror, IslandModuleID::quickNote,
                              IslandModuleID::systemMonitor, IslandModuleID::calendarWeather})
        EXPECT_FALSE(settingsRoute(id) || islandPanel(id)) << rawValue(id).toStdString();
}

TEST(CompactContentAndNotices, Equality)
{
    EXPECT_NE(IslandCompactContent::frontApp(QStringLiteral("A"), QStringLiteral("x")),
              IslandCompactContent::frontApp(QStringLiteral("A"), QStringLiteral("y")));
    // The kind of content counts, not only its text: a notice with an empty text is still not
    // idle, and music and pomodoro differ even with the same text.
    EXPECT_NE(IslandCompactContent::highPriorityNotice(QString()), IslandCompactContent::idle());
    EXPECT_EQ(IslandCompactContent::idle(), IslandCompactContent());
    EXPECT_NE(IslandCompactContent::music(QStringLiteral("t")), IslandCompactContent::pomodoro(QStringLiteral("t")));

    // The priorities must compare in rising order, and the numeric lookup ends at high: 2 gives
    // high, 3 gives no value.
    EXPECT_LT(NotificationPriority::low, NotificationPriority::normal);
    EXPECT_LT(NotificationPriority::normal, NotificationPriority::high);
    EXPECT_EQ(notificationPriorityFromRawValue(2), NotificationPriority::high);
    EXPECT_FALSE(notificationPriorityFromRawValue(3));

    // A fixed time keeps the comparison independent of the clock. Moving only the creation time by
    // one second must make the notices differ, although id, text and priority still match.
    const QDateTime t = QDateTime::fromSecsSinceEpoch(1000);
    PendingIslandNotice a{QStringLiteral("id"), QStringLiteral("t"), NotificationPriority::normal, t};
    PendingIslandNotice b = a;
    EXPECT_EQ(a, b);
    b.createdAt = t.addSecs(1);
    EXPECT_NE(a, b);
}

} // namespace
