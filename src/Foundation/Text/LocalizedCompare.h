#pragma once

#include <QString>

#include <functional>

// "Comes before" tests for names shown to the user, collated in the user's
// locale (the root locale for "C") with case ignored. Each call builds its own
// collator: keep the returned function for a whole sort.
namespace LocalizedCompare {

using Less = std::function<bool(const QString &, const QString &)>;

// Case ignored; accents and other letters still count.
[[nodiscard]] Less caseInsensitiveLess();
// The file-browser order: as above, with runs of digits compared by value.
[[nodiscard]] Less standardLess();

} // namespace LocalizedCompare
