#pragma once

#include <QString>

// Numbers in the texts the island shows are written the way C's printf writes
// them in the C locale, whatever the user's locale: "%.0f" rounds a tie to the
// even neighbour (2.5 -> "2", 3.5 -> "4"). QString::asprintf and QLocale round
// ties away from zero, which would make a label disagree with its own rule.
namespace CNumberFormat {

// `value` as printf("%.0f") writes it.
[[nodiscard]] QString whole(double value);

} // namespace CNumberFormat
