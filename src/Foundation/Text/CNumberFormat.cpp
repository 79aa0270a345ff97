#include "Foundation/Text/CNumberFormat.h"

#include <cstdio>

namespace CNumberFormat {

QString whole(double value)
{
    // "%.0f" has no decimal point and no grouping, so LC_NUMERIC cannot change
    // it; glibc rounds the exact binary value, ties to even.
    char buffer[512];
    const int n = std::snprintf(buffer, sizeof buffer, "%.0f", value);
    return QString::fromLatin1(buffer, n < 0 ? 0 : qMin(n, int(sizeof buffer) - 1));
}

} // namespace CNumberFormat
