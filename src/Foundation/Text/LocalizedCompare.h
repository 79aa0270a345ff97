#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <string>
#include <vector>

// "Comes before" tests for names shown to the user, collated in the user's
// locale (the root locale for "C") with case ignored. Each call builds its own
// collator: keep the returned function for a whole sort.
namespace LocalizedCompare {

using Less = std::function<bool(const QString &, const QString &)>;

// Case ignored; accents and other letters still count.
[[nodiscard]] Less caseInsensitiveLess();
// Collation keys in the order of caseInsensitiveLess: a before b exactly when
// key(a) < key(b) as byte strings. One collator serves the whole list, so a list
// sorted once by key costs no collator calls afterwards.
[[nodiscard]] std::vector<std::string> caseInsensitiveSortKeys(const QList<QString> &names);
// The file-browser order: as above, with runs of digits compared by value.
[[nodiscard]] Less standardLess();

} // namespace LocalizedCompare
