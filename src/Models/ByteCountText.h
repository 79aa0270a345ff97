#pragma once

#include <QLocale>
#include <QString>

// Byte counts as a file manager writes them: decimal multiples (1 KB = 1000
// bytes), bytes and KB without a fraction, MB with one digit, GB and above with
// two, trailing zeros dropped ("1.5 MB", "2 GB"), "Zero KB" for nothing. The
// wording follows the locale (Chinese or English); the units stay Latin.
namespace ByteCountText {

[[nodiscard]] QString file(qint64 bytes, const QLocale &locale = QLocale());

} // namespace ByteCountText
