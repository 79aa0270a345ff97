#include "Views/Pomodoro/PomodoroPageModel.h"

#include "Foundation/Runtime/Clock.h"
#include "Stores/PomodoroEngine.h"
#include "Views/Pomodoro/PomodoroStatsSection.h"

PomodoroPageModel::PomodoroPageModel(QObject *parent) : QObject(parent) {}

PomodoroEngine *PomodoroPageModel::engine() const
{
    return m_appState ? m_appState->pomodoro() : nullptr;
}

void PomodoroPageModel::setAppState(AppState *appState)
{
    if (m_appState == appState)
        return;
    if (PomodoroEngine *old = engine())
        disconnect(old, nullptr, this, nullptr);
    m_appState = appState;
    if (PomodoroEngine *e = engine()) {
        for (auto signal :
             {&PomodoroEngine::tasksChanged, &PomodoroEngine::activeTaskIdChanged, &PomodoroEngine::phaseChanged,
              &PomodoroEngine::remainingSecondsChanged, &PomodoroEngine::flowPresetChanged})
            connect(e, signal, this, &PomodoroPageModel::timerChanged);
        connect(e, &PomodoroEngine::statsChanged, this, &PomodoroPageModel::rebuildStats);
    }
    Q_EMIT appStateChanged();
    Q_EMIT timerChanged();
    rebuildStats();
}

QString PomodoroPageModel::taskName() const
{
    const PomodoroEngine *e = engine();
    const auto task = e ? e->activeTask() : std::nullopt;
    return task ? task->name : QStringLiteral("未选择任务");
}

qint64 PomodoroPageModel::taskMinutes() const
{
    const PomodoroEngine *e = engine();
    const auto task = e ? e->activeTask() : std::nullopt;
    return task ? task->durationMinutes : 25;
}

QString PomodoroPageModel::taskMinutesText() const
{
    return QStringLiteral("%1 分钟").arg(taskMinutes());
}

QString PomodoroPageModel::presetSubtitle(PomodoroFlowPreset preset) const
{
    // The classic rhythm names the length of a run: the selected task's, which is
    // what a run lasts, not the classic 25 minutes.
    if (preset == PomodoroFlowPreset::classic)
        return QStringLiteral("%1 分钟专注 · 建议短休 %2 分钟").arg(taskMinutes()).arg(suggestedBreakMinutes(preset));
    return subtitle(preset);
}

QString PomodoroPageModel::phaseLabel() const
{
    switch (engine() ? engine()->phase() : PomodoroPhase::idle) {
    case PomodoroPhase::idle:
        return QStringLiteral("待开始");
    case PomodoroPhase::running:
        return QStringLiteral("专注中");
    case PomodoroPhase::paused:
        return QStringLiteral("已暂停");
    case PomodoroPhase::completed:
        return QStringLiteral("已完成");
    }
    return {};
}

bool PomodoroPageModel::running() const
{
    return engine() && engine()->phase() == PomodoroPhase::running;
}

double PomodoroPageModel::progress() const
{
    return engine() ? engine()->progress() : 0.0;
}

qint64 PomodoroPageModel::wholePercent(qint64 remainingSeconds, qint64 durationSeconds)
{
    if (durationSeconds < 1)
        return 0;
    return qint64((1.0 - double(remainingSeconds) / double(durationSeconds)) * 100.0);
}

QString PomodoroPageModel::percentText() const
{
    const PomodoroEngine *e = engine();
    const qint64 pct = e ? wholePercent(e->remainingSeconds(), e->currentDurationSeconds()) : 0;
    return QStringLiteral("这一阶段已完成 %1%").arg(pct);
}

QString PomodoroPageModel::breakHint() const
{
    const PomodoroFlowPreset preset = engine() ? engine()->flowPreset() : PomodoroFlowPreset::classic;
    if (suggestedBreakMinutes(preset) == 0)
        return QStringLiteral("专注单轮：完成后自行安排休息。");
    return QStringLiteral("完成后建议休息 %1 分钟（%2）").arg(suggestedBreakMinutes(preset)).arg(title(preset));
}

QString PomodoroPageModel::flowTitle() const
{
    return title(engine() ? engine()->flowPreset() : PomodoroFlowPreset::classic);
}

QString PomodoroPageModel::flowSubtitle() const
{
    return presetSubtitle(engine() ? engine()->flowPreset() : PomodoroFlowPreset::classic);
}

QVariantList PomodoroPageModel::flowPresets() const
{
    const PomodoroFlowPreset current = engine() ? engine()->flowPreset() : PomodoroFlowPreset::classic;
    QVariantList out;
    for (PomodoroFlowPreset p : allCases<PomodoroFlowPreset>())
        out.append(QVariantMap{{QStringLiteral("raw"), rawValue(p)},
                               {QStringLiteral("title"), title(p)},
                               {QStringLiteral("subtitle"), presetSubtitle(p)},
                               {QStringLiteral("selected"), p == current}});
    return out;
}

void PomodoroPageModel::addTask(const QString &name, qint64 minutes)
{
    if (PomodoroEngine *e = engine())
        e->addTask(name.isEmpty() ? QStringLiteral("新任务") : name, minutes);
}

void PomodoroPageModel::saveTask(const QString &id, const QString &name, qint64 minutes, const QString &previousName)
{
    if (PomodoroEngine *e = engine())
        e->updateTask(QUuid::fromString(id), name.isEmpty() ? previousName : name, minutes);
}

void PomodoroPageModel::deleteTask(const QString &id)
{
    if (PomodoroEngine *e = engine())
        e->deleteTask(QUuid::fromString(id));
}

void PomodoroPageModel::setFlowPreset(const QString &raw)
{
    if (PomodoroEngine *e = engine()) {
        if (const auto preset = fromRawValue<PomodoroFlowPreset>(raw))
            e->setFlowPreset(*preset);
    }
}

void PomodoroPageModel::rebuildStats()
{
    const PomodoroEngine *e = engine();
    const PomodoroStats stats = e ? e->stats() : PomodoroStats::empty();
    const QDateTime now = m_appState ? m_appState->clock().now() : QDateTime::currentDateTime();
    const QString month = PomodoroStats::monthPrefix(now);
    if (m_builtFor == stats && m_builtMonth == month)
        return;
    m_builtFor = stats;
    m_builtMonth = month;
    m_statCards.clear();
    for (const auto &c : PomodoroStatsSection::statCards(stats))
        m_statCards.append(QVariantMap{{QStringLiteral("title"), c.title},
                                       {QStringLiteral("value"), c.value},
                                       {QStringLiteral("note"), c.note},
                                       {QStringLiteral("accent"), c.accent}});
    m_heatmapCells.clear();
    for (const auto &d : PomodoroStatsSection::heatmapMonth(stats, now))
        m_heatmapCells.append(QVariantMap{{QStringLiteral("id"), d.cell.id},
                                          {QStringLiteral("day"), d.cell.dayNumber ? *d.cell.dayNumber : 0},
                                          {QStringLiteral("count"), d.count},
                                          {QStringLiteral("opacity"), d.opacity}});
    m_summaryRows.clear();
    for (const auto &r : PomodoroStatsSection::monthSummary(stats, now))
        m_summaryRows.append(QVariantMap{{QStringLiteral("title"), r.title}, {QStringLiteral("value"), r.value}});
    Q_EMIT statsSectionChanged();
}
