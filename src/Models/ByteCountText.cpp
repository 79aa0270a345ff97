#include "Models/ByteCountText.h"

#include <cmath>
#include <cstdlib>

namespace ByteCountText {
namespace {
struct Unit {
    const char *name;
    int fractionDigits;
};

constexpr Unit kUnits[] = {{"KB", 0}, {"MB", 1}, {"GB", 2}, {"TB", 2}, {"PB", 2}, {"EB", 2}};

QString trimmedNumber(double value, int digits)
{
    QString text = QString::number(value, 'f', digits);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}
} // namespace

QString file(qint64 bytes, const QLocale &locale)
{
    const bool chinese = locale.language() == QLocale::Chinese;
    if (bytes == 0)
        return chinese ? QStringLiteral("零 KB") : QStringLiteral("Zero KB");
    const QString sign = bytes < 0 ? QStringLiteral("-") : QString();
    const double magnitude = std::fabs(double(bytes));
    if (magnitude < 1000.0) {
        const qint64 n = std::llabs(bytes);
        if (chinese)
            return sign + QStringLiteral("%1 字节").arg(n);
        return sign + QStringLiteral("%1 %2").arg(n).arg(n == 1 ? QStringLiteral("byte") : QStringLiteral("bytes"));
    }
    double scaled = magnitude / 1000.0;
    size_t unit = 0;
    // Move up a unit when rounding would show 1000 or more of this one.
    while (unit + 1 < std::size(kUnits)) {
        const double factor = std::pow(10.0, kUnits[unit].fractionDigits);
        if (std::round(scaled * factor) / factor < 1000.0)
            break;
        scaled /= 1000.0;
        ++unit;
    }
    return sign + trimmedNumber(scaled, kUnits[unit].fractionDigits) + u' ' + QLatin1StringView(kUnits[unit].name);
}

} // namespace ByteCountText
