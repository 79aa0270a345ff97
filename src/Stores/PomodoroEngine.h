#pragma once

#include "Models/PomodoroFlowPreset.h"
#include "Models/PomodoroPhase.h"
#include "Models/PomodoroStats.h"
#include "Models/PomodoroTask.h"

#include <QList>
#include <QObject>
#include <QTimer>
#include <QUuid>
#include <QVariantList>

#include <optional>

class Clock;
class PreferencesDomain;

// The focus timer: named tasks with their own lengths, one countdown at a time
// (idle -> running <-> paused -> completed), per-day statistics with a streak,
// and the flow preset that only suggests a break. Tasks, statistics and the
// preset are stored at once on each change; the run itself is never stored, so
// every launch starts idle on the first task.
//
// The countdown runs to a deadline on the clock's monotonic time, so a stalled
// event loop or a suspend does not stretch a run; the timer only wakes the
// engine to publish the next second.
class PomodoroEngine : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList tasks READ taskList NOTIFY tasksChanged)
    Q_PROPERTY(QString activeTaskId READ activeTaskIdText NOTIFY activeTaskIdChanged)
    Q_PROPERTY(PomodoroPhases::PomodoroPhase phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(qint64 remainingSeconds READ remainingSeconds NOTIFY remainingSecondsChanged)
    Q_PROPERTY(qint64 currentDurationSeconds READ currentDurationSeconds NOTIFY remainingSecondsChanged)
    Q_PROPERTY(QString timeDisplay READ timeDisplay NOTIFY remainingSecondsChanged)
    Q_PROPERTY(double progress READ progress NOTIFY remainingSecondsChanged)
    Q_PROPERTY(QString flowPreset READ flowPresetName NOTIFY flowPresetChanged)
    Q_PROPERTY(qint64 todayCompleted READ todayCompleted NOTIFY statsChanged)
    Q_PROPERTY(qint64 totalCompleted READ totalCompleted NOTIFY statsChanged)
    Q_PROPERTY(qint64 weekMinutes READ weekMinutes NOTIFY statsChanged)
    Q_PROPERTY(qint64 streakDays READ streakDays NOTIFY statsChanged)

public:
    static inline const QString kTasksKey = QStringLiteral("tulnar.pomodoro.tasks");
    static inline const QString kStatsKey = QStringLiteral("tulnar.pomodoro.stats");
    static inline const QString kFlowKey = QStringLiteral("tulnar.pomodoro.flow");
    // Longest run the engine accepts; keeps minutes * 60 * 1000 and the sums far inside qint64.
    static constexpr qint64 kMaxTaskMinutes = 1'000'000;

    PomodoroEngine(PreferencesDomain &defaults, Clock &clock, QString tasksKey = kTasksKey,
                   QString statsKey = kStatsKey, QString flowKey = kFlowKey, QObject *parent = nullptr);
    ~PomodoroEngine() override;

    [[nodiscard]] const QList<PomodoroTask> &tasks() const { return m_tasks; }
    [[nodiscard]] std::optional<QUuid> activeTaskId() const { return m_activeTaskId; }
    [[nodiscard]] std::optional<PomodoroTask> activeTask() const;
    [[nodiscard]] PomodoroPhase phase() const { return m_phase; }
    [[nodiscard]] qint64 remainingSeconds() const { return m_remainingSeconds; }
    // Length of the current run; the denominator of progress.
    [[nodiscard]] qint64 currentDurationSeconds() const { return m_currentDurationSeconds; }
    [[nodiscard]] const PomodoroStats &stats() const { return m_stats; }
    [[nodiscard]] PomodoroFlowPreset flowPreset() const { return m_flowPreset; }
    // Remaining time as "%02d:%02d" of minutes and seconds (7200 s is "120:00").
    [[nodiscard]] QString timeDisplay() const;
    // 1 - remaining / length; 0 when the length is 0 or less.
    [[nodiscard]] double progress() const;
    // Whether the countdown's wake-up timer is armed (only while running).
    [[nodiscard]] bool timerActive() const { return m_timer.isActive(); }

    Q_INVOKABLE void start();
    Q_INVOKABLE void pause();
    Q_INVOKABLE void reset();
    // Ends the run at once without counting it, from any phase.
    Q_INVOKABLE void skip();
    // Ignored while running; otherwise selects the id (also one no task bears)
    // and, for a known task, goes idle with that task's full length.
    void selectTask(const QUuid &id);
    Q_INVOKABLE void selectTask(const QString &id);

    // Re-reads the clock: publishes the remaining seconds and completes the run
    // when its deadline has passed. The countdown timer calls it; so can tests.
    void tick();
    // Re-derives today's count, the week's minutes and the visible streak when
    // the day has changed. A timer calls it after midnight; so can tests.
    void refreshDay();

    PomodoroTask addTask(const QString &name, qint64 durationMinutes);
    void updateTask(const QUuid &id, const std::optional<QString> &name, const std::optional<qint64> &durationMinutes);
    // Built-in tasks are never deleted.
    void deleteTask(const QUuid &id);
    void setFlowPreset(PomodoroFlowPreset preset);

    [[nodiscard]] QVariantList taskList() const;
    [[nodiscard]] QString activeTaskIdText() const;
    [[nodiscard]] QString flowPresetName() const { return rawValue(m_flowPreset); }
    [[nodiscard]] qint64 todayCompleted() const { return m_stats.todayCompleted; }
    [[nodiscard]] qint64 totalCompleted() const { return m_stats.totalCompleted; }
    [[nodiscard]] qint64 weekMinutes() const { return m_stats.weekMinutes; }
    [[nodiscard]] qint64 streakDays() const { return m_stats.streakDays; }

Q_SIGNALS:
    void tasksChanged();
    void activeTaskIdChanged();
    void phaseChanged();
    void remainingSecondsChanged();
    void statsChanged();
    void flowPresetChanged();

private:
    void loadRun(const PomodoroTask &task);
    void setPhase(PomodoroPhase phase);
    void setRemaining(qint64 ms);
    void setActiveTaskId(std::optional<QUuid> id);
    void stopTimer();
    void armTimer();
    void completeCurrent(bool countTowardStats);
    void applyCompletion(qint64 minutes);
    void rolloverToday();
    void recomputeWeekMinutes();
    void armDayTimer();
    void persistTasks();
    void persistStats();
    void loadStats();

    PreferencesDomain &m_defaults;
    Clock &m_clock;
    QString m_tasksKey;
    QString m_statsKey;
    QString m_flowKey;

    QList<PomodoroTask> m_tasks;
    std::optional<QUuid> m_activeTaskId;
    PomodoroPhase m_phase = PomodoroPhase::idle;
    qint64 m_remainingSeconds = 25 * 60;
    qint64 m_currentDurationSeconds = 25 * 60;
    PomodoroStats m_stats;
    PomodoroFlowPreset m_flowPreset = PomodoroFlowPreset::classic;

    qint64 m_remainingMs = 25 * 60 * 1000; // exact time left while paused or idle
    qint64 m_deadlineMs = 0;               // on the monotonic clock, while running
    QTimer m_timer;                        // wakes the countdown, only while running
    QTimer m_dayTimer;                     // wakes refreshDay() after midnight
    QString m_dayKey;                      // the day the statistics were last derived for
};
