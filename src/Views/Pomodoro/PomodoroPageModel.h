#pragma once

#include "Models/PomodoroFlowPreset.h"
#include "Models/PomodoroStats.h"
#include "Stores/AppState.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class PomodoroEngine;

// The focus page's derived texts and its edits, over the app state's one focus
// engine. The statistics section is rebuilt only when the statistics differ
// from those it was last built with, not on every second of a run.
class PomodoroPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppState *appState READ appState WRITE setAppState NOTIFY appStateChanged)
    // Timer card
    Q_PROPERTY(QString taskName READ taskName NOTIFY timerChanged)
    Q_PROPERTY(QString taskMinutesText READ taskMinutesText NOTIFY timerChanged)
    Q_PROPERTY(QString phaseLabel READ phaseLabel NOTIFY timerChanged)
    Q_PROPERTY(bool running READ running NOTIFY timerChanged)
    Q_PROPERTY(double progress READ progress NOTIFY timerChanged)
    Q_PROPERTY(QString percentText READ percentText NOTIFY timerChanged)
    Q_PROPERTY(QString breakHint READ breakHint NOTIFY timerChanged)
    // Flow row and sheet: each preset {raw, title, subtitle, selected}.
    Q_PROPERTY(QString flowTitle READ flowTitle NOTIFY timerChanged)
    Q_PROPERTY(QString flowSubtitle READ flowSubtitle NOTIFY timerChanged)
    Q_PROPERTY(QVariantList flowPresets READ flowPresets NOTIFY timerChanged)
    // Statistics: cards {title, value, note, accent}, cells {id, day, opacity},
    // summary rows {title, value}.
    Q_PROPERTY(QVariantList statCards READ statCards NOTIFY statsSectionChanged)
    Q_PROPERTY(QVariantList heatmapCells READ heatmapCells NOTIFY statsSectionChanged)
    Q_PROPERTY(QVariantList summaryRows READ summaryRows NOTIFY statsSectionChanged)

public:
    explicit PomodoroPageModel(QObject *parent = nullptr);

    [[nodiscard]] AppState *appState() const { return m_appState; }
    void setAppState(AppState *appState);

    [[nodiscard]] QString taskName() const;
    [[nodiscard]] QString taskMinutesText() const;
    [[nodiscard]] QString phaseLabel() const;
    [[nodiscard]] bool running() const;
    [[nodiscard]] double progress() const;
    [[nodiscard]] QString percentText() const;
    [[nodiscard]] QString breakHint() const;
    [[nodiscard]] QString flowTitle() const;
    [[nodiscard]] QString flowSubtitle() const;
    [[nodiscard]] QVariantList flowPresets() const;
    [[nodiscard]] QVariantList statCards() const { return m_statCards; }
    [[nodiscard]] QVariantList heatmapCells() const { return m_heatmapCells; }
    [[nodiscard]] QVariantList summaryRows() const { return m_summaryRows; }

    // The whole percentage of the run done, truncated; 0 for a length below 1 s.
    [[nodiscard]] static qint64 wholePercent(qint64 remainingSeconds, qint64 durationSeconds);

    // Saving the add form: an empty name becomes "新任务".
    Q_INVOKABLE void addTask(const QString &name, qint64 minutes);
    // Saving the edit form: an empty name keeps the name the task had.
    Q_INVOKABLE void saveTask(const QString &id, const QString &name, qint64 minutes, const QString &previousName);
    Q_INVOKABLE void deleteTask(const QString &id);
    Q_INVOKABLE void setFlowPreset(const QString &raw);

Q_SIGNALS:
    void appStateChanged();
    void timerChanged();
    void statsSectionChanged();

private:
    [[nodiscard]] PomodoroEngine *engine() const;
    // The active task's minutes (25 with none).
    [[nodiscard]] qint64 taskMinutes() const;
    [[nodiscard]] QString presetSubtitle(PomodoroFlowPreset preset) const;
    void rebuildStats();

    QPointer<AppState> m_appState;
    std::optional<PomodoroStats> m_builtFor;
    QString m_builtMonth;
    QVariantList m_statCards;
    QVariantList m_heatmapCells;
    QVariantList m_summaryRows;
};
