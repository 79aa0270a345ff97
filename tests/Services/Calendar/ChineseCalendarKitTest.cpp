#include "Services/Calendar/ChineseCalendarKit.h"
#include "Services/Calendar/SolarLongitude.h"
#include "support/Fixtures.h"

#include <QDate>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace ChineseCalendarKit;

struct MonthStart {
    QDate start;
    int month;
    bool leap;
};

// Every lunar month of 2000-2100 by the official rules, from the reference table.
std::vector<MonthStart> referenceMonths()
{
    std::vector<MonthStart> months;
    for (const QByteArray &line : readFixture(QStringLiteral("calendar/lunar-months-2000-2100.tsv")).split('\n')) {
        const QList<QByteArray> f = line.split('\t');
        if (f.size() == 3)
            months.push_back({QDate::fromString(QString::fromLatin1(f[0]), Qt::ISODate), f[1].toInt(), f[2] == "1"});
    }
    return months;
}

TEST(ChineseCalendarKit, EveryDayFrom2000To2100MatchesTheOfficialCalendar)
{
    const auto months = referenceMonths();
    ASSERT_GT(months.size(), 1240u);
    int mismatches = 0;
    for (size_t i = 0; i + 1 < months.size(); ++i) {
        for (QDate d = months[i].start; d < months[i + 1].start; d = d.addDays(1)) {
            if (d.year() < 2000 || d.year() > 2100)
                continue;
            const LunarDate want{months[i].month, int(months[i].start.daysTo(d)) + 1, months[i].leap};
            const LunarDate got = lunarDate(d);
            if (!(got == want) && ++mismatches < 10)
                ADD_FAILURE() << d.toString(Qt::ISODate).toStdString() << ": got " << got.month << "/" << got.day
                              << (got.isLeapMonth ? " leap" : "") << ", want " << want.month << "/" << want.day;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// Each corrected month is one ICU 72 gets wrong; without the correction the
// official first day (or the last day before the next month) reads otherwise.
TEST(ChineseCalendarKit, EachCorrectedMonthFixesADayIcuGetsWrong)
{
    struct Case {
        QDate day;
        LunarDate official;
    };
    const Case cases[] = {
        {QDate(2012, 8, 17), {7, 1, false}}, {QDate(2018, 11, 7), {9, 30, false}}, {QDate(2018, 11, 8), {10, 1, false}},
        {QDate(2027, 2, 6), {1, 1, false}},  {QDate(2030, 2, 2), {12, 30, false}}, {QDate(2030, 2, 3), {1, 1, false}},
        {QDate(2057, 9, 28), {9, 1, false}}, {QDate(2070, 3, 12), {2, 1, false}},
    };
    ASSERT_EQ(monthCorrections().size(), qsizetype(std::size(cases)));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString());
        EXPECT_FALSE(icuLunarDate(c.day) == c.official);
        EXPECT_EQ(lunarDate(c.day), c.official);
    }
    // 2027's new year is the 6th: its eve is the 5th, not the 6th.
    EXPECT_TRUE(isLunarNewYearEve(QDate(2027, 2, 5)));
    EXPECT_EQ(dayInfo(QDate(2027, 2, 6)).festival, QStringLiteral("春节"));
}

TEST(ChineseCalendarKit, SolarTermsFallOnTheDayTheSunReachesTheirLongitude)
{
    int checked = 0;
    for (const QByteArray &line : readFixture(QStringLiteral("calendar/solar-terms-2000-2100.tsv")).split('\n')) {
        const QList<QByteArray> f = line.split('\t');
        if (f.size() != 4)
            continue;
        const QDate day = QDate::fromString(QString::fromLatin1(f[2]), Qt::ISODate);
        const QString name = solarTermName(f[1].toInt());
        EXPECT_EQ(solarTerm(day), name) << f[2].toStdString() << " " << f[3].toStdString();
        EXPECT_NE(solarTerm(day.addDays(1)), name);
        ++checked;
    }
    EXPECT_EQ(checked, 101 * 24);
}

TEST(ChineseCalendarKit, TermsOf2026AreThePublishedDays)
{
    // The published 2026 calendar (China time).
    const int published[24][2] = {{1, 5}, {1, 20}, {2, 4},  {2, 18},  {3, 5},  {3, 20},  {4, 5},  {4, 20},
                                  {5, 5}, {5, 21}, {6, 5},  {6, 21},  {7, 7},  {7, 23},  {8, 7},  {8, 23},
                                  {9, 7}, {9, 23}, {10, 8}, {10, 23}, {11, 7}, {11, 22}, {12, 7}, {12, 22}};
    const auto dates = SolarLongitude::termDates(2026);
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(dates[size_t(i)], QDate(2026, published[i][0], published[i][1])) << solarTermName(i).toStdString();
    // 冬至 2021 came 53 seconds before midnight.
    EXPECT_EQ(solarTerm(QDate(2021, 12, 21)), QStringLiteral("冬至"));
    EXPECT_EQ(solarTerm(QDate(1999, 12, 22)), std::nullopt);
    EXPECT_EQ(solarTerm(QDate(2101, 1, 5)), std::nullopt);
}

TEST(ChineseCalendarKit, TextsAndFestivals)
{
    // 2026-07-20 is 六月初七; 2026-09-11 is 八月初一.
    EXPECT_EQ(lunarText(QDate(2026, 7, 20)), QStringLiteral("初七"));
    EXPECT_EQ(lunarFullLabel(QDate(2026, 7, 20)), QStringLiteral("六月 / 初七"));
    EXPECT_EQ(lunarText(QDate(2026, 9, 11)), QStringLiteral("八月"));
    EXPECT_EQ(lunarFullLabel(QDate(2026, 9, 11)), QStringLiteral("八月 / 初一"));

    struct Case {
        QDate day;
        std::optional<QString> festival;
        bool warm;
    };
    const Case cases[] = {
        {QDate(2026, 2, 16), QStringLiteral("除夕"), true}, // 腊月 has 29 days in 2025-26
        {QDate(2026, 2, 17), QStringLiteral("春节"), true},
        {QDate(2026, 5, 10), QStringLiteral("母亲节"), true},
        {QDate(2026, 11, 26), QStringLiteral("感恩节"), true},
        {QDate(2026, 6, 21), QStringLiteral("父亲节"), true}, // also 夏至
        {QDate(2026, 1, 5), QStringLiteral("小寒"), false},
        {QDate(2026, 10, 8), QStringLiteral("寒露"), false},
        {QDate(2026, 10, 1), QStringLiteral("国庆节"), true},
        {QDate(2026, 3, 3), QStringLiteral("元宵节"), true},
        {QDate(2026, 3, 9), std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString());
        const DayInfo info = dayInfo(c.day);
        EXPECT_EQ(info.festival, c.festival);
        EXPECT_EQ(info.isWarmFestival, c.warm);
    }
}

TEST(ChineseCalendarKit, ALeapMonthCarriesTheNumberOfTheMonthBeforeIt)
{
    // 2025's sixth month repeats from 25 July; 2028's fifth from 23 June.
    EXPECT_EQ(lunarDate(QDate(2025, 7, 25)), (LunarDate{6, 1, true}));
    EXPECT_EQ(lunarText(QDate(2025, 7, 25)), QStringLiteral("六月"));
    // The fifth day of a leap fifth month is 端午 as well.
    EXPECT_EQ(lunarDate(QDate(2028, 6, 27)), (LunarDate{5, 5, true}));
    EXPECT_EQ(dayInfo(QDate(2028, 6, 27)).festival, QStringLiteral("端午节"));
    // 2033's leap month is the eleventh (the "2033 problem").
    EXPECT_EQ(lunarDate(QDate(2033, 12, 22)), (LunarDate{11, 1, true}));
}

} // namespace
