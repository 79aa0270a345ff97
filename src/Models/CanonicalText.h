#pragma once

#include <QString>

// Text equality as users see it: two strings that differ only in how accented
// characters are composed are equal.
inline bool canonicallyEqual(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    return a.normalized(QString::NormalizationForm_D) == b.normalized(QString::NormalizationForm_D);
}
