/*
 * Checks that a moment is filed under the local calendar day, written as year-month-day, and that
 * only this form is read back. Moments are given in UTC while a fixed zone rule is in force, so
 * the expected days do not depend on the machine's own zone.
 */
#include "Models/DayKey.h"
#include "support/ScopedTimeZone.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

QDateTime utc(int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc());
}

struct Instant {
    QDateTime at;
    const char *key;
};

void expectKeys(std::initializer_list<Instant> cases)
{
    for (const Instant &c : cases)
        EXPECT_EQ(DayKey::of(c.at), QString::fromLatin1(c.key)) << c.at.toString(Qt::ISODate).toStdString();
}

TEST(DayKey, FollowsLocalDaysAcrossDaylightSavingChanges)
{
    // Local midnight is 05:00 UTC in winter and 04:00 UTC in summer. The pairs sit one second
    // before and exactly on such a midnight.
    ScopedTimeZone zone("EST5EDT,M3.2.0,M11.1.0");
    expectKeys({
        // 2026-03-08 is 23 hours long, 2026-11-01 is 25 hours long.
        {utc(2026, 3, 8, 4, 59, 59), "2026-03-07"},
        {utc(2026, 3, 8, 5, 0, 0), "2026-03-08"},
        {utc(2026, 3, 9, 3, 59, 59), "2026-03-08"},
        {utc(2026, 3, 9, 4, 0, 0), "2026-03-09"},
        {utc(2026, 11, 1, 3, 59, 59), "2026-10-31"},
        {utc(2026, 11, 2, 4, 59, 59), "2026-11-01"},
        {utc(2026, 11, 2, 5, 0, 0), "2026-11-02"},
    });
    // 03:00 UTC on 1 April is still 23:00 on 31 March here, so the month is March.
    EXPECT_EQ(DayKey::monthPrefix(utc(2026, 4, 1, 3, 0, 0)), QStringLiteral("2026-03"));
}

TEST(DayKey, DayWhoseMidnightIsSkipped)
{
    // Clocks jump from 00:00 to 01:00 on 2018-10-21.
    ScopedTimeZone zone("BRT3BRST,M10.3.0/0,M2.3.0/0");
    // The 21st starts at 03:00 UTC, as 01:00 local time, and ends 23 hours later at 02:00 UTC.
    expectKeys({
        {utc(2018, 10, 21, 2, 59, 59), "2018-10-20"},
        {utc(2018, 10, 21, 3, 0, 0), "2018-10-21"},
        {utc(2018, 10, 22, 1, 59, 59), "2018-10-21"},
        {utc(2018, 10, 22, 2, 0, 0), "2018-10-22"},
    });
}

TEST(DayKey, ParsesOnlyItsOwnForm)
{
    EXPECT_EQ(DayKey::parse(u"2024-02-29"), QDate(2024, 2, 29));
    EXPECT_EQ(DayKey::of(QDate(987, 1, 5)), QStringLiteral("0987-01-05"));
    // Covers a 29 February outside a leap year, missing padding, other separators, a trailing
    // space, full-width digits and month 13.
    for (const char16_t *bad : {u"2023-02-29", u"2024-2-29", u"2024/02/29", u"2024-02-29 ", u"24-02-29",
                                u"２０２４-02-29", u"2024-13-01", u""})
        EXPECT_FALSE(DayKey::parse(bad)) << QString::fromUtf16(bad).toStdString();
}

} // namespace
