#include "Services/Calendar/ChineseCalendarKit.h"

#include "Models/DayKey.h"
#include "Services/Calendar/LunarMonthTable.h"
#include "Services/Calendar/SolarLongitude.h"
#include "Services/Calendar/StatutoryHolidays.h"

#include <QHash>
#include <QMutex>

#include <unicode/calendar.h>
#include <unicode/timezone.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>

namespace ChineseCalendarKit {

namespace {

constexpr std::array<const char *, 13> kMonthNames{"",     "正月", "二月", "三月", "四月", "五月", "六月",
                                                   "七月", "八月", "九月", "十月", "冬月", "腊月"};
constexpr std::array<const char *, 31> kDayNames{"",     "初一", "初二", "初三", "初四", "初五", "初六", "初七",
                                                 "初八", "初九", "初十", "十一", "十二", "十三", "十四", "十五",
                                                 "十六", "十七", "十八", "十九", "二十", "廿一", "廿二", "廿三",
                                                 "廿四", "廿五", "廿六", "廿七", "廿八", "廿九", "三十"};
constexpr std::array<const char *, 24> kTermNames{"小寒", "大寒", "立春", "雨水", "惊蛰", "春分", "清明", "谷雨",
                                                  "立夏", "小满", "芒种", "夏至", "小暑", "大暑", "立秋", "处暑",
                                                  "白露", "秋分", "寒露", "霜降", "立冬", "小雪", "大雪", "冬至"};

struct DayName {
    int month, day;
    const char *name;
};
constexpr DayName kLunarFestivals[] = {{1, 1, "春节"},    {1, 15, "元宵节"}, {2, 2, "龙抬头"},  {5, 5, "端午节"},
                                       {7, 7, "七夕节"},  {7, 15, "中元节"}, {8, 15, "中秋节"}, {9, 9, "重阳节"},
                                       {12, 8, "腊八节"}, {12, 23, "小年"}};
constexpr DayName kGregorianFestivals[] = {
    {1, 1, "元旦"},     {2, 14, "情人节"},  {3, 8, "妇女节"},   {3, 12, "植树节"}, {4, 1, "愚人节"},  {5, 1, "劳动节"},
    {5, 4, "青年节"},   {6, 1, "儿童节"},   {7, 1, "建党节"},   {8, 1, "建军节"},  {9, 10, "教师节"}, {10, 1, "国庆节"},
    {10, 31, "万圣夜"}, {11, 11, "光棍节"}, {12, 24, "平安夜"}, {12, 25, "圣诞节"}};

// Months of 1900-2100 whose official first day (the day of the new moon in
// UTC+8) differs from ICU 72's, that end on a day where ICU already starts the
// next month, or that ICU numbers otherwise because a principal term falls
// just after midnight China time. Found by comparing ICU, day by day, with new
// moons and principal terms computed from VSOP87/ELP and turned into UT with
// the ΔT the solar terms use (scripts/chinese-calendar-reference.py); each new
// moon or term here falls within minutes of midnight China time, well beyond
// ΔT's uncertainty. Before 1929 the almanacs reckoned with Beijing's local mean
// time (UTC+7:45:40): the new moons that start the tenth months of 1914 and 1920
// and the first of 1916 fall minutes after midnight UTC+8, and those months
// start a day earlier there, as ICU has them, so they need no row. (The fourth
// month of 1906, new moon 00:06, starts on 24 April in the almanacs and ICU.)
struct CorrectionRow {
    int year, month, day; // official first day
    int length;
    int lunarMonth;
    bool leap;
};
constexpr CorrectionRow kCorrections[] = {
    {1917, 3, 23, 29, 2, true},   // 谷雨 00:17 on 21 April, in the next month: ICU leaps after 三月
    {1917, 4, 21, 30, 3, false},  // ICU's 闰三月
    {1922, 6, 25, 29, 5, true},   // 大暑 00:19 on 24 July, in the next month: ICU leaps after 六月
    {1922, 7, 24, 30, 6, false},  // ICU's 闰六月
    {1954, 2, 3, 30, 1, false},   // new moon 23:55: ICU puts the new year on the 4th
    {1955, 2, 22, 30, 2, false},  // new moon 23:54: ICU starts the month on the 23rd
    {1987, 7, 26, 29, 6, true},   // 处暑 00:09 on 24 August, in the next month: ICU leaps after 七月
    {1987, 8, 24, 30, 7, false},  // ICU's 闰七月
    {1999, 1, 17, 30, 12, false}, // new moon 23:46: ICU starts the month on the 18th
    {2012, 8, 17, 30, 7, false},  // new moon 23:54: ICU starts the month on the 18th
    {2018, 10, 9, 30, 9, false},  // ICU ends it a day early (see the next row)
    {2018, 11, 8, 29, 10, false}, // new moon 00:02: ICU starts the month on the 7th
    {2027, 2, 6, 30, 1, false},   // new moon 23:56: ICU puts the new year on the 7th
    {2030, 1, 4, 30, 12, false},  // ICU ends it a day early (see the next row)
    {2030, 2, 3, 29, 1, false},   // ICU puts the new year on 2 February
    {2070, 3, 12, 30, 2, false},  // new moon 23:51: ICU starts the month on the 13th
};

// The days the month table answers, as Julian day numbers.
constexpr qint64 kTableFirstDay = LunarMonthTable::kRows[0].firstDay;
constexpr const LunarMonthTable::Row &kLastMonth = LunarMonthTable::kRows[std::size(LunarMonthTable::kRows) - 1];
constexpr qint64 kTableLastDay = qint64(kLastMonth.firstDay) + kLastMonth.length - 1;

struct Caches {
    QMutex mutex;
    QHash<qint64, LunarDate> lunar;
    QHash<int, std::array<QDate, 24>> terms;
};
Caches &caches()
{
    static Caches c;
    return c;
}

} // namespace

const QList<MonthCorrection> &monthCorrections()
{
    static const QList<MonthCorrection> rows = [] {
        QList<MonthCorrection> out;
        for (const CorrectionRow &r : kCorrections)
            out.append({QDate(r.year, r.month, r.day), r.length, r.lunarMonth, r.leap});
        return out;
    }();
    return rows;
}

LunarDate icuLunarDate(QDate day)
{
    // One calendar per thread: building one costs far more than asking it.
    thread_local std::unique_ptr<icu::Calendar> calendar = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Calendar> c(icu::Calendar::createInstance(icu::TimeZone::getGMT()->clone(),
                                                                       icu::Locale("zh@calendar=chinese"), status));
        return U_SUCCESS(status) ? std::move(c) : nullptr;
    }();
    if (!calendar || !day.isValid())
        return {};
    UErrorCode status = U_ZERO_ERROR;
    // Noon of the civil day: ICU fixes its month starts in UTC+8 itself.
    constexpr qint64 kUnixEpochJulianDay = 2440588;
    const double ms = double(day.toJulianDay() - kUnixEpochJulianDay) * 86400000.0 + 43200000.0;
    calendar->setTime(ms, status);
    const LunarDate date{calendar->get(UCAL_MONTH, status) + 1, calendar->get(UCAL_DATE, status),
                         calendar->get(UCAL_IS_LEAP_MONTH, status) != 0};
    return U_SUCCESS(status) ? date : LunarDate{};
}

LunarDate correctedIcuLunarDate(QDate day)
{
    if (!day.isValid())
        return {};
    const qint64 key = day.toJulianDay();
    for (const MonthCorrection &row : monthCorrections()) {
        const qint64 offset = key - row.start.toJulianDay();
        if (offset >= 0 && offset < row.length)
            return {row.month, int(offset) + 1, row.isLeapMonth};
    }
    return icuLunarDate(day);
}

QDate lunarTableFirstDay()
{
    return QDate::fromJulianDay(kTableFirstDay);
}

QDate lunarTableLastDay()
{
    return QDate::fromJulianDay(kTableLastDay);
}

LunarDate lunarDate(QDate day)
{
    const qint64 key = day.toJulianDay();
    if (day.isValid() && key >= kTableFirstDay && key <= kTableLastDay) {
        // The last month starting on or before the day.
        const auto next = std::upper_bound(std::begin(LunarMonthTable::kRows), std::end(LunarMonthTable::kRows), key,
                                           [](qint64 k, const LunarMonthTable::Row &row) { return k < row.firstDay; });
        const LunarMonthTable::Row &row = *std::prev(next);
        return {row.month, int(key - row.firstDay) + 1, row.leap};
    }
    Caches &c = caches();
    {
        QMutexLocker lock(&c.mutex);
        const auto it = c.lunar.constFind(key);
        if (it != c.lunar.constEnd())
            return *it;
    }
    const LunarDate date = correctedIcuLunarDate(day);
    QMutexLocker lock(&c.mutex);
    if (c.lunar.size() > 8192) // a calendar page or two a day: never near this
        c.lunar.clear();
    c.lunar.insert(key, date);
    return date;
}

QString lunarMonthName(int month)
{
    return month >= 1 && month <= 12 ? QString::fromUtf8(kMonthNames[size_t(month)]) : QString();
}

QString lunarDayName(int day)
{
    return day >= 1 && day <= 30 ? QString::fromUtf8(kDayNames[size_t(day)]) : QString();
}

QString lunarMonthName(const LunarDate &date)
{
    const QString name = lunarMonthName(date.month);
    return date.isLeapMonth && !name.isEmpty() ? QStringLiteral("闰") + name : name;
}

QString lunarText(QDate day)
{
    const LunarDate date = lunarDate(day);
    if (date.day == 1 && date.month >= 1 && date.month <= 12)
        return lunarMonthName(date);
    return lunarDayName(date.day);
}

QString lunarFullLabel(QDate day)
{
    const LunarDate date = lunarDate(day);
    const QString month =
        date.month >= 1 && date.month <= 12 ? lunarMonthName(date) : QString::number(date.month) + QStringLiteral("月");
    const QString dayText = date.day >= 1 && date.day <= 30 ? lunarDayName(date.day) : QString::number(date.day);
    return month + QStringLiteral(" / ") + dayText;
}

QString solarTermName(int index)
{
    return index >= 0 && index < 24 ? QString::fromUtf8(kTermNames[size_t(index)]) : QString();
}

std::optional<QString> solarTerm(QDate day)
{
    if (!day.isValid() || day.year() < 2000 || day.year() > 2100)
        return std::nullopt;
    std::array<QDate, 24> dates;
    Caches &c = caches();
    {
        QMutexLocker lock(&c.mutex);
        const auto it = c.terms.constFind(day.year());
        if (it != c.terms.constEnd())
            dates = *it;
    }
    if (!dates[0].isValid()) {
        dates = SolarLongitude::termDates(day.year());
        QMutexLocker lock(&c.mutex);
        c.terms.insert(day.year(), dates);
    }
    for (int i = 0; i < 24; ++i)
        if (dates[size_t(i)] == day)
            return solarTermName(i);
    return std::nullopt;
}

std::optional<QString> lunarFestival(int month, int day)
{
    for (const DayName &f : kLunarFestivals)
        if (f.month == month && f.day == day)
            return QString::fromUtf8(f.name);
    return std::nullopt;
}

std::optional<QString> gregorianFestival(int month, int day)
{
    for (const DayName &f : kGregorianFestivals)
        if (f.month == month && f.day == day)
            return QString::fromUtf8(f.name);
    return std::nullopt;
}

std::optional<QString> weekOrdinalFestival(QDate day)
{
    const int dom = day.day();
    const int weekday = day.dayOfWeek(); // 1 Monday ... 7 Sunday
    if (day.month() == 5 && weekday == 7 && dom >= 8 && dom <= 14)
        return QStringLiteral("母亲节");
    if (day.month() == 6 && weekday == 7 && dom >= 15 && dom <= 21)
        return QStringLiteral("父亲节");
    if (day.month() == 11 && weekday == 4 && dom >= 22 && dom <= 28)
        return QStringLiteral("感恩节");
    return std::nullopt;
}

bool isLunarNewYearEve(QDate day)
{
    const QDate next = day.addDays(1);
    if (!next.isValid())
        return false;
    const LunarDate date = lunarDate(next);
    return date.month == 1 && date.day == 1 && !date.isLeapMonth;
}

DayInfo dayInfo(QDate day)
{
    DayInfo info;
    const QString key = DayKey::of(day);
    const LunarDate lunar = lunarDate(day);
    std::optional<QString> festival;
    if (isLunarNewYearEve(day))
        festival = QStringLiteral("除夕");
    // A leap month repeats the number of the month before it, not its festivals.
    if (!festival && !lunar.isLeapMonth)
        festival = lunarFestival(lunar.month, lunar.day);
    if (!festival)
        festival = gregorianFestival(day.month(), day.day());
    if (!festival)
        festival = weekOrdinalFestival(day);
    if (festival) {
        info.festival = festival;
        info.isWarmFestival = true;
    } else {
        info.festival = solarTerm(day);
    }
    info.lunarText = lunarText(day);
    info.inStatutoryHoliday = StatutoryHolidays::holiday(key).has_value();
    info.isMakeupWorkday = StatutoryHolidays::isMakeupWorkday(key);
    return info;
}

} // namespace ChineseCalendarKit
