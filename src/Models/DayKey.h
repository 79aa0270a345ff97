#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

// The one day-key formatter of the program: "yyyy-MM-dd" of the Gregorian day, in
// the system time zone, that holds an instant (the text of that day's start).
// Day keys compare as text, so an earlier day sorts first. Todos, the focus
// statistics and the month grids all name days with it.
namespace DayKey {

[[nodiscard]] QString of(const QDateTime &instant);
[[nodiscard]] QString of(QDate day);

// The day a key names; nothing for any other text (strictly four-digit year,
// two-digit month and day, a real date).
[[nodiscard]] std::optional<QDate> parse(QStringView key);

// "yyyy-MM" of the instant's day: the first seven characters of its day key.
[[nodiscard]] QString monthPrefix(const QDateTime &instant);

} // namespace DayKey
