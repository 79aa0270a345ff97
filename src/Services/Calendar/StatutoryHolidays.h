#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// The statutory public holidays and the weekend days worked in their place,
// looked up by day key ("yyyy-MM-dd"). The dates are announced a year at a
// time, so they are data: one JSON file per year under :/calendar/holidays/,
// read once on first use. A year without a file has no holidays and no make-up
// days; a file that cannot be read is logged and skipped whole.
namespace StatutoryHolidays {

struct Holiday {
    QString name;
    QString start;   // day key of the first day off
    QString end;     // day key of the last day off
    qint64 days = 0; // as announced
    bool operator==(const Holiday &) const = default;
};

struct Table {
    QList<Holiday> holidays; // in date order
    QSet<QString> makeupWorkdays;
};

struct Countdown {
    Holiday holiday;
    qint64 daysUntil = 0;
    bool operator==(const Countdown &) const = default;
};

// Reads one year's file; an error text names what is wrong.
[[nodiscard]] std::optional<Table> parse(const QByteArray &json, QString *error = nullptr);
// Every year's file below `folder`, merged in date order; bad files are logged and left out.
[[nodiscard]] Table load(const QString &folder);
// The shipped table (loaded once).
[[nodiscard]] const Table &shipped();

[[nodiscard]] std::optional<Holiday> holiday(const QString &dayKey, const Table &table = shipped());
[[nodiscard]] bool isMakeupWorkday(const QString &dayKey, const Table &table = shipped());
// The holiday that contains the day (0 days) or next follows it; none after the last one.
[[nodiscard]] std::optional<Countdown> nextHoliday(const QString &dayKey, const Table &table = shipped());

} // namespace StatutoryHolidays
