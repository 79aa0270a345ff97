#include "Services/Calendar/StatutoryHolidays.h"

#include "Foundation/Logging/TulnLog.h"
#include "Models/DayKey.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace StatutoryHolidays {

namespace {

bool isDayKey(const QJsonValue &v)
{
    return v.isString() && DayKey::parse(v.toString()).has_value();
}

} // namespace

std::optional<Table> parse(const QByteArray &json, QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (!doc.isObject())
        return fail(QStringLiteral("not a JSON object: ") + parseError.errorString());
    const QJsonObject root = doc.object();
    if (!root.value(QLatin1String("holidays")).isArray() || !root.value(QLatin1String("makeupWorkdays")).isArray())
        return fail(QStringLiteral("\"holidays\" and \"makeupWorkdays\" must be arrays"));
    Table table;
    for (const QJsonValue &v : root.value(QLatin1String("holidays")).toArray()) {
        const QJsonObject o = v.toObject();
        const QJsonValue name = o.value(QLatin1String("name"));
        const QJsonValue start = o.value(QLatin1String("start"));
        const QJsonValue end = o.value(QLatin1String("end"));
        const QJsonValue days = o.value(QLatin1String("days"));
        if (!name.isString() || !isDayKey(start) || !isDayKey(end) || !days.isDouble() ||
            end.toString() < start.toString())
            return fail(QStringLiteral("holiday %1 is incomplete or out of order").arg(table.holidays.size()));
        table.holidays.append({name.toString(), start.toString(), end.toString(), qint64(days.toDouble())});
    }
    for (const QJsonValue &v : root.value(QLatin1String("makeupWorkdays")).toArray()) {
        if (!isDayKey(v))
            return fail(QStringLiteral("a make-up workday is not a day key"));
        table.makeupWorkdays.insert(v.toString());
    }
    return table;
}

Table load(const QString &folder)
{
    Table merged;
    const QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        QString error;
        std::optional<Table> table;
        if (file.open(QIODevice::ReadOnly))
            table = parse(file.readAll(), &error);
        else
            error = file.errorString();
        if (!table) {
            TulnLog::island().warning(QStringLiteral("holiday table %1 skipped: %2").arg(name, error));
            continue;
        }
        merged.holidays.append(table->holidays);
        merged.makeupWorkdays.unite(table->makeupWorkdays);
    }
    std::stable_sort(merged.holidays.begin(), merged.holidays.end(),
                     [](const Holiday &a, const Holiday &b) { return a.start < b.start; });
    return merged;
}

const Table &shipped()
{
    static const Table table = load(QStringLiteral(":/calendar/holidays"));
    return table;
}

std::optional<Holiday> holiday(const QString &dayKey, const Table &table)
{
    for (const Holiday &h : table.holidays)
        if (h.start <= dayKey && dayKey <= h.end)
            return h;
    return std::nullopt;
}

bool isMakeupWorkday(const QString &dayKey, const Table &table)
{
    return table.makeupWorkdays.contains(dayKey);
}

std::optional<Countdown> nextHoliday(const QString &dayKey, const Table &table)
{
    if (const auto inside = holiday(dayKey, table))
        return Countdown{*inside, 0};
    const auto next =
        std::find_if(table.holidays.begin(), table.holidays.end(), [&](const Holiday &h) { return h.start > dayKey; });
    if (next == table.holidays.end())
        return std::nullopt;
    const auto from = DayKey::parse(dayKey);
    const auto to = DayKey::parse(next->start);
    if (!from || !to)
        return std::nullopt;
    return Countdown{*next, std::max<qint64>(0, from->daysTo(*to))};
}

} // namespace StatutoryHolidays
