#include "Models/LyricLine.h"

#include <charconv>

QString LyricLine::id() const
{
    char buffer[512];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, time, std::chars_format::fixed);
    QString number = ec == std::errc() ? QString::fromLatin1(buffer, end - buffer) : QString::number(time);
    if (!number.contains(QLatin1Char('.')) && !number.contains(QLatin1Char('n')))
        number += QLatin1String(".0");
    return number + QLatin1Char('-') + text;
}
