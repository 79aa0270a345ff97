#include "Stores/PomodoroEngine.h"

#include "Foundation/Logging/TulnLog.h"
#include "Foundation/Runtime/Clock.h"
#include "Models/DayKey.h"
#include "Models/StoredJson.h"
#include "Platform/Preferences/PreferencesDomain.h"
#include "Stores/StoredArray.h"

#include <QJsonDocument>

#include <algorithm>
#include <limits>

namespace {
qint64 runLengthSeconds(const PomodoroTask &task)
{
    return std::clamp<qint64>(task.durationMinutes, 0, PomodoroEngine::kMaxTaskMinutes) * 60;
}

qint64 validMinutes(qint64 minutes)
{
    return std::clamp<qint64>(minutes, 1, PomodoroEngine::kMaxTaskMinutes);
}

QList<PomodoroTask> builtInTasks()
{
    return {
        {QUuid::createUuid(), QStringLiteral("专注工作"), 25, true},
        {QUuid::createUuid(), QStringLiteral("阅读时间"), 30, true},
        {QUuid::createUuid(), QStringLiteral("创意写作"), 45, true},
    };
}

bool isYesterday(const QString &last, const QString &today)
{
    const auto l = DayKey::parse(last);
    const auto t = DayKey::parse(today);
    return l && t && t->addDays(-1) == *l;
}

// Never longer than this between checks for a new day, so a suspend or a clock
// change is noticed soon even though the timer itself does not count them.
constexpr qint64 kMaxDayCheckMs = 15 * 60 * 1000;
} // namespace

PomodoroEngine::PomodoroEngine(PreferencesDomain &defaults, Clock &clock, QString tasksKey, QString statsKey,
                               QString flowKey, QObject *parent)
    : QObject(parent), m_defaults(defaults), m_clock(clock), m_tasksKey(std::move(tasksKey)),
      m_statsKey(std::move(statsKey)), m_flowKey(std::move(flowKey))
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &PomodoroEngine::tick);
    m_dayTimer.setSingleShot(true);
    connect(&m_dayTimer, &QTimer::timeout, this, &PomodoroEngine::refreshDay);

    const QVariant storedPreset = m_defaults.storedObject(m_flowKey);
    if (storedPreset.typeId() == QMetaType::QString)
        m_flowPreset = fromRawValue<PomodoroFlowPreset>(storedPreset.toString()).value_or(PomodoroFlowPreset::classic);

    // Built-in tasks stand in for a missing or empty list and are first stored by
    // the first task change.
    m_tasks = StoredArray::load<PomodoroTask>(m_defaults, m_tasksKey, TulnLog::island()).items;
    if (m_tasks.isEmpty())
        m_tasks = builtInTasks();
    m_activeTaskId = m_tasks.first().id;
    loadRun(m_tasks.first());

    loadStats();
    rolloverToday();
    armDayTimer();
}

PomodoroEngine::~PomodoroEngine() = default;

std::optional<PomodoroTask> PomodoroEngine::activeTask() const
{
    if (!m_activeTaskId)
        return std::nullopt;
    for (const PomodoroTask &task : m_tasks)
        if (task.id == *m_activeTaskId)
            return task;
    return std::nullopt;
}

QString PomodoroEngine::timeDisplay() const
{
    return QString::asprintf("%02lld:%02lld", static_cast<long long>(m_remainingSeconds / 60),
                             static_cast<long long>(m_remainingSeconds % 60));
}

double PomodoroEngine::progress() const
{
    if (m_currentDurationSeconds <= 0)
        return 0.0;
    return 1.0 - double(m_remainingSeconds) / double(m_currentDurationSeconds);
}

void PomodoroEngine::start()
{
    const auto task = activeTask();
    if (!task)
        return;
    if (m_phase == PomodoroPhase::idle || m_phase == PomodoroPhase::completed)
        loadRun(*task);
    if (m_phase != PomodoroPhase::running)
        m_deadlineMs = m_clock.monotonicMs() + m_remainingMs;
    setPhase(PomodoroPhase::running);
    armTimer();
}

void PomodoroEngine::pause()
{
    if (m_phase != PomodoroPhase::running)
        return;
    tick(); // a deadline that has already passed completes the run instead
    if (m_phase != PomodoroPhase::running)
        return;
    setPhase(PomodoroPhase::paused);
    stopTimer();
}

void PomodoroEngine::reset()
{
    stopTimer();
    setPhase(PomodoroPhase::idle);
    if (const auto task = activeTask())
        loadRun(*task);
}

void PomodoroEngine::skip()
{
    stopTimer();
    completeCurrent(false);
}

void PomodoroEngine::selectTask(const QUuid &id)
{
    if (m_phase == PomodoroPhase::running)
        return;
    setActiveTaskId(id);
    if (const auto task = activeTask()) {
        loadRun(*task);
        setPhase(PomodoroPhase::idle);
    }
    stopTimer();
}

void PomodoroEngine::selectTask(const QString &id)
{
    if (const auto uuid = StoredJson::uuidFromText(id))
        selectTask(*uuid);
}

void PomodoroEngine::tick()
{
    if (m_phase != PomodoroPhase::running)
        return;
    const qint64 left = m_deadlineMs - m_clock.monotonicMs();
    setRemaining(left);
    if (left <= 0)
        completeCurrent(true);
    else
        armTimer();
}

void PomodoroEngine::refreshDay()
{
    if (DayKey::of(m_clock.now()) != m_dayKey)
        rolloverToday();
    armDayTimer();
}

PomodoroTask PomodoroEngine::addTask(const QString &name, qint64 durationMinutes)
{
    const PomodoroTask task{QUuid::createUuid(), name, validMinutes(durationMinutes), false};
    m_tasks.append(task);
    Q_EMIT tasksChanged();
    persistTasks();
    return task;
}

void PomodoroEngine::updateTask(const QUuid &id, const std::optional<QString> &name,
                                const std::optional<qint64> &durationMinutes)
{
    const auto it = std::find_if(m_tasks.begin(), m_tasks.end(), [&](const PomodoroTask &t) { return t.id == id; });
    if (it == m_tasks.end())
        return;
    if (name)
        it->name = *name;
    if (durationMinutes)
        it->durationMinutes = validMinutes(*durationMinutes);
    const PomodoroTask updated = *it;
    Q_EMIT tasksChanged();
    persistTasks();
    // A paused or running run keeps its length; completion books that length.
    if (m_activeTaskId == id && m_phase == PomodoroPhase::idle)
        loadRun(updated);
}

void PomodoroEngine::deleteTask(const QUuid &id)
{
    const auto it = std::find_if(m_tasks.cbegin(), m_tasks.cend(), [&](const PomodoroTask &t) { return t.id == id; });
    if (it == m_tasks.cend() || it->isPreset)
        return;
    m_tasks.removeIf([&](const PomodoroTask &t) { return t.id == id; });
    Q_EMIT tasksChanged();
    if (m_activeTaskId == id) {
        setActiveTaskId(m_tasks.isEmpty() ? std::nullopt : std::optional<QUuid>(m_tasks.first().id));
        reset();
    }
    persistTasks();
}

void PomodoroEngine::setFlowPreset(PomodoroFlowPreset preset)
{
    m_flowPreset = preset;
    Q_EMIT flowPresetChanged();
    m_defaults.set(m_flowKey, rawValue(preset));
}

QVariantList PomodoroEngine::taskList() const
{
    QVariantList out;
    for (const PomodoroTask &task : m_tasks)
        out.append(QVariantMap{{QStringLiteral("id"), StoredJson::uuidText(task.id)},
                               {QStringLiteral("name"), task.name},
                               {QStringLiteral("durationMinutes"), task.durationMinutes},
                               {QStringLiteral("isPreset"), task.isPreset}});
    return out;
}

QString PomodoroEngine::activeTaskIdText() const
{
    return m_activeTaskId ? StoredJson::uuidText(*m_activeTaskId) : QString();
}

void PomodoroEngine::loadRun(const PomodoroTask &task)
{
    m_currentDurationSeconds = runLengthSeconds(task);
    setRemaining(m_currentDurationSeconds * 1000);
}

void PomodoroEngine::setPhase(PomodoroPhase phase)
{
    m_phase = phase;
    Q_EMIT phaseChanged();
}

void PomodoroEngine::setRemaining(qint64 ms)
{
    m_remainingMs = std::max<qint64>(0, ms);
    // A second that has begun still shows: 1499.7 s left reads as 25:00.
    m_remainingSeconds = (m_remainingMs + 999) / 1000;
    Q_EMIT remainingSecondsChanged();
}

void PomodoroEngine::setActiveTaskId(std::optional<QUuid> id)
{
    m_activeTaskId = id;
    Q_EMIT activeTaskIdChanged();
}

void PomodoroEngine::stopTimer()
{
    m_timer.stop();
}

void PomodoroEngine::armTimer()
{
    // Wake when the shown second changes, or at once when the deadline has passed.
    const qint64 left = m_deadlineMs - m_clock.monotonicMs();
    const qint64 untilNextSecond = left <= 0 ? 0 : left - ((left + 999) / 1000 - 1) * 1000;
    m_timer.start(std::chrono::milliseconds(untilNextSecond));
}

void PomodoroEngine::completeCurrent(bool countTowardStats)
{
    setPhase(PomodoroPhase::completed);
    stopTimer();
    // Book the run that finished, not the task's minutes as edited since it started.
    if (countTowardStats && activeTask())
        applyCompletion(m_currentDurationSeconds / 60);
    setRemaining(0);
}

void PomodoroEngine::applyCompletion(qint64 minutes)
{
    rolloverToday();
    const QString today = DayKey::of(m_clock.now());
    m_stats.todayCompleted = PomodoroStats::saturatingAdd(m_stats.todayCompleted, 1);
    m_stats.totalCompleted = PomodoroStats::saturatingAdd(m_stats.totalCompleted, 1);
    m_stats.monthlyCompletions[today] = PomodoroStats::saturatingAdd(m_stats.monthlyCompletions.value(today, 0), 1);
    m_stats.monthlyMinutes[today] = PomodoroStats::saturatingAdd(m_stats.monthlyMinutes.value(today, 0), minutes);
    recomputeWeekMinutes();

    // A further run on the same day leaves the streak as it is.
    const std::optional<QString> last = m_stats.lastCompletionDayKey;
    if (last && isYesterday(*last, today))
        m_stats.streakDays = PomodoroStats::saturatingAdd(m_stats.streakDays, 1);
    else if (!last || *last != today)
        m_stats.streakDays = 1;
    m_stats.lastCompletionDayKey = today;
    Q_EMIT statsChanged();
    persistStats();
}

void PomodoroEngine::rolloverToday()
{
    const QDateTime now = m_clock.now();
    m_dayKey = DayKey::of(now);
    m_stats.todayCompleted = m_stats.monthlyCompletions.value(m_dayKey, 0);
    recomputeWeekMinutes();
    // A streak shows only while it can still go on: its last day is today or yesterday.
    if (m_stats.lastCompletionDayKey) {
        const auto last = DayKey::parse(*m_stats.lastCompletionDayKey);
        const QDate today = now.toLocalTime().date();
        if (last && *last < today.addDays(-1))
            m_stats.streakDays = 0;
    }
    Q_EMIT statsChanged();
}

void PomodoroEngine::recomputeWeekMinutes()
{
    const QDate today = m_clock.now().toLocalTime().date();
    qint64 sum = 0;
    for (int offset = 0; offset >= -6; --offset)
        sum = PomodoroStats::saturatingAdd(sum, m_stats.monthlyMinutes.value(DayKey::of(today.addDays(offset)), 0));
    m_stats.weekMinutes = sum;
}

void PomodoroEngine::armDayTimer()
{
    const QDateTime local = m_clock.now().toLocalTime();
    const QDateTime nextDay = local.date().addDays(1).startOfDay();
    const qint64 ms = std::clamp<qint64>(local.msecsTo(nextDay) + 1000, 1000, kMaxDayCheckMs);
    m_dayTimer.start(std::chrono::milliseconds(ms));
}

void PomodoroEngine::persistTasks()
{
    StoredArray::save(m_defaults, m_tasksKey, m_tasks);
}

void PomodoroEngine::persistStats()
{
    m_defaults.set(m_statsKey, QJsonDocument(m_stats.toJson()).toJson(QJsonDocument::Compact));
}

void PomodoroEngine::loadStats()
{
    m_stats = PomodoroStats::empty();
    const QVariant raw = m_defaults.storedObject(m_statsKey);
    if (!raw.isValid())
        return;
    QStringList problems;
    std::optional<PomodoroStats> loaded;
    if (raw.typeId() == QMetaType::QByteArray) {
        QJsonParseError parseError{};
        const QJsonDocument doc = QJsonDocument::fromJson(raw.toByteArray(), &parseError);
        QString error;
        loaded = PomodoroStats::fromJson(doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(), &error, &problems);
        if (!loaded)
            problems.append(parseError.error != QJsonParseError::NoError ? parseError.errorString() : error);
    } else {
        problems.append(QStringLiteral("stored value is not data"));
    }
    // Whatever could not be read is kept aside before the next counted run writes.
    if (!problems.isEmpty())
        StoredArray::keepAside(m_defaults, m_statsKey, raw, TulnLog::island(), problems, !loaded);
    if (loaded)
        m_stats = *loaded;
}
