// The texts of the collapsed pill's side labels and the calendar progress.
#include "Services/Metrics/SystemMetrics.h"

#include "Foundation/Text/CNumberFormat.h"
#include "Services/Calendar/ChineseCalendarKit.h"

#include <algorithm>
#include <cmath>

namespace {

const char *const kWeekdays[] = {"周一", "周二", "周三", "周四", "周五", "周六", "周日"}; // Qt: 1 = Monday
const char *const kWindDirections[] = {"北风", "东北风", "东风", "东南风", "南风", "西南风", "西风", "西北风"};
const char *const kLunarMonthChars[] = {"正", "二", "三", "四", "五", "六", "七", "八", "九", "十", "冬", "腊"};

double clamp01(double value)
{
    return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
}

// Seconds of the day that have passed, over 86400 (not clamped: a 25-hour day runs over).
double dayFraction(const QDateTime &local)
{
    const QDateTime start = local.date().startOfDay(local.timeZone());
    return double(start.msecsTo(local)) / 1000.0 / 86400.0;
}

QString percentText(double fraction)
{
    return CNumberFormat::whole(fraction) + QLatin1Char('%');
}

QString weekdayName(QDate day)
{
    const int w = day.dayOfWeek();
    return w >= 1 && w <= 7 ? QString::fromUtf8(kWeekdays[w - 1]) : QString();
}

QString lunarLabel(QDate day)
{
    const ChineseCalendarKit::LunarDate lunar = ChineseCalendarKit::lunarDate(day);
    QString month = lunar.month >= 1 && lunar.month <= 12 ? QString::fromUtf8(kLunarMonthChars[lunar.month - 1])
                                                          : QString::number(lunar.month);
    if (lunar.isLeapMonth)
        month.prepend(QStringLiteral("闰"));
    const QString dayText =
        lunar.day >= 1 && lunar.day <= 30 ? ChineseCalendarKit::lunarDayName(lunar.day) : QString::number(lunar.day);
    return month + QStringLiteral(" / ") + dayText;
}

// A weather kind's text from the forecast's snapshot; a dash while there is none
// (or the snapshot lacks that figure), so nothing made up reads as weather.
QString weatherLabel(CompactIconKind kind, const std::optional<WeatherSnapshot> &snapshot)
{
    const QString none = QStringLiteral("—");
    if (!snapshot)
        return none;
    switch (kind) {
    case CompactIconKind::weather:
        return snapshot->condition;
    case CompactIconKind::tempRange:
        return QString::number(snapshot->todayLow) + QStringLiteral("°~") + QString::number(snapshot->todayHigh) +
               QStringLiteral("°");
    case CompactIconKind::humidity:
        return QStringLiteral("💧 ") + QString::number(snapshot->humidity) + QLatin1Char('%');
    case CompactIconKind::windSpeed:
        return QStringLiteral("🌬 ") + CNumberFormat::whole(double(snapshot->windKmh) / 3.6) + QStringLiteral("m/s");
    case CompactIconKind::windDirection: {
        if (!snapshot->windDirection)
            return none;
        // Eight sectors of 45°, the first centred on north.
        const qint64 sector = ((*snapshot->windDirection % 360 + 360) % 360 + 22) / 45 % 8;
        return QString::fromUtf8(kWindDirections[sector]);
    }
    default:
        return none;
    }
}

} // namespace

double SystemMetrics::dayProgress(const QDateTime &at, const QTimeZone &zone)
{
    return clamp01(dayFraction(at.toTimeZone(zone)));
}

double SystemMetrics::weekProgress(const QDateTime &at, const QTimeZone &zone)
{
    const QDateTime local = at.toTimeZone(zone);
    // Qt numbers Monday 1 ... Sunday 7, so days since Monday are dayOfWeek - 1.
    return clamp01((local.date().dayOfWeek() - 1 + dayFraction(local)) / 7.0);
}

double SystemMetrics::monthProgress(const QDateTime &at, const QTimeZone &zone)
{
    const QDateTime local = at.toTimeZone(zone);
    const int length = local.date().daysInMonth();
    return clamp01((local.date().day() - 1 + dayFraction(local)) / double(length > 0 ? length : 30));
}

double SystemMetrics::quarterProgress(const QDateTime &at, const QTimeZone &zone)
{
    const QDateTime local = at.toTimeZone(zone);
    const QDate first(local.date().year(), (local.date().month() - 1) / 3 * 3 + 1, 1);
    const QDateTime start = first.startOfDay(zone);
    const QDateTime end = first.addMonths(3).startOfDay(zone);
    const qint64 span = start.msecsTo(end);
    if (!start.isValid() || !end.isValid() || span <= 0)
        return 0;
    return clamp01(double(start.msecsTo(local)) / double(span));
}

double SystemMetrics::yearProgress(const QDateTime &at, const QTimeZone &zone)
{
    const QDateTime local = at.toTimeZone(zone);
    const QDateTime start = QDate(local.date().year(), 1, 1).startOfDay(zone);
    const QDateTime end = QDate(local.date().year() + 1, 1, 1).startOfDay(zone);
    const qint64 span = start.msecsTo(end);
    if (!start.isValid() || !end.isValid() || span <= 0)
        return 0;
    return clamp01(double(start.msecsTo(local)) / double(span));
}

QString SystemMetrics::label(CompactIconKind kind, std::optional<QDateTime> at) const
{
    const QDateTime local = at.value_or(m_now).toTimeZone(m_zone);
    const QDate day = local.date();
    switch (kind) {
    case CompactIconKind::network:
        return QStringLiteral("▲ ") + CNumberFormat::whole(m_networkUpKBps) + QStringLiteral(" KB/s\n▼ ") +
               CNumberFormat::whole(m_networkDownKBps) + QStringLiteral(" KB/s");
    case CompactIconKind::lunar:
        return lunarLabel(day);
    case CompactIconKind::calendarWeek:
        return weekdayName(day) + QLatin1Char(' ') + QString::number(day.day());
    case CompactIconKind::calendarDay:
        return QString::number(day.month()) + QLatin1Char('/') + QString::number(day.day());
    case CompactIconKind::weekday:
        return weekdayName(day);
    case CompactIconKind::clock:
        return local.time().toString(QStringLiteral("HH:mm"));
    case CompactIconKind::dayProgress:
        return percentText(dayProgress(local, m_zone) * 100);
    case CompactIconKind::weekProgress:
        return percentText(weekProgress(local, m_zone) * 100);
    case CompactIconKind::monthProgress:
        return percentText(monthProgress(local, m_zone) * 100);
    case CompactIconKind::quarterProgress:
        return percentText(quarterProgress(local, m_zone) * 100);
    case CompactIconKind::yearProgress:
        return percentText(yearProgress(local, m_zone) * 100);
    case CompactIconKind::battery:
        if (!m_batteryPercent)
            return QStringLiteral("—%");
        return (m_batteryIsCharging ? QStringLiteral("⚡ ") : QString()) + QString::number(*m_batteryPercent) +
               QLatin1Char('%');
    case CompactIconKind::cpu:
        return percentText(m_cpuPercent);
    case CompactIconKind::memory:
        return percentText(m_memoryUsedPercent);
    case CompactIconKind::disk:
        return percentText(m_diskUsedPercent);
    case CompactIconKind::weather:
    case CompactIconKind::tempRange:
    case CompactIconKind::humidity:
    case CompactIconKind::windSpeed:
    case CompactIconKind::windDirection:
        return weatherLabel(kind, m_weather);
    }
    return {};
}

QString SystemMetrics::singleLineLabel(CompactIconKind kind) const
{
    return label(kind).replace(QLatin1Char('\n'), QLatin1Char(' '));
}
