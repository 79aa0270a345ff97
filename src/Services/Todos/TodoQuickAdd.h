#pragma once

#include "Models/TodoPriority.h"
#include "Models/TodoScheduleKind.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// Reading short Chinese phrases as todos: "下午3点开会，明天买菜；重要 14:30 评审".
// A piece that names a day (明天, 周三, 下周一, 12月20日) is due that day; any
// other piece lands on the day the caller decides.
namespace TodoQuickAdd {

// What one piece of a phrase says.
struct Schedule {
    QString title;
    std::optional<qint64> minute; // minutes after midnight, within 0..1439; only for timed
    TodoScheduleKind kind = TodoScheduleKind::none;
    TodoPriority priority = TodoPriority::normal;
    std::optional<QDate> day; // the day the piece names, if it names one

    bool operator==(const Schedule &) const = default;
};

// The pieces of an input, split at "，" "," "；" ";" "、" and line feeds, each
// trimmed; empty pieces are dropped.
[[nodiscard]] QStringList pieces(const QString &input);

// The time of day, the day (see below), "全天" and "重要" of one piece, and the
// title that is left: filler words at its start and every blank removed. The
// title falls back to the piece itself when nothing is left.
//
// Times: 下午3点, 上午10点30分, 9点, 3点半, 十点, 14:30. 晚上, 今晚, 明晚, 傍晚 and
// 夜里 before an hour mean the evening, as 下午 does (their 12点 is the day's
// last minute, their hours up to 4 the small hours). 下午, 上午, 晚上, 傍晚 and
// 夜里 stay in the title; 今晚 and 明晚 name a day as well and leave it.
//
// Days are read against `now` (local time); the first day word of the piece
// counts and leaves the title. A piece with a day and no time of day is an
// all-day todo on that day.
// - 今天, 明天, 后天, 大后天: 0 to 3 days on; 今晚 today, 明晚 tomorrow.
// - 周一…周日, 星期一…星期日/天, 礼拜一…礼拜日/天: the next such day. Today only
//   with a time of day still to come; without a time, or once it has passed,
//   the same weekday of next week.
// - 下周X, 下星期X, 下礼拜X: that weekday of the next calendar week (weeks
//   start on Monday), so 下周一 said on a Sunday is the next day.
// - 12月20日 (or 号): the next such date from today on, into next year
//   when this year's has passed.
// Weekdays after 每, 上, 这, 本 or 下下 (每周一, 上周三) are no day and stay.
[[nodiscard]] Schedule extractSchedule(const QString &piece, const QDateTime &now);

// Whether a trimmed draft reads as a phrase for the quick add rather than a
// plain title: it holds a comma, "点" or a colon, or names a day.
[[nodiscard]] bool readsAsPhrase(const QString &trimmedDraft);

} // namespace TodoQuickAdd
