#pragma once

#include "DynamicIsland/IslandMonthGridModel.h"
#include "Services/Metrics/SystemMetrics.h"
#include "Services/Weather/WeatherService.h"
#include "Stores/TodoStore.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// The calendar-and-weather card's texts: the weather of the last snapshot (also
// one stored by an earlier run, with its age), else "no weather" and why (still
// loading, offline, place not found), the city and its in-place edit, the month
// grid, the holiday countdown and today's zodiac sign. Today follows the
// metrics' `now`, which moves as the minute turns; what depends on the day is worked out when the day
// changes, the weather texts when the weather does, the age when its text does.
class IslandCalendarWeatherModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(SystemMetrics *metrics READ metrics WRITE setMetrics NOTIFY metricsChanged)
    Q_PROPERTY(WeatherService *weather READ weather WRITE setWeather NOTIFY weatherServiceChanged)
    Q_PROPERTY(TodoStore *todos READ todos WRITE setTodos NOTIFY todosChanged)
    Q_PROPERTY(IslandMonthGridModel *grid READ grid CONSTANT)

    Q_PROPERTY(bool hasSnapshot READ hasSnapshot NOTIFY weatherChanged)
    Q_PROPERTY(QString conditionText READ conditionText NOTIFY weatherChanged)
    Q_PROPERTY(QString weatherSymbol READ weatherSymbol NOTIFY weatherChanged)
    Q_PROPERTY(QString tempText READ tempText NOTIFY weatherChanged)
    Q_PROPERTY(QString lowText READ lowText NOTIFY weatherChanged)
    Q_PROPERTY(QString highText READ highText NOTIFY weatherChanged)
    Q_PROPERTY(QString cityText READ cityText NOTIFY weatherChanged)
    Q_PROPERTY(int windKmh READ windKmh NOTIFY weatherChanged)
    // The detail lines: two with a snapshot, else the one line that says why there is none.
    Q_PROPERTY(QStringList detailLines READ detailLines NOTIFY weatherChanged)
    // How old the snapshot is ("12 分钟前更新"), with why the last fetch failed
    // when it did; empty without a snapshot.
    Q_PROPERTY(QString ageText READ ageText NOTIFY ageTextChanged)

    Q_PROPERTY(bool hasHoliday READ hasHoliday NOTIFY dayChanged)
    Q_PROPERTY(bool holidayToday READ holidayToday NOTIFY dayChanged)
    Q_PROPERTY(QString holidayText READ holidayText NOTIFY dayChanged)
    Q_PROPERTY(QString zodiacSymbol READ zodiacSymbol NOTIFY dayChanged)
    Q_PROPERTY(QString zodiacName READ zodiacName NOTIFY dayChanged)
    Q_PROPERTY(QString zodiacDateRange READ zodiacDateRange NOTIFY dayChanged)
    Q_PROPERTY(QString zodiacElement READ zodiacElement NOTIFY dayChanged)
    Q_PROPERTY(QString zodiacRuler READ zodiacRuler NOTIFY dayChanged)
    Q_PROPERTY(QString zodiacKeywords READ zodiacKeywords NOTIFY dayChanged)
    Q_PROPERTY(QString zodiacIntro READ zodiacIntro NOTIFY dayChanged)

    Q_PROPERTY(bool editingCity READ editingCity NOTIFY editingCityChanged)

public:
    explicit IslandCalendarWeatherModel(QObject *parent = nullptr);

    [[nodiscard]] SystemMetrics *metrics() const { return m_metrics; }
    void setMetrics(SystemMetrics *metrics);
    [[nodiscard]] WeatherService *weather() const { return m_weather; }
    void setWeather(WeatherService *weather);
    [[nodiscard]] TodoStore *todos() const { return m_todos; }
    void setTodos(TodoStore *todos);
    [[nodiscard]] IslandMonthGridModel *grid() { return &m_grid; }

    [[nodiscard]] bool hasSnapshot() const;
    [[nodiscard]] QString conditionText() const;
    [[nodiscard]] QString weatherSymbol() const;
    [[nodiscard]] QString tempText() const;
    [[nodiscard]] QString lowText() const;
    [[nodiscard]] QString highText() const;
    [[nodiscard]] QString cityText() const;
    [[nodiscard]] int windKmh() const;
    [[nodiscard]] QStringList detailLines() const;
    [[nodiscard]] QString ageText() const { return m_ageText; }

    [[nodiscard]] bool hasHoliday() const { return m_holidayDays >= 0; }
    [[nodiscard]] bool holidayToday() const { return m_holidayDays == 0; }
    [[nodiscard]] QString holidayText() const;
    [[nodiscard]] QString zodiacSymbol() const;
    [[nodiscard]] QString zodiacName() const;
    [[nodiscard]] QString zodiacDateRange() const;
    [[nodiscard]] QString zodiacElement() const;
    [[nodiscard]] QString zodiacRuler() const;
    [[nodiscard]] QString zodiacKeywords() const;
    [[nodiscard]] QString zodiacIntro() const;

    [[nodiscard]] bool editingCity() const { return m_editingCity; }
    // A click on the city: the field opens with the typed city (empty while the
    // city is located automatically), which this returns.
    Q_INVOKABLE QString beginCityEdit();
    // Return, or the field losing focus: hands the draft to the weather service
    // once and closes the field. A second call for the same edit does nothing.
    Q_INVOKABLE void commitCity(const QString &draft);

Q_SIGNALS:
    void metricsChanged();
    void weatherServiceChanged();
    void todosChanged();
    void weatherChanged();
    void ageTextChanged();
    void dayChanged();
    void editingCityChanged();
    // The city handed to the weather service, once per edit.
    void cityCommitted(const QString &city);

private:
    void followClock();
    void updateAgeText();
    [[nodiscard]] QString problemText() const;

    QPointer<SystemMetrics> m_metrics;
    QPointer<WeatherService> m_weather;
    QPointer<TodoStore> m_todos;
    IslandMonthGridModel m_grid;
    QDate m_day;
    QString m_holidayName;
    qint64 m_holidayDays = -1;
    int m_zodiac = -1;
    bool m_editingCity = false;
    QString m_ageText;
};
