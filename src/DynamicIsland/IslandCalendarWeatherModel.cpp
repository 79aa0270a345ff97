#include "DynamicIsland/IslandCalendarWeatherModel.h"

#include "Models/DayKey.h"
#include "Services/Calendar/StatutoryHolidays.h"
#include "Services/Calendar/ZodiacSign.h"
#include "Services/Metrics/SystemMetrics.h"
#include "Services/Weather/WeatherService.h"
#include "Stores/TodoStore.h"

namespace {
QString degrees(qint64 value)
{
    return QString::number(value) + QStringLiteral("°");
}
} // namespace

IslandCalendarWeatherModel::IslandCalendarWeatherModel(QObject *parent) : QObject(parent) {}

void IslandCalendarWeatherModel::setMetrics(SystemMetrics *metrics)
{
    if (metrics == m_metrics)
        return;
    if (m_metrics)
        disconnect(m_metrics, nullptr, this, nullptr);
    m_metrics = metrics;
    if (m_metrics) {
        connect(m_metrics, &SystemMetrics::nowChanged, this, &IslandCalendarWeatherModel::followClock);
        for (auto signal : {&SystemMetrics::weatherConditionChanged, &SystemMetrics::weatherTempLowChanged,
                            &SystemMetrics::weatherTempHighChanged, &SystemMetrics::weatherHintChanged})
            connect(m_metrics, signal, this, &IslandCalendarWeatherModel::weatherChanged);
    }
    Q_EMIT metricsChanged();
    Q_EMIT weatherChanged();
    followClock();
}

void IslandCalendarWeatherModel::setWeather(WeatherService *weather)
{
    if (weather == m_weather)
        return;
    if (m_weather)
        disconnect(m_weather, nullptr, this, nullptr);
    m_weather = weather;
    if (m_weather) {
        connect(m_weather, &WeatherService::snapshotChanged, this, &IslandCalendarWeatherModel::weatherChanged);
        connect(m_weather, &WeatherService::manualCityChanged, this, &IslandCalendarWeatherModel::weatherChanged);
    }
    Q_EMIT weatherServiceChanged();
    Q_EMIT weatherChanged();
}

void IslandCalendarWeatherModel::setTodos(TodoStore *todos)
{
    if (todos == m_todos)
        return;
    m_todos = todos;
    m_grid.setTodos(todos);
    Q_EMIT todosChanged();
}

void IslandCalendarWeatherModel::followClock()
{
    if (!m_metrics)
        return;
    const QDate day = m_metrics->now().toLocalTime().date();
    m_grid.setToday(day);
    if (day == m_day || !day.isValid())
        return;
    m_day = day;
    const auto next = StatutoryHolidays::nextHoliday(DayKey::of(day));
    m_holidayName = next ? next->holiday.name : QString();
    m_holidayDays = next ? next->daysUntil : -1;
    m_zodiac = int(ZodiacSigns::of(day.month(), day.day()));
    Q_EMIT dayChanged();
}

bool IslandCalendarWeatherModel::hasSnapshot() const
{
    return m_weather && m_weather->snapshot().has_value();
}

QString IslandCalendarWeatherModel::conditionText() const
{
    if (hasSnapshot())
        return m_weather->snapshot()->condition;
    return m_metrics ? m_metrics->weatherCondition() : QString();
}

QString IslandCalendarWeatherModel::weatherSymbol() const
{
    if (hasSnapshot())
        return m_weather->snapshot()->symbolName;
    const QString placeholder = m_metrics ? m_metrics->weatherCondition() : QString();
    if (placeholder == QStringLiteral("小雨"))
        return QStringLiteral("cloud.rain.fill");
    if (placeholder == QStringLiteral("多云") || placeholder == QStringLiteral("阴") ||
        placeholder == QStringLiteral("晴间多云"))
        return QStringLiteral("cloud.sun.fill");
    return QStringLiteral("sun.max.fill");
}

QString IslandCalendarWeatherModel::tempText() const
{
    if (hasSnapshot())
        return degrees(m_weather->snapshot()->temperature);
    return degrees(m_metrics ? m_metrics->weatherTempHigh() : 0);
}

QString IslandCalendarWeatherModel::lowText() const
{
    if (hasSnapshot())
        return degrees(m_weather->snapshot()->todayLow);
    return degrees(m_metrics ? m_metrics->weatherTempLow() : 0);
}

QString IslandCalendarWeatherModel::highText() const
{
    if (hasSnapshot())
        return degrees(m_weather->snapshot()->todayHigh);
    return degrees(m_metrics ? m_metrics->weatherTempHigh() : 0);
}

QString IslandCalendarWeatherModel::cityText() const
{
    if (hasSnapshot() && !m_weather->snapshot()->city.isEmpty())
        return m_weather->snapshot()->city;
    const QString typed = m_weather ? m_weather->manualCity() : QString();
    return typed.isEmpty() ? QStringLiteral("自动定位") : typed;
}

int IslandCalendarWeatherModel::windKmh() const
{
    return hasSnapshot() ? int(m_weather->snapshot()->windKmh) : 0;
}

QStringList IslandCalendarWeatherModel::detailLines() const
{
    if (hasSnapshot()) {
        const WeatherSnapshot &s = *m_weather->snapshot();
        return {QStringLiteral("💧%1% · 🌬%2km/h · 体感%3°").arg(s.humidity).arg(s.windKmh).arg(s.feelsLike),
                QStringLiteral("明天 %1°~%2° %3").arg(s.tomorrowLow).arg(s.tomorrowHigh).arg(s.tomorrowCondition)};
    }
    const QString hint = m_metrics ? m_metrics->weatherHint() : QString();
    return hint.isEmpty() ? QStringList() : QStringList{hint};
}

QString IslandCalendarWeatherModel::holidayText() const
{
    if (m_holidayDays < 0)
        return {};
    if (m_holidayDays == 0)
        return QStringLiteral("今天") + m_holidayName + QStringLiteral("，假期愉快！");
    return m_holidayName + QStringLiteral("还有 ") + QString::number(m_holidayDays) + QStringLiteral(" 天");
}

QString IslandCalendarWeatherModel::zodiacSymbol() const
{
    return m_zodiac < 0 ? QString() : ZodiacSigns::symbol(ZodiacSign(m_zodiac));
}

QString IslandCalendarWeatherModel::zodiacName() const
{
    return m_zodiac < 0 ? QString() : rawValue(ZodiacSign(m_zodiac));
}

QString IslandCalendarWeatherModel::zodiacDateRange() const
{
    return m_zodiac < 0 ? QString() : ZodiacSigns::dateRange(ZodiacSign(m_zodiac));
}

QString IslandCalendarWeatherModel::zodiacElement() const
{
    return m_zodiac < 0 ? QString() : ZodiacSigns::element(ZodiacSign(m_zodiac));
}

QString IslandCalendarWeatherModel::zodiacRuler() const
{
    return m_zodiac < 0 ? QString() : ZodiacSigns::ruler(ZodiacSign(m_zodiac));
}

QString IslandCalendarWeatherModel::zodiacKeywords() const
{
    return m_zodiac < 0 ? QString() : ZodiacSigns::keywords(ZodiacSign(m_zodiac));
}

QString IslandCalendarWeatherModel::zodiacIntro() const
{
    return m_zodiac < 0 ? QString() : ZodiacSigns::intro(ZodiacSign(m_zodiac));
}

QString IslandCalendarWeatherModel::beginCityEdit()
{
    if (!m_editingCity) {
        m_editingCity = true;
        Q_EMIT editingCityChanged();
    }
    return m_weather ? m_weather->manualCity() : QString();
}

void IslandCalendarWeatherModel::commitCity(const QString &draft)
{
    // Return closes the field, and the focus it then loses must not commit again.
    if (!m_editingCity)
        return;
    m_editingCity = false;
    Q_EMIT editingCityChanged();
    if (m_weather)
        m_weather->setCity(draft);
    Q_EMIT cityCommitted(draft);
}
