#pragma once

#include <QList>
#include <QString>

#include <optional>

// One cell of a month grid: a leading blank ("pad-<index>") or a day ("day-<n>").
struct HeatmapCell {
    QString id;
    std::optional<qint64> dayNumber;

    bool operator==(const HeatmapCell &) const = default;
};

// The cells of one month, laid out row by row into seven columns, Sunday first.
namespace HeatmapLayout {

// startWeekday: the column of the month's first day (clamped to 0..6 blanks);
// days firstDay up to, not including, endDay.
[[nodiscard]] QList<HeatmapCell> cells(qint64 startWeekday, qint64 firstDay, qint64 endDay);

// Whether the cells of a month of daysInMonth (0 or more) days have distinct ids.
[[nodiscard]] bool idsAreUnique(qint64 startWeekday, qint64 daysInMonth);

} // namespace HeatmapLayout
