#pragma once

#include <QString>

#include <cmath>
#include <optional>

// Change tests applied before assigning a published property, so observers wake
// only for a real change.
namespace PublishGate {

// True when the numbers differ by strictly more than epsilon. NaN never publishes.
inline bool shouldPublish(double a, double b, double epsilon = 0.05)
{
    const double difference = std::fabs(a - b);
    if (std::isnan(difference))
        return false;
    return difference > epsilon;
}

inline bool shouldPublish(const std::optional<qint64> &a, const std::optional<qint64> &b)
{
    return a != b;
}

// Canonically equivalent texts (other normalisation forms) count as equal.
inline bool shouldPublishString(const QString &a, const QString &b)
{
    if (a == b)
        return false;
    return a.normalized(QString::NormalizationForm_C) != b.normalized(QString::NormalizationForm_C);
}

} // namespace PublishGate
