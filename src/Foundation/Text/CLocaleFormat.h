#pragma once

#include <QString>

// printf-style formatting of one number, always in the C locale. Qt sets the C
// library's locale from the environment at start, so a plain printf can print a
// decimal comma; labels such as "+12" or "0.08s" must not follow the user's locale.
namespace CLocaleFormat {

// `format` holds exactly one conversion for a double ("%+.0f", "%.2fs"), with
// flags, width and precision; any other format gives an empty text rather than
// reaching printf. Rounding is the C library's: the exact binary value, halves
// to even.
[[nodiscard]] QString number(const QString &format, double value);

} // namespace CLocaleFormat
