#include "Stores/NotificationCoordinator.h"
#include "support/ManualClock.h"
#include "support/ScopedTimeZone.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using P = NotificationPriority;

QDateTime at(int h, int m, int s = 0, int day = 9)
{
    return QDateTime(QDate(2026, 3, day), QTime(h, m, s), QTimeZone::utc());
}

QStringList ids(const NotificationCoordinator &c)
{
    QStringList out;
    for (const PendingIslandNotice &n : c.pendingNotices())
        out.append(n.id);
    return out;
}

class NotificationCoordinatorTest : public ::testing::Test {
protected:
    ScopedTimeZone zone{"UTC0"};
    ManualClock clock{at(9, 0)};
    NotificationCoordinator coordinator{clock};
};

TEST_F(NotificationCoordinatorTest, EnqueueReplacesByIdAndMovesToTheEnd)
{
    coordinator.enqueue("A", "a1", P::normal, at(9, 0));
    coordinator.enqueue("B", "b", P::normal, at(9, 1));
    coordinator.enqueue("A", "a2", P::high, at(9, 2));
    EXPECT_EQ(ids(coordinator), (QStringList{"B", "A"}));
    EXPECT_EQ(coordinator.pendingNotices()[1], (PendingIslandNotice{"A", "a2", P::high, at(9, 2)}));

    coordinator.dismiss("nothing-queued");
    EXPECT_EQ(ids(coordinator), (QStringList{"B", "A"}));
    coordinator.dismiss("B");
    EXPECT_EQ(ids(coordinator), (QStringList{"A"}));
    EXPECT_EQ(coordinator.pendingNoticeList()[0].toMap().value("priority"), 2);
}

TEST_F(NotificationCoordinatorTest, HighestPending)
{
    EXPECT_FALSE(coordinator.highestPending());
    coordinator.enqueue("low", "l", P::low, at(9, 5));
    EXPECT_EQ(coordinator.highestPending()->id, QStringLiteral("low"));

    coordinator.enqueue("later", "x", P::normal, at(9, 3));
    coordinator.enqueue("earlier", "y", P::normal, at(9, 1));
    EXPECT_EQ(coordinator.highestPending()->id, QStringLiteral("later")); // newer wins, not the last queued
    coordinator.enqueue("same-time", "z", P::normal, at(9, 3));
    EXPECT_EQ(coordinator.highestPending()->id, QStringLiteral("later")); // a tie goes to the front

    coordinator.enqueue("high", "h", P::high, at(8, 0));
    coordinator.enqueue("newer-normal", "n", P::normal, at(9, 30));
    EXPECT_EQ(coordinator.highestPending()->id, QStringLiteral("high"));
}

TEST_F(NotificationCoordinatorTest, SweepRemovesOnlyOldShortLivedNotices)
{
    coordinator.enqueue("weather-preview", "w", P::high, at(9, 0));
    coordinator.enqueue("settings-test", "s", P::normal, at(9, 0, 5));
    coordinator.enqueue("battery", "b", P::high, at(1, 0));
    coordinator.expireEphemeralNotices(at(9, 0, 10));
    EXPECT_EQ(ids(coordinator), (QStringList{"weather-preview", "settings-test", "battery"})); // 10 s exactly survives
    coordinator.expireEphemeralNotices(at(9, 0, 10).addMSecs(500));
    EXPECT_EQ(ids(coordinator), (QStringList{"settings-test", "battery"}));
    coordinator.expireEphemeralNotices(at(23, 0));
    EXPECT_EQ(ids(coordinator), (QStringList{"battery"}));
}

TEST_F(NotificationCoordinatorTest, AutoDismissFollowsTheLatestSchedule)
{
    coordinator.enqueueEphemeral("settings-test", "t", P::normal);
    EXPECT_EQ(coordinator.pendingNotices()[0].createdAt, clock.now());
    clock.advanceSeconds(5);
    coordinator.enqueueEphemeral("settings-test", "t", P::normal); // replaces the first schedule
    clock.advanceSeconds(6);
    EXPECT_EQ(ids(coordinator), QStringList{"settings-test"});
    clock.advanceSeconds(4);
    EXPECT_TRUE(coordinator.pendingNotices().isEmpty());

    // A plain enqueue keeps the pending dismissal, which then removes the new notice.
    coordinator.enqueueEphemeral("weather-preview", "w", P::high);
    clock.advanceSeconds(5);
    coordinator.enqueue("weather-preview", "w2", P::high, clock.now());
    clock.advanceSeconds(5);
    EXPECT_TRUE(coordinator.pendingNotices().isEmpty());

    // dismiss cancels it.
    coordinator.enqueueEphemeral("weather-preview", "w", P::high);
    coordinator.dismiss("weather-preview");
    coordinator.enqueue("weather-preview", "kept", P::high, clock.now());
    clock.advanceSeconds(20);
    EXPECT_EQ(ids(coordinator), QStringList{"weather-preview"});

    // A pending dismissal does nothing once its coordinator is gone.
    auto shortLived = std::make_unique<NotificationCoordinator>(clock);
    shortLived->enqueueEphemeral("settings-test", "t", P::normal);
    shortLived.reset();
    clock.advanceSeconds(11);
}

TEST_F(NotificationCoordinatorTest, WaterReminderWindowSpacingAndGoal)
{
    CareReminderSettings s; // defaults: water on, 09-22, every 60 min, goal 8
    coordinator.tick(at(8, 59, 59), s, 0);
    EXPECT_TRUE(coordinator.pendingNotices().isEmpty());
    coordinator.tick(at(9, 0), s, 0);
    ASSERT_EQ(ids(coordinator), QStringList{"water"});
    EXPECT_EQ(coordinator.pendingNotices()[0], (PendingIslandNotice{"water", "该喝水了 💧", P::normal, at(9, 0)}));
    coordinator.tick(at(9, 59, 59), s, 0);
    EXPECT_EQ(coordinator.pendingNotices()[0].createdAt, at(9, 0));
    coordinator.tick(at(10, 0), s, 0);
    EXPECT_EQ(coordinator.pendingNotices()[0].createdAt, at(10, 0));

    s.waterTodayCount = 8;
    coordinator.tick(at(10, 30), s, 0);
    EXPECT_TRUE(coordinator.pendingNotices().isEmpty()); // goal reached: the reminder leaves
    coordinator.tick(at(12, 0), s, 0);
    EXPECT_TRUE(coordinator.pendingNotices().isEmpty());
    s.waterTodayCount = 3;
    coordinator.tick(at(21, 59, 59), s, 0);
    EXPECT_EQ(ids(coordinator), QStringList{"water"});
    coordinator.tick(at(22, 0), s, 0);
    EXPECT_TRUE(coordinator.pendingNotices().isEmpty()); // window closed: it leaves too

    NotificationCoordinator other(clock);
    s.waterIntervalMinutes = 0; // one-minute spacing
    other.tick(at(12, 0), s, 0);
    other.tick(at(12, 1), s, 0);
    EXPECT_EQ(other.pendingNotices()[0].createdAt, at(12, 1));

    NotificationCoordinator wrapped(clock);
    s.waterStartHour = 22;
    s.waterEndHour = 6;
    for (int h : {23, 0, 3, 22})
        wrapped.tick(at(h, 0), s, 0);
    EXPECT_TRUE(wrapped.pendingNotices().isEmpty());
}

TEST_F(NotificationCoordinatorTest, WaterCountStartsAgainOnANewDay)
{
    QSignalSpy outdated(&coordinator, &NotificationCoordinator::waterCountOutdated);
    CareReminderSettings s;
    s.waterTodayCount = 8; // goal met
    coordinator.tick(at(10, 0), s, 0);
    coordinator.tick(at(23, 59, 59), s, 0);
    EXPECT_TRUE(coordinator.pendingNotices().isEmpty());
    EXPECT_TRUE(outdated.isEmpty());

    coordinator.tick(at(10, 0, 0, 10), s, 0); // the next morning, before the owner has reset the count
    EXPECT_EQ(ids(coordinator), QStringList{"water"});
    ASSERT_EQ(outdated.size(), 1);
    EXPECT_EQ(outdated[0].at(0).toString(), QStringLiteral("2026-03-10"));
    coordinator.tick(at(11, 0, 0, 10), s, 0);
    EXPECT_EQ(outdated.size(), 1); // once per day change

    // After a restart, a stamped count of an earlier day is noticed at the first tick.
    NotificationCoordinator restarted(clock);
    QSignalSpy stale(&restarted, &NotificationCoordinator::waterCountOutdated);
    s.waterTodayCountDay = QStringLiteral("2026-03-09");
    restarted.tick(at(10, 0, 0, 10), s, 0);
    EXPECT_EQ(ids(restarted), QStringList{"water"});
    EXPECT_EQ(stale.size(), 1);
    NotificationCoordinator sameDay(clock);
    QSignalSpy fresh(&sameDay, &NotificationCoordinator::waterCountOutdated);
    sameDay.tick(at(10, 0), s, 0);
    EXPECT_TRUE(sameDay.pendingNotices().isEmpty() && fresh.isEmpty());
}

TEST_F(NotificationCoordinatorTest, SitReminderAfterActivityWithoutABreak)
{
    CareReminderSettings s;
    s.waterReminder = false;
    s.sitReminder = true;
    s.sitIntervalMinutes = 5; // counts as 15
    // Working without a pause: a reminder after 15 minutes, and again 15 minutes later.
    QList<QDateTime> reminders;
    for (int half = 0; half <= 2 * 40; ++half) {
        const QDateTime now = at(9, 0).addSecs(30 * half);
        coordinator.tick(now, s, half % 4 == 0 ? 2 : 0); // short reading pauses are no break
        if (!coordinator.pendingNotices().isEmpty() && !reminders.contains(coordinator.pendingNotices()[0].createdAt))
            reminders.append(coordinator.pendingNotices()[0].createdAt);
    }
    EXPECT_EQ(reminders, (QList<QDateTime>{at(9, 15), at(9, 30)}));

    // A break of a few idle minutes starts the count again.
    NotificationCoordinator rested(clock);
    rested.tick(at(9, 0), s, 0);
    rested.tick(at(9, 10), s, 0);
    rested.tick(at(9, 12), s, NotificationCoordinator::kSitBreakMinutes);
    rested.tick(at(9, 13), s, 0);
    rested.tick(at(9, 27), s, 0);
    EXPECT_TRUE(rested.pendingNotices().isEmpty());
    rested.tick(at(9, 28), s, 0);
    EXPECT_EQ(ids(rested), QStringList{"sit"});

    // Someone who is away is never told to get up.
    NotificationCoordinator away(clock);
    for (int minute = 0; minute <= 120; ++minute)
        away.tick(at(9, 0).addSecs(60 * minute), s, minute);
    EXPECT_TRUE(away.pendingNotices().isEmpty());
}

TEST_F(NotificationCoordinatorTest, SleepReminderOncePerDayInItsWindow)
{
    CareReminderSettings s;
    s.waterReminder = false;
    s.sleepReminder = true;
    coordinator.tick(at(22, 29, 59), s, 0);
    coordinator.tick(at(22, 35), s, 0);
    EXPECT_TRUE(coordinator.pendingNotices().isEmpty());
    coordinator.tick(at(22, 34, 59), s, 0);
    EXPECT_EQ(coordinator.pendingNotices().value(0),
              (PendingIslandNotice{"sleep", "准备入睡 🌙", P::normal, at(22, 34, 59)}));
    coordinator.dismiss("sleep");
    coordinator.tick(at(22, 34, 59).addSecs(1), s, 0);
    coordinator.tick(at(22, 31), s, 0);
    EXPECT_TRUE(coordinator.pendingNotices().isEmpty());
    coordinator.tick(at(22, 30, 0, 10), s, 0);
    EXPECT_EQ(ids(coordinator), QStringList{"sleep"});

    NotificationCoordinator late(clock);
    s.sleepMinute = 57; // the window stays inside the hour
    late.tick(at(22, 59, 30), s, 0);
    EXPECT_EQ(ids(late), QStringList{"sleep"});
    late.tick(at(23, 0, 30), s, 0);
    EXPECT_TRUE(late.pendingNotices().isEmpty()); // and the reminder leaves with it
}

// Every care reminder leaves the pill once its reason has ended, driven by the
// 30-second ticks of one evening: nothing stays up overnight.
TEST_F(NotificationCoordinatorTest, CareRemindersLeaveWhenTheirReasonEnds)
{
    CareReminderSettings s;
    s.sitReminder = s.sleepReminder = true;
    s.sitIntervalMinutes = 15;
    QSignalSpy changes(&coordinator, &NotificationCoordinator::pendingNoticesChanged);
    QMap<QString, QDateTime> seen, gone;
    for (QDateTime now = at(21, 30); now <= at(23, 59, 30); now = now.addSecs(30)) {
        // The user works until 22:20, then leaves the desk.
        const qint64 idle = now < at(22, 20) ? 0 : at(22, 20).secsTo(now) / 60;
        coordinator.tick(now, s, idle);
        for (const QString &id : QStringList{"water", "sit", "sleep"}) {
            const bool queued = ids(coordinator).contains(id);
            if (queued && !seen.contains(id))
                seen.insert(id, now);
            if (!queued && seen.contains(id) && !gone.contains(id))
                gone.insert(id, now);
        }
    }
    EXPECT_EQ(seen.value("water"), at(21, 30));
    EXPECT_EQ(gone.value("water"), at(22, 0)); // the water window has closed
    EXPECT_EQ(seen.value("sit"), at(21, 45));
    EXPECT_EQ(gone.value("sit"), at(22, 25)); // five idle minutes are the break
    EXPECT_EQ(seen.value("sleep"), at(22, 30));
    EXPECT_EQ(gone.value("sleep"), at(22, 35)); // its window has ended
    EXPECT_TRUE(coordinator.pendingNotices().isEmpty());
    // A quiet tick publishes nothing: the island is not asked to lay out again.
    const qsizetype published = changes.size();
    coordinator.tick(at(23, 59, 45), s, 200);
    EXPECT_EQ(changes.size(), published);

    // Switching a reminder off takes its notice away at the next tick.
    NotificationCoordinator switched(clock);
    switched.tick(at(10, 0), s, 0);
    ASSERT_EQ(ids(switched), QStringList{"water"});
    s.waterReminder = s.sitReminder = s.sleepReminder = false;
    switched.tick(at(10, 0, 30), s, 0);
    EXPECT_TRUE(switched.pendingNotices().isEmpty());
}

// One-time reports leave after their lifetime; AI notices, which never share an
// id, cannot grow the queue without bound.
TEST_F(NotificationCoordinatorTest, ReportsLeaveOnTheirOwnAndTheQueueIsBounded)
{
    coordinator.enqueueEphemeral("network", "网络已恢复", P::normal, NoticeLifetime::networkRestored, clock.now());
    clock.advanceSeconds(NoticeLifetime::networkRestored - 1);
    EXPECT_EQ(ids(coordinator), QStringList{"network"});
    // The network drops again before the report has left: that notice stays.
    coordinator.enqueueLasting("network", "网络已断开", P::normal, clock.now());
    clock.advanceSeconds(3600);
    EXPECT_EQ(ids(coordinator), QStringList{"network"});
    coordinator.dismiss("network");

    coordinator.enqueue("water", "该喝水了 💧", P::normal, clock.now());
    for (int i = 0; i < 40; ++i)
        coordinator.enqueue(QStringLiteral("ai-draft-%1").arg(i), "草稿", P::normal, clock.now());
    ASSERT_EQ(coordinator.pendingNotices().size(), NotificationCoordinator::kMaxPending);
    EXPECT_EQ(ids(coordinator).first(), "water"); // the oldest AI notices went first
    EXPECT_EQ(ids(coordinator).last(), "ai-draft-39");
    EXPECT_EQ(ids(coordinator)[1], QStringLiteral("ai-draft-%1").arg(40 - NotificationCoordinator::kMaxPending + 1));
}

TEST_F(NotificationCoordinatorTest, MasterSwitchRunsAllThree)
{
    CareReminderSettings s;
    s.dailyCareEnabled = true;
    s.waterReminder = false;
    s.waterEndHour = 23;
    s.sitIntervalMinutes = 15;
    for (int minute = 15; minute <= 31; ++minute)
        coordinator.tick(at(22, minute), s, 0);
    EXPECT_EQ(ids(coordinator), (QStringList{"water", "sit", "sleep"})); // sit and sleep both at 22:30

    NotificationCoordinator off(clock);
    s.dailyCareEnabled = false;
    off.tick(at(22, 31), s, 0);
    EXPECT_TRUE(off.pendingNotices().isEmpty());
}

TEST(CompactContentRule, PicksByPrecedence)
{
    const PendingIslandNotice high{"weather-auto", "暴雨", P::high, {}};
    const PendingIslandNotice normal{"water", "该喝水了 💧", P::normal, {}};
    const PendingIslandNotice low{"x", "low", P::low, {}};
    const auto frontApp = [](CompactContentInputs in) {
        in.frontAppLinkEnabled = true;
        in.frontAppName = QStringLiteral("Files");
        in.frontAppInfoMode = QStringLiteral("name");
        return in;
    };
    const auto music = [](CompactContentInputs in) {
        in.musicEnabled = true;
        in.musicTitle = QStringLiteral("Song");
        return in;
    };
    CompactContentInputs running;
    running.pomodoroRunning = true;
    running.pomodoroTime = QStringLiteral("12:34");
    running.highPriorityNotice = high;
    CompactContentInputs withHigh;
    withHigh.highPriorityNotice = high;
    CompactContentInputs withNormal;
    withNormal.highPriorityNotice = normal;
    CompactContentInputs withLow;
    withLow.highPriorityNotice = low;
    CompactContentInputs musicFirst = frontApp(music({}));
    musicFirst.musicPriority = true;
    CompactContentInputs memory = frontApp({});
    memory.frontAppInfoMode = QStringLiteral("memory");
    memory.frontAppMemoryMB = 812.6;
    CompactContentInputs memoryTie = memory;
    memoryTie.frontAppMemoryMB = 812.5; // C's "%.0f": ties go to the even neighbour
    CompactContentInputs namelessApp = music(withNormal);
    namelessApp.frontAppLinkEnabled = true;
    CompactContentInputs emptyTitle = music({});
    emptyTitle.musicTitle = QString();

    const struct {
        const char *why;
        CompactContentInputs in;
        IslandCompactContent expected;
    } cases[] = {
        {"running timer beats a high notice", running, IslandCompactContent::pomodoro("12:34")},
        {"high notice", withHigh, IslandCompactContent::highPriorityNotice("暴雨")},
        {"music first over a settled app", musicFirst, IslandCompactContent::music("Song")},
        {"settled app over music", frontApp(music({})), IslandCompactContent::frontApp("Files", "Files")},
        {"memory detail", memory, IslandCompactContent::frontApp("Files", "813 MB")},
        {"memory detail on a tie", memoryTie, IslandCompactContent::frontApp("Files", "812 MB")},
        {"settled app holds back a normal notice", frontApp(withNormal),
         IslandCompactContent::frontApp("Files", "Files")},
        {"nameless settled app: music", namelessApp, IslandCompactContent::music("Song")},
        {"unsettled app: the normal notice", withNormal, IslandCompactContent::highPriorityNotice("该喝水了 💧")},
        {"low notices never show", withLow, IslandCompactContent::idle()},
        {"empty music title", emptyTitle, IslandCompactContent::idle()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NotificationCoordinator::resolveCompactContent(c.in), c.expected) << c.why;

    CompactContentInputs paused = withHigh;
    paused.pomodoroTime = QStringLiteral("12:34"); // not running: the notice shows
    EXPECT_EQ(NotificationCoordinator::resolveCompactContent(paused), IslandCompactContent::highPriorityNotice("暴雨"));
}

} // namespace
