#include "Services/Calendar/ChineseCalendarKit.h"
#include "Services/Calendar/LunarMonthTable.h"
#include "Services/Calendar/SolarLongitude.h"
#include "support/Fixtures.h"

#include <QDate>
#include <QHash>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace ChineseCalendarKit {
void PrintTo(const LunarDate &date, std::ostream *out)
{
    *out << (date.isLeapMonth ? "leap " : "") << date.month << "/" << date.day;
}
} // namespace ChineseCalendarKit

namespace {

using namespace ChineseCalendarKit;

struct MonthStart {
    QDate start;
    int month;
    bool leap;
};

// Every lunar month of 1900-2100 by the official rules, from the reference table.
std::vector<MonthStart> referenceMonths()
{
    std::vector<MonthStart> months;
    for (const QByteArray &line : readFixture(QStringLiteral("calendar/lunar-months-1900-2100.tsv")).split('\n')) {
        const QList<QByteArray> f = line.split('\t');
        if (f.size() == 3)
            months.push_back({QDate::fromString(QString::fromLatin1(f[0]), Qt::ISODate), f[1].toInt(), f[2] == "1"});
    }
    return months;
}

TEST(ChineseCalendarKit, EveryDayFrom1900To2100MatchesTheOfficialCalendar)
{
    const auto months = referenceMonths();
    ASSERT_GT(months.size(), 2480u);
    int mismatches = 0;
    for (size_t i = 0; i + 1 < months.size(); ++i) {
        for (QDate d = months[i].start; d < months[i + 1].start; d = d.addDays(1)) {
            if (d.year() < 1900 || d.year() > 2100)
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

// The month table answers every day it holds as ICU with the corrected months
// does (what it is generated from), and the days beyond its ends go to ICU.
TEST(ChineseCalendarKit, TheMonthTableAnswersEveryDayAsIcuWithTheCorrections)
{
    const QDate first = lunarTableFirstDay(), last = lunarTableLastDay();
    ASSERT_LE(first, QDate(1900, 2, 28));
    ASSERT_GE(last, QDate(2100, 12, 31));
    int mismatches = 0;
    for (QDate d = first; d <= last; d = d.addDays(1)) {
        const LunarDate want = correctedIcuLunarDate(d);
        const LunarDate got = lunarDate(d);
        if (!(got == want) && ++mismatches < 10)
            ADD_FAILURE() << d.toString(Qt::ISODate).toStdString() << ": table " << testing::PrintToString(got)
                          << ", ICU " << testing::PrintToString(want);
    }
    EXPECT_EQ(mismatches, 0);
    // Each month's length ends it where the next one starts.
    const auto &rows = LunarMonthTable::kRows;
    for (size_t i = 0; i + 1 < std::size(rows); ++i)
        EXPECT_EQ(rows[i].firstDay + rows[i].length, rows[i + 1].firstDay) << "row " << i;

    // The table holds whole months: it starts on a first day and the day after
    // it starts the next month, both by ICU.
    EXPECT_EQ(lunarDate(first).day, 1);
    EXPECT_GE(lunarDate(first.addDays(-1)).day, 29);
    EXPECT_EQ(lunarDate(last.addDays(1)).day, 1);
    EXPECT_GE(lunarDate(last).day, 29);
    for (const QDate &outside : {first.addDays(-1), last.addDays(1), QDate(1850, 6, 1), QDate(2150, 6, 1)}) {
        SCOPED_TRACE(outside.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(lunarDate(outside), icuLunarDate(outside));
        EXPECT_GE(lunarDate(outside).month, 1);
    }
    EXPECT_EQ(lunarDate(QDate()), LunarDate{});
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
        // For each corrected month a day ICU reads otherwise: its first day, or its last one where ICU
        // starts the next month a day early. In 1917, 1922 and 1987 ICU puts the leap month one late.
        {QDate(1917, 3, 23), {2, 1, true}},  {QDate(1917, 4, 21), {3, 1, false}},  {QDate(1922, 6, 25), {5, 1, true}},
        {QDate(1922, 7, 24), {6, 1, false}}, {QDate(1954, 2, 3), {1, 1, false}},   {QDate(1955, 2, 22), {2, 1, false}},
        {QDate(1987, 7, 26), {6, 1, true}},  {QDate(1987, 8, 24), {7, 1, false}},  {QDate(1999, 1, 17), {12, 1, false}},
        {QDate(2012, 8, 17), {7, 1, false}}, {QDate(2018, 11, 7), {9, 30, false}}, {QDate(2018, 11, 8), {10, 1, false}},
        {QDate(2027, 2, 6), {1, 1, false}},  {QDate(2030, 2, 2), {12, 30, false}}, {QDate(2030, 2, 3), {1, 1, false}},
        {QDate(2070, 3, 12), {2, 1, false}},
    };
    ASSERT_EQ(monthCorrections().size(), qsizetype(std::size(cases)));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString());
        EXPECT_FALSE(icuLunarDate(c.day) == c.official);
        EXPECT_EQ(lunarDate(c.day), c.official);
    }
    // 1954's new year is the 3rd and 2027's the 6th: their eves are the day before.
    EXPECT_TRUE(isLunarNewYearEve(QDate(1954, 2, 2)));
    EXPECT_EQ(dayInfo(QDate(1954, 2, 3)).festival, QStringLiteral("春节"));
    EXPECT_EQ(lunarFullLabel(QDate(1987, 8, 20)), QStringLiteral("闰六月 / 廿六"));
    EXPECT_EQ(lunarFullLabel(QDate(1987, 8, 24)), QStringLiteral("七月 / 初一"));
    EXPECT_TRUE(isLunarNewYearEve(QDate(2027, 2, 5)));
    EXPECT_EQ(dayInfo(QDate(2027, 2, 6)).festival, QStringLiteral("春节"));
}

// New moons within seconds of China midnight, where the day hangs on ΔT, and
// those minutes after it before 1929, when the almanacs reckoned with Beijing's
// local mean time: the months start on the published almanac's day, as ICU has
// them.
TEST(ChineseCalendarKit, NewMoonsAtMidnightStartTheMonthOnThePublishedDay)
{
    struct Case {
        QDate day;
        LunarDate official;
    };
    const Case cases[] = {
        // 00:01, 00:05 and 00:04 UTC+8, the evening before by local mean time.
        {QDate(1914, 11, 16), {9, 29, false}},
        {QDate(1914, 11, 17), {10, 1, false}},
        {QDate(1914, 12, 16), {10, 30, false}},
        {QDate(1916, 2, 2), {12, 29, false}},
        {QDate(1916, 2, 3), {1, 1, false}},
        {QDate(1916, 3, 3), {1, 30, false}},
        {QDate(1920, 11, 9), {9, 29, false}},
        {QDate(1920, 11, 10), {10, 1, false}},
        {QDate(1920, 12, 9), {10, 30, false}},
        // 00:06 UTC+8, yet the almanacs start the fourth month on the 24th.
        {QDate(1906, 4, 23), {3, 30, false}},
        {QDate(1906, 4, 24), {4, 1, false}},
        // 23:59:49 by one ΔT model, 00:00:04 by the one the solar terms use.
        {QDate(2057, 9, 28), {8, 30, false}},
        {QDate(2057, 9, 29), {9, 1, false}},
        {QDate(2057, 10, 27), {9, 29, false}},
        // 20 to 45 seconds before midnight, whichever model.
        {QDate(2097, 8, 7), {7, 1, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(lunarDate(c.day), c.official);
    }
    EXPECT_TRUE(isLunarNewYearEve(QDate(1916, 2, 2)));
    EXPECT_EQ(dayInfo(QDate(1916, 2, 3)).festival, QStringLiteral("春节"));
    EXPECT_EQ(lunarFullLabel(QDate(1916, 2, 3)), QStringLiteral("正月 / 初一"));
    EXPECT_EQ(lunarText(QDate(2057, 9, 29)), QStringLiteral("九月"));
    EXPECT_EQ(dayInfo(QDate(2057, 10, 7)).festival, QStringLiteral("重阳节"));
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
    // 2033's leap month is the eleventh (the "2033 problem").
    EXPECT_EQ(lunarDate(QDate(2033, 12, 22)), (LunarDate{11, 1, true}));

    // Its name says it is the leap one, in the cell's text and the full label.
    struct Case {
        QDate day;
        const char *text, *fullLabel;
    };
    const Case cases[] = {
        {QDate(2025, 6, 25), "六月", "六月 / 初一"},     {QDate(2025, 7, 25), "闰六月", "闰六月 / 初一"},
        {QDate(2025, 8, 1), "初八", "闰六月 / 初八"},    {QDate(2023, 2, 20), "二月", "二月 / 初一"},
        {QDate(2023, 3, 22), "闰二月", "闰二月 / 初一"}, {QDate(2033, 12, 22), "闰冬月", "闰冬月 / 初一"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(lunarText(c.day), QString::fromUtf8(c.text));
        EXPECT_EQ(lunarFullLabel(c.day), QString::fromUtf8(c.fullLabel));
    }

    // Festivals belong to the ordinary month: 闰五月初五 is no second 端午, 闰二月初二 no second 龙抬头.
    EXPECT_EQ(dayInfo(QDate(2028, 5, 28)).festival, QStringLiteral("端午节"));
    EXPECT_EQ(lunarDate(QDate(2028, 6, 27)), (LunarDate{5, 5, true}));
    EXPECT_EQ(dayInfo(QDate(2028, 6, 27)), (DayInfo{QStringLiteral("初五"), std::nullopt, false, false, false}));
    EXPECT_EQ(dayInfo(QDate(2023, 3, 23)).festival, std::nullopt);
}

// Every lunar festival comes once a lunar year, whatever month repeats.
TEST(ChineseCalendarKit, EachLunarFestivalComesOnceAYear)
{
    const QStringList lunarNames{"除夕",   "春节",   "元宵节", "龙抬头", "端午节", "七夕节",
                                 "中元节", "中秋节", "重阳节", "腊八节", "小年"};
    QHash<QString, QDate> last;
    int seen = 0;
    for (QDate d(2000, 1, 1); d.year() <= 2100; d = d.addDays(1)) {
        const std::optional<QString> festival = dayInfo(d).festival;
        if (!festival || !lunarNames.contains(*festival))
            continue;
        const QDate before = last.value(*festival);
        if (before.isValid()) {
            EXPECT_GT(before.daysTo(d), 330)
                << festival->toStdString() << " on " << before.toString(Qt::ISODate).toStdString() << " and "
                << d.toString(Qt::ISODate).toStdString();
        }
        last.insert(*festival, d);
        ++seen;
    }
    EXPECT_GT(seen, 100 * 11);
}

} // namespace
