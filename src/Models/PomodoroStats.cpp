#include "Models/PomodoroStats.h"

#include "Models/DayKey.h"
#include "Models/StoredJson.h"

#include <algorithm>
#include <limits>

namespace {
template <typename Fold>
qint64 foldPrefix(const QMap<QString, qint64> &map, const QString &prefix, qint64 start, Fold fold)
{
    qint64 acc = start;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        if (it.key().startsWith(prefix))
            acc = fold(acc, it.value());
    return acc;
}

QJsonObject mapToJson(const QMap<QString, qint64> &map)
{
    QJsonObject o;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

void readMap(StoredJson::ObjectReader &r, const QString &key, QMap<QString, qint64> &out, QStringList *dropped)
{
    const QJsonValue v = r.member(key);
    if (v.isUndefined() || v.isNull()) {
        r.fail(key, QStringLiteral("missing"));
        return;
    }
    if (!v.isObject()) {
        r.fail(key, QStringLiteral("wrong type or value"));
        return;
    }
    const QJsonObject o = v.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (auto n = StoredJson::integerFromJson(it.value()))
            out.insert(it.key(), *n);
        else if (dropped)
            dropped->append(QStringLiteral("%1[%2]").arg(key, it.key()));
    }
}
} // namespace

qint64 PomodoroStats::saturatingAdd(qint64 a, qint64 b)
{
    qint64 out = 0;
    if (__builtin_add_overflow(a, b, &out))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return out;
}

QString PomodoroStats::monthPrefix(const QDateTime &instant)
{
    return DayKey::monthPrefix(instant);
}

qint64 PomodoroStats::completions(const QString &prefix) const
{
    return foldPrefix(monthlyCompletions, prefix, 0, saturatingAdd);
}

qint64 PomodoroStats::minutes(const QString &prefix) const
{
    return foldPrefix(monthlyMinutes, prefix, 0, saturatingAdd);
}

qint64 PomodoroStats::activeDays(const QString &prefix) const
{
    return foldPrefix(monthlyCompletions, prefix, 0, [](qint64 a, qint64 v) { return a + (v > 0 ? 1 : 0); });
}

qint64 PomodoroStats::bestDayCompletions(const QString &prefix) const
{
    bool any = false;
    const qint64 best = foldPrefix(monthlyCompletions, prefix, 0, [&any](qint64 a, qint64 v) {
        const qint64 r = any ? std::max(a, v) : v;
        any = true;
        return r;
    });
    return any ? best : 0;
}

QJsonObject PomodoroStats::toJson() const
{
    QJsonObject o{
        {QStringLiteral("todayCompleted"), todayCompleted},
        {QStringLiteral("totalCompleted"), totalCompleted},
        {QStringLiteral("weekMinutes"), weekMinutes},
        {QStringLiteral("streakDays"), streakDays},
        {QStringLiteral("monthlyCompletions"), mapToJson(monthlyCompletions)},
        {QStringLiteral("monthlyMinutes"), mapToJson(monthlyMinutes)},
    };
    if (lastCompletionDayKey)
        o.insert(QStringLiteral("lastCompletionDayKey"), *lastCompletionDayKey);
    return o;
}

std::optional<PomodoroStats> PomodoroStats::fromJson(const QJsonValue &value, QString *error,
                                                     QStringList *droppedEntries)
{
    StoredJson::ObjectReader r(value);
    PomodoroStats s;
    s.todayCompleted = r.required<qint64>(QStringLiteral("todayCompleted"));
    s.totalCompleted = r.required<qint64>(QStringLiteral("totalCompleted"));
    s.weekMinutes = r.required<qint64>(QStringLiteral("weekMinutes"));
    s.streakDays = r.required<qint64>(QStringLiteral("streakDays"));
    s.lastCompletionDayKey = r.optional<QString>(QStringLiteral("lastCompletionDayKey"));
    readMap(r, QStringLiteral("monthlyCompletions"), s.monthlyCompletions, droppedEntries);
    readMap(r, QStringLiteral("monthlyMinutes"), s.monthlyMinutes, droppedEntries);
    if (!r.finish(error))
        return std::nullopt;
    return s;
}
