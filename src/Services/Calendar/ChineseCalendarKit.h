#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// What a Chinese desk calendar prints beside a Gregorian day: the lunar month
// and day, the festival or else the solar term, and whether the day is a
// statutory holiday or a make-up workday. Pure functions over civil dates (the
// caller picks the day in the user's time zone); safe on any thread.
//
// Lunar dates come from ICU's Chinese calendar, corrected for the months of
// 1900-2100 in which ICU 72 starts or numbers a month otherwise than the
// official calendar (GB/T 33661: new moon day and principal terms in UTC+8;
// before 1929 the almanacs' days where a new moon falls minutes after midnight,
// as they reckoned Beijing's local mean time). For 1900-2100 they are read
// from a month table generated from that (LunarMonthTable.h), so the common
// days never build ICU's calendar or touch its data; other days ask ICU. Solar
// terms come from the sun's apparent longitude (SolarLongitude), not from a
// fitted formula.
namespace ChineseCalendarKit {

struct LunarDate {
    int month = 0; // 1-12; a leap month carries the number of the month before it
    int day = 0;   // 1-30
    bool isLeapMonth = false;
    bool operator==(const LunarDate &) const = default;
};

struct DayInfo {
    QString lunarText;
    std::optional<QString> festival;
    bool isWarmFestival = false; // a festival, not a solar term
    bool inStatutoryHoliday = false;
    bool isMakeupWorkday = false;
    bool operator==(const DayInfo &) const = default;
};

// One month whose start ICU 72 gets wrong: the official first day, length,
// number and leap flag.
struct MonthCorrection {
    QDate start;
    int length = 0;
    int month = 0;
    bool isLeapMonth = false;
};
[[nodiscard]] const QList<MonthCorrection> &monthCorrections();

// The lunar date of a day: from the month table within its days, from ICU
// with the corrections (kept per day) outside them.
[[nodiscard]] LunarDate lunarDate(QDate day);
// The first and last day the month table answers.
[[nodiscard]] QDate lunarTableFirstDay();
[[nodiscard]] QDate lunarTableLastDay();
// ICU's answer with the corrected months: what the month table is generated
// from (tests/support/lunar-month-table).
[[nodiscard]] LunarDate correctedIcuLunarDate(QDate day);
// ICU's answer alone, without the corrections (for tests and benchmarks).
[[nodiscard]] LunarDate icuLunarDate(QDate day);

// The month name on a month's first day ("八月", "闰六月"), otherwise the day
// name ("初七").
[[nodiscard]] QString lunarText(QDate day);
// "六月 / 初七", "闰六月 / 初七".
[[nodiscard]] QString lunarFullLabel(QDate day);
[[nodiscard]] QString lunarMonthName(int month); // "正月" ... "腊月", "" outside 1-12
// The month's name with "闰" before it in a leap month.
[[nodiscard]] QString lunarMonthName(const LunarDate &date);
[[nodiscard]] QString lunarDayName(int day); // "初一" ... "三十", "" outside 1-30

// The name of the solar term on that day (years 2000-2100).
[[nodiscard]] std::optional<QString> solarTerm(QDate day);
[[nodiscard]] QString solarTermName(int index); // 0 = 小寒 ... 23 = 冬至
[[nodiscard]] std::optional<QString> lunarFestival(int month, int day);
[[nodiscard]] std::optional<QString> gregorianFestival(int month, int day);
[[nodiscard]] std::optional<QString> weekOrdinalFestival(QDate day);
[[nodiscard]] bool isLunarNewYearEve(QDate day);

[[nodiscard]] DayInfo dayInfo(QDate day);

} // namespace ChineseCalendarKit
