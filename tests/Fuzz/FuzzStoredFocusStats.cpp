#include "Fuzz/FuzzTarget.h"
#include "Models/PomodoroStats.h"

#include <QJsonDocument>

#include <cstdlib>

// The stored focus statistics, read as the focus engine reads them at start and
// summed as the statistics page shows them.
CORVANE_FUZZ_TARGET(stored_focus_stats)
{
    const QJsonDocument doc = QJsonDocument::fromJson(data);
    QString error;
    QStringList dropped;
    const std::optional<PomodoroStats> stats =
        PomodoroStats::fromJson(doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(), &error, &dropped);
    if (!stats)
        return;
    for (const QString &prefix : {QString(), QStringLiteral("2026-03")}) {
        (void)stats->completions(prefix);
        (void)stats->minutes(prefix);
        (void)stats->bestDayCompletions(prefix);
        if (stats->activeDays(prefix) < 0)
            abort();
    }
    // What was read is what the next counted run writes: it must read back unchanged.
    const auto again = PomodoroStats::fromJson(stats->toJson());
    if (!again || *again != *stats)
        abort();
}
