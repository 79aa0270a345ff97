#include "Foundation/Text/CLocaleFormat.h"

#include <QRegularExpression>

#include <array>
#include <clocale>
#include <cstdio>
#include <locale.h>

namespace CLocaleFormat {

QString number(const QString &format, double value)
{
    // One double conversion and plain text around it: nothing printf could read
    // past its one argument for.
    static const QRegularExpression oneDouble(
        QStringLiteral("^[^%]*%[-+ #0]*[0-9]{0,2}(\\.[0-9]{1,2})?[fFeEgG][^%]*$"));
    if (!oneDouble.match(format).hasMatch())
        return {};
    const QByteArray pattern = format.toUtf8();
    // One C locale for the process; uselocale switches only this thread, so other
    // threads formatting at the same time keep theirs.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const locale_t previous = uselocale(cLocale);
    std::array<char, 128> buffer{};
    const int length = std::snprintf(buffer.data(), buffer.size(), pattern.constData(), value);
    uselocale(previous);
    if (length < 0)
        return {};
    return QString::fromUtf8(buffer.data(), qMin(length, int(buffer.size()) - 1));
}

} // namespace CLocaleFormat
