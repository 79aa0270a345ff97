#include "Models/DayKey.h"

namespace DayKey {
namespace {
QDate localDay(const QDateTime &instant)
{
    // Local time follows TZ as libc sees it, so a changed zone applies at once.
    return instant.toLocalTime().date();
}

std::optional<int> digits(QStringView text)
{
    int value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}
} // namespace

QString of(QDate day)
{
    return QString::asprintf("%04d-%02d-%02d", day.year(), day.month(), day.day());
}

QString of(const QDateTime &instant)
{
    return of(localDay(instant));
}

std::optional<QDate> parse(QStringView key)
{
    if (key.size() != 10 || key[4] != u'-' || key[7] != u'-')
        return std::nullopt;
    const auto y = digits(key.mid(0, 4));
    const auto m = digits(key.mid(5, 2));
    const auto d = digits(key.mid(8, 2));
    if (!y || !m || !d || !QDate::isValid(*y, *m, *d))
        return std::nullopt;
    return QDate(*y, *m, *d);
}

QString monthPrefix(const QDateTime &instant)
{
    const QDate day = localDay(instant);
    return QString::asprintf("%04d-%02d", day.year(), day.month());
}

} // namespace DayKey
