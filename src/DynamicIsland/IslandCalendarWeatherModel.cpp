#include "DynamicIsland/IslandCalendarWeatherModel.h"

#include "Models/DayKey.h"
#include "Services/Calendar/StatutoryHolidays.h"
#include "Services/Calendar/ZodiacSign.h"
#include "Services/Metrics/SystemMetrics.h"
#include "Services/Weather/WeatherService.h"
#include "Stores/TodoStore.h"

#include <algorithm>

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
    if (m_metrics)
        connect(m_metrics, &SystemMetrics::nowChanged, this, &IslandCalendarWeatherModel::followClock);
    Q_EMIT metricsChanged();
    followClock();
}

void IslandCalendarWeatherModel::setWeather(WeatherService *weather)
{
    if (weather == m_weather)
        return;
    if (m_weather)
        disconnect(m_weather, nullptr, this, nullptr);
    m_weather = weather;
    if (m_weather)
        for (auto signal : {&WeatherService::snapshotChanged, &WeatherService::manualCityChanged,
                            &WeatherService::loadingChanged, &WeatherService::problemChanged})
            connect(m_weather, signal, this, [this] {
                Q_EMIT weatherChanged();
                updateAgeText();
            });
    Q_EMIT weatherServiceChanged();
    Q_EMIT weatherChanged();
    updateAgeText();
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
    updateAgeText();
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
    return hasSnapshot() ? m_weather->snapshot()->condition : QStringLiteral("暂无天气数据");
}

QString IslandCalendarWeatherModel::weatherSymbol() const
{
    return hasSnapshot() ? m_weather->snapshot()->symbolName : QStringLiteral("questionmark.circle");
}

QString IslandCalendarWeatherModel::tempText() const
{
    return hasSnapshot() ? degrees(m_weather->snapshot()->temperature) : QStringLiteral("—");
}

QString IslandCalendarWeatherModel::lowText() const
{
    return hasSnapshot() ? degrees(m_weather->snapshot()->todayLow) : QString();
}

QString IslandCalendarWeatherModel::highText() const
{
    return hasSnapshot() ? degrees(m_weather->snapshot()->todayHigh) : QString();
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

// Why the last fetch brought nothing, and what the user can do about it; empty
// while one runs or none has failed.
QString IslandCalendarWeatherModel::problemText() const
{
    if (!m_weather || m_weather->loading())
        return {};
    switch (m_weather->problem()) {
    case WeatherService::Problem::none:
        return {};
    case WeatherService::Problem::offline:
        return QStringLiteral("无法联网，联网后自动更新");
    case WeatherService::Problem::placeNotFound:
        return QStringLiteral("找不到「%1」，点城市名重新输入").arg(m_weather->manualCity());
    case WeatherService::Problem::locationUnknown:
        return QStringLiteral("无法自动定位，点城市名输入城市");
    case WeatherService::Problem::serviceUnavailable:
        return QStringLiteral("天气服务暂不可用，稍后自动重试");
    }
    return {};
}

QStringList IslandCalendarWeatherModel::detailLines() const
{
    if (hasSnapshot()) {
        const WeatherSnapshot &s = *m_weather->snapshot();
        return {QStringLiteral("💧%1% · 🌬%2km/h · 体感%3°").arg(s.humidity).arg(s.windKmh).arg(s.feelsLike),
                QStringLiteral("明天 %1°~%2° %3").arg(s.tomorrowLow).arg(s.tomorrowHigh).arg(s.tomorrowCondition)};
    }
    // Before the first fetch has ended (or while one runs) the weather is on its way.
    const QString problem = problemText();
    return {problem.isEmpty() ? QStringLiteral("正在获取天气…") : problem};
}

void IslandCalendarWeatherModel::updateAgeText()
{
    QString text;
    if (hasSnapshot() && m_metrics) {
        const qint64 minutes = std::max<qint64>(0, m_weather->snapshot()->fetchedAt.secsTo(m_metrics->now()) / 60);
        if (minutes < 1)
            text = QStringLiteral("刚刚更新");
        else if (minutes < 60)
            text = QStringLiteral("%1 分钟前更新").arg(minutes);
        else if (minutes < 24 * 60)
            text = QStringLiteral("%1 小时前更新").arg(minutes / 60);
        else
            text = QStringLiteral("%1 天前更新").arg(minutes / (24 * 60));
        const QString problem = problemText();
        if (!problem.isEmpty())
            text += QStringLiteral(" · ") + problem.section(QStringLiteral("，"), 0, 0);
    }
    if (text == m_ageText)
        return;
    m_ageText = text;
    Q_EMIT ageTextChanged();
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
