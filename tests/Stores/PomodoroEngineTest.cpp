/*
 * Runs a PomodoroEngine on temporary preferences and a clock moved by hand, so a full focus run
 * takes no real time. Tests advance the clock and then call tick() themselves, as no event loop
 * runs here to fire the engine's timer. The preferences outlive each engine, so a test can seed
 * raw values before an engine loads them or look at what an engine has saved. Runs on chosen days
 * check how completed runs turn into daily, weekly and streak figures.
 */
#include "Stores/PomodoroEngine.h"
#include "Foundation/Logging/TulnLog.h"
#include "Stores/StoredArray.h"
#include "support/Fixtures.h"
#include "support/ManualClock.h"
#include "support/ScopedTimeZone.h"
#include "support/TempPreferences.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

const QString kTasks = PomodoroEngine::kTasksKey;
const QString kStats = PomodoroEngine::kStatsKey;

class PomodoroEngineTest : public ::testing::Test {
protected:
    // Day keys such as 2026-03-09 are calendar days; with the zone fixed to UTC they match the UTC
    // times given to the clock, wherever the test runs.
    ScopedTimeZone zone{"UTC0"};
    TempPreferences prefs;
    // 9 March 2026 is a Monday, as is the 16th used later, so the tests can tell a rolling
    // seven-day week from a calendar week.
    ManualClock clock{QDateTime(QDate(2026, 3, 9), QTime(9, 0), QTimeZone::utc())};

    std::unique_ptr<PomodoroEngine> makeEngine() { return std::make_unique<PomodoroEngine>(*prefs, clock); }

    // Starts a run and lets it reach zero.
    void runToCompletion(PomodoroEngine &engine)
    {
        // Moving the clock by the seconds still shown reaches the deadline, so one tick()
        // completes the run; the default task takes 25 minutes of clock time. A failed ASSERT
        // leaves only this helper, and the calling test goes on.
        engine.start();
        clock.advanceSeconds(double(engine.remainingSeconds()));
        engine.tick();
        ASSERT_EQ(engine.phase(), PomodoroPhase::completed);
    }

    void setDay(int year, int month, int day, int hour = 9)
    {
        const QDateTime t(QDate(year, month, day), QTime(hour, 0), QTimeZone::utc());
        // Steps by the difference from the present time, so it allows for what earlier runs used
        // up: after two runs from 09:00 it is 09:50, and midnight is 51,000 seconds ahead.
        clock.advanceMs(clock.now().msecsTo(t));
    }
};

TEST_F(PomodoroEngineTest, FirstStartUsesBuiltInTasksWithoutWritingThem)
{
    auto engine = makeEngine();
    ASSERT_EQ(engine->tasks().size(), 3);
    EXPECT_EQ(engine->tasks()[0].name, QStringLiteral("专注工作"));
    EXPECT_EQ(engine->tasks()[1].durationMinutes, 30);
    EXPECT_EQ(engine->tasks()[2].name, QStringLiteral("创意写作"));
    EXPECT_TRUE(engine->tasks()[2].isPreset);
    EXPECT_EQ(engine->activeTaskId(), engine->tasks()[0].id);
    EXPECT_EQ(engine->remainingSeconds(), 1500);
    EXPECT_EQ(engine->timeDisplay(), QStringLiteral("25:00"));
    EXPECT_EQ(engine->phase(), PomodoroPhase::idle);
    EXPECT_EQ(engine->flowPreset(), PomodoroFlowPreset::classic);
    EXPECT_FALSE(prefs->contains(kTasks));

    // The first change saves the whole list, built-ins included: 3 + 1 = 4 tasks. The length of 0
    // minutes is raised to 1.
    engine->addTask(QStringLiteral("背单词"), 0);
    const auto stored = StoredArray::load<PomodoroTask>(*prefs, kTasks, TulnLog::island());
    ASSERT_EQ(stored.items.size(), 4);
    EXPECT_EQ(stored.items, engine->tasks());
    EXPECT_EQ(stored.items[3].durationMinutes, 1);
}

TEST_F(PomodoroEngineTest, StoredTasksLoadElementByElement)
{
    prefs->set(kTasks, QByteArray("[]"));
    EXPECT_EQ(makeEngine()->tasks().size(), 3); // empty list: built-ins

    QJsonArray tasks = readJsonFixture(QStringLiteral("Models/pomodoro-tasks.json")).array();
    // The appended copy of the second task lacks isPreset, so it can't be read and is dropped; two
    // readable tasks remain.
    QJsonObject noPreset = tasks[1].toObject();
    noPreset.remove("isPreset");
    tasks.append(noPreset);
    const QByteArray raw = QJsonDocument(tasks).toJson();
    prefs->set(kTasks, raw);
    auto engine = makeEngine();
    ASSERT_EQ(engine->tasks().size(), 2);
    EXPECT_EQ(engine->tasks()[1].name, QStringLiteral("背单词"));
    EXPECT_EQ(engine->remainingSeconds(), 25 * 60);

    // The first change writes the readable tasks; the original stays kept.
    engine->addTask(QStringLiteral("n"), 5);
    EXPECT_EQ(prefs->storedObject(StoredArray::backupKey(kTasks)).toMap().first().toByteArray(), raw);
}

// Seconds left are rounded up from the deadline: 300 ms in, 1499.7 shows as 1500; after 1 s it is
// 1499; after 11.5 s, 1488.5 shows as 1489. Counting ticks instead of reading the clock would fail
// at the stall, where one tick covers 10.5 s.
TEST_F(PomodoroEngineTest, CountdownFollowsTheDeadlineThroughStallsAndSuspends)
{
    auto engine = makeEngine();
    engine->start();
    EXPECT_TRUE(engine->timerActive());
    clock.advanceMs(300);
    engine->tick();
    EXPECT_EQ(engine->timeDisplay(), QStringLiteral("25:00")); // a begun second still shows
    clock.advanceMs(700);
    engine->tick();
    EXPECT_EQ(engine->remainingSeconds(), 1499);

    clock.advanceSeconds(10.5); // the event loop stalled; no tick in between
    engine->tick();
    EXPECT_EQ(engine->remainingSeconds(), 1489);

    clock.advanceSeconds(3600); // suspended past the end
    engine->tick();
    EXPECT_EQ(engine->phase(), PomodoroPhase::completed);
    EXPECT_EQ(engine->remainingSeconds(), 0);
    EXPECT_DOUBLE_EQ(engine->progress(), 1.0);
    EXPECT_FALSE(engine->timerActive());
    EXPECT_EQ(engine->stats().totalCompleted, 1);
    engine->tick();
    EXPECT_EQ(engine->stats().totalCompleted, 1); // counted once
}

// A pause keeps the fraction of a second, not the rounded figure: 1500 - 10.4 leaves 1489.6, shown
// as 1490. Another 1489.5 s of running leaves 0.1 s, shown as 1, and the next 100 ms reach zero.
// Had 1490 been kept, 0.4 s would remain and the last pause() would not complete the run.
TEST_F(PomodoroEngineTest, PauseKeepsTheTimeLeft)
{
    auto engine = makeEngine();
    engine->start();
    clock.advanceSeconds(10.4);
    engine->pause();
    EXPECT_EQ(engine->phase(), PomodoroPhase::paused);
    EXPECT_EQ(engine->remainingSeconds(), 1490);
    EXPECT_FALSE(engine->timerActive());
    clock.advanceSeconds(600);
    engine->tick();
    EXPECT_EQ(engine->remainingSeconds(), 1490);

    engine->start();
    clock.advanceSeconds(1489.5);
    engine->tick();
    EXPECT_EQ(engine->phase(), PomodoroPhase::running);
    EXPECT_EQ(engine->remainingSeconds(), 1);
    clock.advanceMs(100);
    engine->pause(); // the deadline passed before the timer fired: the run is done
    EXPECT_EQ(engine->phase(), PomodoroPhase::completed);
    EXPECT_EQ(engine->stats().totalCompleted, 1);

    engine->start(); // after completion a fresh, full run
    EXPECT_EQ(engine->remainingSeconds(), 1500);
}

TEST_F(PomodoroEngineTest, RunControlsByPhase)
{
    auto engine = makeEngine();
    QSignalSpy phases(engine.get(), &PomodoroEngine::phaseChanged);
    engine->pause();
    EXPECT_EQ(phases.count(), 0); // pause does nothing unless running

    // Skipping ends in the completed phase but books nothing, so the statistics stay empty.
    engine->skip();
    EXPECT_EQ(engine->phase(), PomodoroPhase::completed);
    EXPECT_EQ(engine->remainingSeconds(), 0);
    EXPECT_EQ(engine->stats(), PomodoroStats::empty());

    const QUuid second = engine->tasks()[1].id;
    engine->start();
    engine->selectTask(second); // ignored while running
    EXPECT_EQ(engine->activeTaskId(), engine->tasks()[0].id);

    clock.advanceSeconds(60);
    engine->pause();
    engine->selectTask(engine->tasks()[0].id); // the same task discards the paused run
    EXPECT_EQ(engine->phase(), PomodoroPhase::idle);
    EXPECT_EQ(engine->remainingSeconds(), 1500);

    const QUuid unknown = QUuid::createUuid();
    // An id that no task has is still accepted as the selection; activeTask() is then empty and
    // start() has no length to count down.
    engine->selectTask(unknown);
    EXPECT_EQ(engine->activeTaskId(), unknown);
    EXPECT_FALSE(engine->activeTask());
    engine->start(); // nothing to run
    EXPECT_EQ(engine->phase(), PomodoroPhase::idle);
}

// Presets can't be deleted, lengths stay at one minute or more, and names are stored as typed,
// outer spaces included.
TEST_F(PomodoroEngineTest, TaskEditing)
{
    auto engine = makeEngine();
    const QUuid preset = engine->tasks()[0].id;
    engine->deleteTask(preset);
    EXPECT_EQ(engine->tasks().size(), 3);
    EXPECT_FALSE(prefs->contains(kTasks)); // nothing saved

    const PomodoroTask mine = engine->addTask(QStringLiteral("mine"), 10);
    engine->updateTask(mine.id, std::nullopt, 0);
    EXPECT_EQ(engine->tasks()[3].durationMinutes, 1);
    engine->updateTask(mine.id, QStringLiteral(" renamed "), 10);
    EXPECT_EQ(engine->tasks()[3].name, QStringLiteral(" renamed "));

    engine->selectTask(mine.id);
    EXPECT_EQ(engine->remainingSeconds(), 600);
    engine->updateTask(mine.id, std::nullopt, 20); // idle: the run follows the task
    EXPECT_EQ(engine->remainingSeconds(), 1200);

    engine->start();
    clock.advanceSeconds(30);
    engine->tick();
    // Deleting the task being run drops that run without counting it and goes back to the first
    // task, idle with its full 25 minutes.
    engine->deleteTask(mine.id);
    EXPECT_EQ(engine->activeTaskId(), preset);
    EXPECT_EQ(engine->phase(), PomodoroPhase::idle);
    EXPECT_EQ(engine->remainingSeconds(), 1500);
    EXPECT_FALSE(engine->timerActive());
    EXPECT_EQ(engine->stats().totalCompleted, 0);
    EXPECT_EQ(StoredArray::load<PomodoroTask>(*prefs, kTasks, TulnLog::island()).items.size(), 3);
}

// A run keeps the length it was started with. After 60 s of 25 minutes 1440 s are left, and the
// edit to 50 minutes changes neither that nor the 25 minutes booked; the next start counts 50 × 60
// = 3000 s.
TEST_F(PomodoroEngineTest, CompletionBooksTheLengthOfTheRunThatFinished)
{
    auto engine = makeEngine();
    engine->start();
    clock.advanceSeconds(60);
    engine->pause();
    engine->updateTask(engine->tasks()[0].id, std::nullopt, 50); // edited during the run
    EXPECT_EQ(engine->remainingSeconds(), 1440);
    engine->start();
    clock.advanceSeconds(1440);
    engine->tick();
    const QString today = QStringLiteral("2026-03-09");
    EXPECT_EQ(engine->stats().monthlyMinutes.value(today), 25);
    engine->start(); // the next run has the new length
    EXPECT_EQ(engine->remainingSeconds(), 3000);
}

// The week is today and the six days before it. On the 16th that is the 10th to the 16th, so 25 +
// 25 = 50 minutes, although the 16th is a Monday. The total and the per-day maps still include the
// 9th.
TEST_F(PomodoroEngineTest, StatisticsOfCountedRuns)
{
    auto engine = makeEngine();
    runToCompletion(*engine);
    PomodoroStats expected;
    expected.todayCompleted = 1;
    expected.totalCompleted = 1;
    expected.weekMinutes = 25;
    expected.streakDays = 1;
    expected.lastCompletionDayKey = QStringLiteral("2026-03-09");
    expected.monthlyCompletions = {{QStringLiteral("2026-03-09"), 1}};
    expected.monthlyMinutes = {{QStringLiteral("2026-03-09"), 25}};
    EXPECT_EQ(engine->stats(), expected);
    const QJsonObject stored = QJsonDocument::fromJson(prefs->storedObject(kStats).toByteArray()).object();
    EXPECT_EQ(stored.size(), 7);
    EXPECT_EQ(PomodoroStats::fromJson(stored), expected);

    runToCompletion(*engine); // same day
    EXPECT_EQ(engine->stats().todayCompleted, 2);
    EXPECT_EQ(engine->stats().weekMinutes, 50);
    EXPECT_EQ(engine->stats().streakDays, 1);

    setDay(2026, 3, 10, 0); // just after midnight
    runToCompletion(*engine);
    EXPECT_EQ(engine->stats().todayCompleted, 1);
    EXPECT_EQ(engine->stats().streakDays, 2);
    EXPECT_EQ(engine->stats().weekMinutes, 75);

    setDay(2026, 3, 16); // the 9th is now 7 days back, out of the week
    runToCompletion(*engine);
    EXPECT_EQ(engine->stats().streakDays, 1);
    EXPECT_EQ(engine->stats().weekMinutes, 50);
    EXPECT_EQ(engine->stats().totalCompleted, 4);
    EXPECT_EQ(engine->stats().monthlyCompletions.size(), 3);

    // The last completion, on the 16th, now lies ahead of today; such a day does not continue a
    // streak, which starts over at 1.
    clock.setWallClock(QDateTime(QDate(2026, 3, 1), QTime(9, 0), QTimeZone::utc())); // set back
    runToCompletion(*engine);
    EXPECT_EQ(engine->stats().streakDays, 1);
}

// On the 9th the week covers the 3rd to the 9th: 25 + 50 + 75 = 150 minutes; a day later it is 150
// - 25 = 125. The streak of 3 can't come from the maps, which hold just two days in a row, so the
// stored counter is carried on.
TEST_F(PomodoroEngineTest, FiguresRollOverWhenTheDayChanges)
{
    QJsonObject stored = readJsonFixture(QStringLiteral("Models/pomodoro-stats.json")).object();
    stored.insert("lastCompletionDayKey", "2026-03-09");
    stored.insert("monthlyCompletions", QJsonObject{{"2026-03-08", 2}, {"2026-03-09", 3}, {"2026-03-03", 1}});
    stored.insert("monthlyMinutes", QJsonObject{{"2026-03-08", 50}, {"2026-03-09", 75}, {"2026-03-03", 25}});
    prefs->set(kStats, QJsonDocument(stored).toJson());

    auto engine = makeEngine(); // 2026-03-09
    EXPECT_EQ(engine->stats().todayCompleted, 3);
    EXPECT_EQ(engine->stats().weekMinutes, 150);
    EXPECT_EQ(engine->stats().streakDays, 3);
    EXPECT_EQ(engine->stats().totalCompleted, 41);

    QSignalSpy changes(engine.get(), &PomodoroEngine::statsChanged);
    setDay(2026, 3, 10, 0);
    engine->refreshDay();
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(engine->stats().todayCompleted, 0);
    EXPECT_EQ(engine->stats().weekMinutes, 125); // the 3rd has left the week
    EXPECT_EQ(engine->stats().streakDays, 3);    // the 9th is yesterday: the streak can go on
    engine->refreshDay();
    EXPECT_EQ(changes.count(), 1); // same day: nothing to re-derive

    setDay(2026, 3, 11);
    engine->refreshDay();
    EXPECT_EQ(engine->stats().streakDays, 0);
    EXPECT_EQ(engine->stats().totalCompleted, 41);
    EXPECT_EQ(prefs->storedObject(kStats).toByteArray(), QJsonDocument(stored).toJson()); // not written
}

// A missing field makes the whole value unreadable: the engine starts from empty statistics and
// counts from 1, while the old bytes stay under the backup key.
TEST_F(PomodoroEngineTest, UnreadableStatisticsAreKeptAside)
{
    QJsonObject stored = readJsonFixture(QStringLiteral("Models/pomodoro-stats.json")).object();
    stored.remove("streakDays");
    const QByteArray raw = QJsonDocument(stored).toJson();
    prefs->set(kStats, raw);
    auto engine = makeEngine();
    EXPECT_EQ(engine->stats(), PomodoroStats::empty());
    runToCompletion(*engine);
    EXPECT_EQ(engine->stats().totalCompleted, 1);
    EXPECT_EQ(prefs->storedObject(StoredArray::backupKey(kStats)).toMap().first().toByteArray(), raw);

    // One bad day entry costs only that entry.
    TempPreferences other;
    QJsonObject oneBad = readJsonFixture(QStringLiteral("Models/pomodoro-stats.json")).object();
    QJsonObject days = oneBad.value("monthlyCompletions").toObject();
    // A boolean is no count, so this day is dropped and three readable days stay; the backup is
    // made all the same, because something was lost.
    days.insert("2026-03-05", true);
    oneBad.insert("monthlyCompletions", days);
    other->set(kStats, QJsonDocument(oneBad).toJson());
    PomodoroEngine kept(*other, clock);
    EXPECT_EQ(kept.stats().totalCompleted, 41);
    EXPECT_EQ(kept.stats().monthlyCompletions.size(), 3);
    EXPECT_TRUE(other->contains(StoredArray::backupKey(kStats)));
}

// Raw values match by exact case, so "Light" is unknown and falls back to classic.
TEST_F(PomodoroEngineTest, FlowPresetIsStoredAsItsRawValue)
{
    prefs->set(PomodoroEngine::kFlowKey, QStringLiteral("Light"));
    EXPECT_EQ(makeEngine()->flowPreset(), PomodoroFlowPreset::classic);
    prefs->set(PomodoroEngine::kFlowKey, QStringLiteral("focusOnly"));
    auto engine = makeEngine();
    EXPECT_EQ(engine->flowPreset(), PomodoroFlowPreset::focusOnly);
    engine->setFlowPreset(PomodoroFlowPreset::light);
    EXPECT_EQ(prefs->storedObject(PomodoroEngine::kFlowKey), QVariant(QStringLiteral("light")));
    EXPECT_EQ(engine->flowPresetName(), QStringLiteral("light"));
}

// Minutes aren't split into hours, so 7200 s shows as 120:00, and both parts are padded to two
// digits. With 65 s left, progress is the elapsed share, 7135 / 7200.
TEST_F(PomodoroEngineTest, TimeDisplayAndProgress)
{
    auto engine = makeEngine();
    const PomodoroTask twoHours = engine->addTask(QStringLiteral("long"), 120);
    engine->selectTask(twoHours.id);
    EXPECT_EQ(engine->timeDisplay(), QStringLiteral("120:00"));
    engine->start();
    clock.advanceSeconds(7200 - 65);
    engine->tick();
    EXPECT_EQ(engine->timeDisplay(), QStringLiteral("01:05"));
    EXPECT_NEAR(engine->progress(), 1.0 - 65.0 / 7200.0, 1e-12);
}

} // namespace
