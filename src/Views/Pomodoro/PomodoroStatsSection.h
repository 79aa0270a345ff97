#pragma once

#include "Models/HeatmapLayout.h"
#include "Models/PomodoroStats.h"

#include <QDateTime>
#include <QList>
#include <QString>

// What the focus page's statistics section shows, from a snapshot of the
// statistics and the current instant (the month is that of the instant's day in
// the system time zone, the calendar the day keys are written in).
namespace PomodoroStatsSection {

struct StatCard {
    QString title;
    QString value;
    QString note;
    bool accent = false;
    bool operator==(const StatCard &) const = default;
};

struct DayCell {
    HeatmapCell cell;
    qint64 count = 0;   // completions of that day; 0 for a blank cell
    double opacity = 0; // of the accent fill; 0 means the grey fill
    bool operator==(const DayCell &) const = default;
};

struct SummaryRow {
    QString title;
    QString value;
    bool operator==(const SummaryRow &) const = default;
};

[[nodiscard]] QList<StatCard> statCards(const PomodoroStats &stats);
// Sunday-first cells of the month that holds `now`, each with its count.
[[nodiscard]] QList<DayCell> heatmapMonth(const PomodoroStats &stats, const QDateTime &now);
// The accent opacity for a day's count: none (grey) for 0, else min(1, 0.25 + 0.2 n).
[[nodiscard]] double heatOpacity(qint64 count);
[[nodiscard]] QList<SummaryRow> monthSummary(const PomodoroStats &stats, const QDateTime &now);

} // namespace PomodoroStatsSection
