#include "Fuzz/FuzzTarget.h"
#include "Services/Todos/TodoQuickAdd.h"

#include <QTimeZone>

#include <cstdlib>

// A phrase typed into the quick add: any text reads as pieces, each with a
// title that is never empty, a time of day within the day (only for a timed
// todo), and a day that is a valid date. The first line of the input picks the
// moment it is read at (minutes from a fixed Monday noon, in steps over a few
// years), so day words meet month and year ends; the rest is the phrase.
CORVANE_FUZZ_TARGET(quick_add)
{
    const qsizetype lineEnd = data.indexOf('\n');
    const qint64 minutes = lineEnd > 0 ? data.left(lineEnd).toLongLong() % (4 * 366 * 1440) : 0;
    const QDateTime now =
        QDateTime(QDate(2026, 12, 14), QTime(12, 0), QTimeZone::utc()).addSecs(minutes * 60).toLocalTime();
    const QString input = QString::fromUtf8(lineEnd > 0 ? data.mid(lineEnd + 1) : data);
    (void)TodoQuickAdd::readsAsPhrase(input.trimmed());
    for (const QString &piece : TodoQuickAdd::pieces(input)) {
        if (piece.isEmpty() || piece != piece.trimmed())
            abort();
        const TodoQuickAdd::Schedule schedule = TodoQuickAdd::extractSchedule(piece, now);
        if (schedule.title.isEmpty())
            abort();
        if (schedule.minute && (*schedule.minute < 0 || *schedule.minute > 1439))
            abort();
        if (schedule.minute && schedule.kind != TodoScheduleKind::timed)
            abort();
        if (schedule.day && !schedule.day->isValid())
            abort();
    }
}
