#include "Services/Todos/TodoRepeatEngine.h"
#include "support/ScopedTimeZone.h"

#include <gtest/gtest.h>

namespace {

struct Step {
    const char *from;
    TodoRepeatRule rule;
    const char *next; // nullptr: no next day
};

void expectSteps(std::initializer_list<Step> steps, QCalendar calendar = QCalendar())
{
    for (const Step &s : steps) {
        const std::optional<QString> next = TodoRepeatEngine::nextDayKey(QString::fromUtf8(s.from), s.rule, calendar);
        const std::string label = std::string(s.from) + " " + rawValue(s.rule).toStdString();
        if (s.next)
            EXPECT_EQ(next, QString::fromLatin1(s.next)) << label;
        else
            EXPECT_FALSE(next) << label << " gave " << next->toStdString();
    }
}

TEST(TodoRepeatEngine, AgreesWithCalendarArithmetic)
{
    using R = TodoRepeatRule;
    expectSteps({
        {"2026-03-13", R::none, nullptr},
        // Year and month ends, leap days.
        {"2026-12-31", R::daily, "2027-01-01"},
        {"2028-02-28", R::daily, "2028-02-29"},
        {"2028-02-29", R::daily, "2028-03-01"},
        {"2026-12-29", R::weekly, "2027-01-05"},
        {"2028-02-26", R::weekly, "2028-03-04"},
        // A missing day number becomes the month's last day; the month end is not kept.
        {"2026-01-31", R::monthly, "2026-02-28"},
        {"2028-01-31", R::monthly, "2028-02-29"},
        {"2026-03-31", R::monthly, "2026-04-30"},
        {"2026-02-28", R::monthly, "2026-03-28"},
        {"2026-12-15", R::monthly, "2027-01-15"},
        // Weekdays: Friday, Saturday and Sunday lead to Monday.
        {"2026-01-02", R::weekdays, "2026-01-05"},
        {"2026-01-03", R::weekdays, "2026-01-05"},
        {"2026-01-04", R::weekdays, "2026-01-05"},
        {"2026-01-07", R::weekdays, "2026-01-08"},
        {"2026-03-13", R::weekdays, "2026-03-16"},
        {"2027-12-31", R::weekdays, "2028-01-03"},
        // Keys that name no day.
        {"", R::daily, nullptr},
        {"2026/01/05", R::weekly, nullptr},
        {"2026-1-5", R::daily, nullptr},
        {"明天", R::weekdays, nullptr},
        {"2026-02-30", R::monthly, nullptr},
    });
}

TEST(TodoRepeatEngine, StepsWholeDaysWhereMidnightIsSkipped)
{
    // Clocks jump from 00:00 to 01:00 on 2018-10-21: a start-of-day instant there does not exist.
    ScopedTimeZone zone("BRT3BRST,M10.3.0/0,M2.3.0/0");
    expectSteps({
        {"2018-10-20", TodoRepeatRule::daily, "2018-10-21"},
        {"2018-10-21", TodoRepeatRule::daily, "2018-10-22"},
        {"2018-10-14", TodoRepeatRule::weekly, "2018-10-21"},
        {"2018-09-21", TodoRepeatRule::monthly, "2018-10-21"},
        {"2018-10-19", TodoRepeatRule::weekdays, "2018-10-22"},
    });
}

TEST(TodoRepeatEngine, MonthsOfAnotherCalendarStillGiveGregorianKeys)
{
    // 2026-03-20 is the last day of the Persian year 1404; a month on is 1405-01-29.
    expectSteps(
        {{"2026-03-20", TodoRepeatRule::monthly, "2026-04-18"}, {"2026-03-20", TodoRepeatRule::daily, "2026-03-21"}},
        QCalendar(QCalendar::System::Jalali));
}

} // namespace
