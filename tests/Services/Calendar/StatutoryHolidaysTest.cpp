/*
 * Checks the holiday table that ships with the program, the loading of a directory with one JSON
 * file per year, and the mapping from month and day to a zodiac sign. The holiday lookups take ISO
 * date strings and use the shipped table unless a loaded one is passed after the date. So the
 * first test depends on the shipped data, while the second writes its own files and hands the
 * resulting table on. ChineseCalendarKit is asked as well, to show that its per-day flags agree
 * with the shipped table.
 */
#include "Services/Calendar/StatutoryHolidays.h"
#include "Services/Calendar/ChineseCalendarKit.h"
#include "Services/Calendar/ZodiacSign.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace StatutoryHolidays;

TEST(StatutoryHolidays, TheShipped2026TableAsAnnounced)
{
    const Table &table = shipped();
    // Stops the test on a mismatch, because first() and at(1) below need those entries to exist.
    ASSERT_EQ(table.holidays.size(), 7);
    EXPECT_EQ(table.holidays.first(),
              (Holiday{QStringLiteral("元旦"), QStringLiteral("2026-01-01"), QStringLiteral("2026-01-03"), 3}));
    EXPECT_EQ(table.holidays.at(1),
              (Holiday{QStringLiteral("春节"), QStringLiteral("2026-02-15"), QStringLiteral("2026-02-23"), 9}));
    // The 19th lies inside 15 to 23 February, so a date is matched against the whole range and not
    // just its first day.
    EXPECT_EQ(holiday(QStringLiteral("2026-02-19"))->name, QStringLiteral("春节"));
    EXPECT_TRUE(isMakeupWorkday(QStringLiteral("2026-02-14")));
    EXPECT_TRUE(isMakeupWorkday(QStringLiteral("2026-10-10")));
    EXPECT_FALSE(isMakeupWorkday(QStringLiteral("2026-10-11")));

    struct Case {
        const char *from;
        const char *name; // null: none
        qint64 days;
    };
    // The days run from the given date to the first day of the holiday: 10 January to 15 February
    // is 21 + 15 = 36. A date inside a holiday yields that holiday with 0 days, even on its first
    // day. After the last holiday of the table there is no answer.
    const Case cases[] = {
        {"2026-01-10", "春节", 36}, {"2025-12-31", "元旦", 1}, {"2026-02-14", "春节", 1},  {"2026-09-28", "国庆", 3},
        {"2026-02-19", "春节", 0},  {"2026-10-01", "国庆", 0}, {"2026-10-08", nullptr, 0}, {"2027-01-01", nullptr, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from);
        const auto next = nextHoliday(QString::fromLatin1(c.from));
        if (!c.name) {
            EXPECT_EQ(next, std::nullopt);
            continue;
        }
        ASSERT_TRUE(next);
        EXPECT_EQ(next->holiday.name, QString::fromUtf8(c.name));
        EXPECT_EQ(next->daysUntil, c.days);
    }
    // 14 February is the day before 春节 begins, so the make-up flag must be set while the holiday
    // flag stays off.
    const auto info = ChineseCalendarKit::dayInfo(QDate(2026, 2, 14));
    EXPECT_TRUE(info.isMakeupWorkday);
    EXPECT_FALSE(info.inStatutoryHoliday);
    EXPECT_TRUE(ChineseCalendarKit::dayInfo(QDate(2026, 10, 3)).inStatutoryHoliday);
    EXPECT_FALSE(ChineseCalendarKit::dayInfo(QDate(2027, 10, 3)).inStatutoryHoliday); // no 2027 file
}

TEST(StatutoryHolidays, EachYearIsItsOwnFileAndABadOneIsSkippedWhole)
{
    QTemporaryDir dir;
    // The file closes when f leaves the lambda, so the bytes are written before load() reads the
    // directory. A failed ASSERT in here leaves the lambda only, not the test.
    const auto put = [&](const char *name, const QByteArray &json) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(json);
    };
    // Written before 2026.json, so the date order checked below cannot come from the order of
    // writing.
    put("2027.json", R"({"year":2027,"holidays":[{"name":"元旦","start":"2027-01-01","end":"2027-01-01","days":1}],
                       "makeupWorkdays":["2027-01-09"]})");
    put("2026.json", R"({"year":2026,"holidays":[{"name":"国庆","start":"2026-10-01","end":"2026-10-07","days":7}],
                       "makeupWorkdays":[]})");
    put("2028.json", R"({"year":2028,"holidays":[{"name":"元旦","start":"2028-01-01","end":"2027-12-31","days":1}],
                       "makeupWorkdays":[]})"); // ends before it starts
    put("2029.json", "not json");
    const Table table = load(dir.path());
    // Four files go in and two holidays come out: the reversed range of 2028 and the unreadable
    // 2029 cost only their own years.
    ASSERT_EQ(table.holidays.size(), 2);
    EXPECT_EQ(table.holidays.at(0).start, QStringLiteral("2026-10-01")); // date order across files
    EXPECT_TRUE(isMakeupWorkday(QStringLiteral("2027-01-09"), table));
    // The countdown crosses into the next year's file instead of ending with 2026.
    const auto next = nextHoliday(QStringLiteral("2026-10-08"), table);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->holiday.start, QStringLiteral("2027-01-01"));
    // 23 days remain in October, then 30 and 31 for the next two months and 1 for New Year's Day:
    // 85.
    EXPECT_EQ(next->daysUntil, 85);

    QString error;
    // Month 13 is no date, and the object carries no year either; parse() has to return nothing
    // and put a reason into error.
    EXPECT_FALSE(parse(R"({"holidays":[{"name":"x","start":"2026-13-01","end":"2026-13-02","days":1}],
                          "makeupWorkdays":[]})",
                       &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(ZodiacSign, SignsByMonthAndDay)
{
    struct Case {
        int month, day;
        ZodiacSign sign;
    };
    // Most rows sit on either side of a boundary, such as 20 and 21 March. Days that do not exist,
    // like 31 June, month 0, month 13 or day 0, give pisces.
    const Case cases[] = {
        {3, 20, ZodiacSign::pisces},     {3, 21, ZodiacSign::aries},     {12, 21, ZodiacSign::sagittarius},
        {12, 22, ZodiacSign::capricorn}, {2, 29, ZodiacSign::pisces},    {2, 18, ZodiacSign::aquarius},
        {6, 31, ZodiacSign::pisces},     {1, 19, ZodiacSign::capricorn}, {1, 20, ZodiacSign::aquarius},
        {10, 24, ZodiacSign::scorpio},   {0, 5, ZodiacSign::pisces},     {13, 1, ZodiacSign::pisces},
        {4, 0, ZodiacSign::pisces},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ZodiacSigns::of(c.month, c.day), c.sign) << c.month << "/" << c.day;
    EXPECT_EQ(ZodiacSigns::fromRaw(u"天秤座"), ZodiacSign::libra);
    // The raw value must match in full; without its last character it is no sign.
    EXPECT_EQ(ZodiacSigns::fromRaw(u"天秤"), std::nullopt);
    EXPECT_EQ(rawValue(ZodiacSign::libra), QStringLiteral("天秤座"));
    EXPECT_EQ(ZodiacSigns::symbol(ZodiacSign::aries), QStringLiteral("♈"));
    EXPECT_EQ(ZodiacSigns::symbol(ZodiacSign::pisces), QStringLiteral("♓"));
    EXPECT_EQ(ZodiacSigns::dateRange(ZodiacSign::capricorn), QStringLiteral("12.22 – 1.19"));
    EXPECT_EQ(ZodiacSigns::keywords(ZodiacSign::leo), QStringLiteral("自信 · 闪耀 · 天生主角"));
    const std::pair<ZodiacSign, const char16_t *> elements[] = {
        {ZodiacSign::aries, u"火象"},    {ZodiacSign::leo, u"火象"},       {ZodiacSign::sagittarius, u"火象"},
        {ZodiacSign::taurus, u"土象"},   {ZodiacSign::capricorn, u"土象"}, {ZodiacSign::gemini, u"风象"},
        {ZodiacSign::aquarius, u"风象"}, {ZodiacSign::cancer, u"水象"},    {ZodiacSign::pisces, u"水象"},
    };
    for (const auto &[sign, element] : elements)
        EXPECT_EQ(ZodiacSigns::element(sign), QString::fromUtf16(element)) << rawValue(sign).toStdString();
}

} // namespace
