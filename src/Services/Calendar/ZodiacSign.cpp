#include "Services/Calendar/ZodiacSign.h"

namespace ZodiacSigns {

ZodiacSign of(int month, int day)
{
    // The first day of each month's later sign, and the two signs of that month.
    struct Split {
        int firstDayOfLater;
        int lastDay;
        ZodiacSign earlier, later;
    };
    static constexpr Split months[12] = {
        {20, 31, ZodiacSign::capricorn, ZodiacSign::aquarius},
        {19, 18, ZodiacSign::aquarius, ZodiacSign::pisces},
        {21, 31, ZodiacSign::pisces, ZodiacSign::aries},
        {20, 30, ZodiacSign::aries, ZodiacSign::taurus},
        {21, 31, ZodiacSign::taurus, ZodiacSign::gemini},
        {22, 30, ZodiacSign::gemini, ZodiacSign::cancer},
        {23, 31, ZodiacSign::cancer, ZodiacSign::leo},
        {23, 31, ZodiacSign::leo, ZodiacSign::virgo},
        {23, 30, ZodiacSign::virgo, ZodiacSign::libra},
        {24, 31, ZodiacSign::libra, ZodiacSign::scorpio},
        {23, 30, ZodiacSign::scorpio, ZodiacSign::sagittarius},
        {22, 31, ZodiacSign::sagittarius, ZodiacSign::capricorn},
    };
    if (month < 1 || month > 12 || day < 1)
        return ZodiacSign::pisces;
    const Split &m = months[month - 1];
    // February's table ends on the 18th: every later February day is pisces.
    if (day > m.lastDay)
        return ZodiacSign::pisces;
    return day < m.firstDayOfLater ? m.earlier : m.later;
}

std::optional<ZodiacSign> fromRaw(QStringView raw)
{
    for (const ZodiacSignRow &row : kZodiacSignRows)
        if (raw == QString::fromUtf8(row.raw))
            return row.value;
    return std::nullopt;
}

QString symbol(ZodiacSign sign)
{
    return QString(QChar(char16_t(0x2648 + int(sign))));
}

QString dateRange(ZodiacSign sign)
{
    return QString::fromUtf8(enumRow(sign).dateRange);
}

QString ruler(ZodiacSign sign)
{
    return QString::fromUtf8(enumRow(sign).ruler);
}

QString keywords(ZodiacSign sign)
{
    return QString::fromUtf8(enumRow(sign).keywords);
}

QString intro(ZodiacSign sign)
{
    return QString::fromUtf8(enumRow(sign).intro);
}

QString element(ZodiacSign sign)
{
    // The signs cycle through fire, earth, air and water from aries on.
    static constexpr const char *elements[4] = {"火象", "土象", "风象", "水象"};
    return QString::fromUtf8(elements[int(sign) % 4]);
}

} // namespace ZodiacSigns
