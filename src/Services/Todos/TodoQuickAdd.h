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
// title that is left: a colon or emptied brackets at its ends and every blank
// removed. 请, 要 or 记得 at its start goes too, but only right before a day or
// a time (请明天交报告); before anything else it belongs to the task (请假一天,
// 要求…, 记得买牛奶). The title falls back to the piece itself when nothing is
// left. Full-width digits (１２月２０日) read as ASCII ones. Nothing between
// quotation or title marks (《明天会更好》, “周五见”) is read: it is a name.
//
// Times: 下午3点, 上午10点30分, 10点15, 十点一刻, 三点三刻, 3点半, 9点钟, 14:30,
// 下午3:30. An hour without a half-day word stays as written (两点 is 02:00);
// 零点 and 00:00 are the coming midnight. A count before 点 (三点意见, 两点建议,
// 三点水, 两点一线, 以下三点, 提三点需求, 写三点总结) is no hour. After a half-day word:
// - 下午 adds 12 to 1-11; 中午 to 1-5 (中午1点 is 13:00); 上午, 今早, 明早 and
//   凌晨 make 12点 midnight (凌晨12点半 is 00:30).
// - 晚上, 今晚, 明晚, 傍晚, 夜里, 半夜, 深夜 and 晚 right before the hour (晚8点)
//   read as 下午 does, but 12点 is the day's last minute and hours up to 4 (and
//   12点半, 12:30) are the small hours after the evening.
// - An hour from 13 on is already counted from midnight (下午15点).
// The half-day word stays in the title, unless it also names a day (今晚, 明早).
// A range's end (3点到5点, 14:00-16:00, 下午3-5点), 左右 and a colon or dash
// before the task (下午3点：面试) go with the time, as does one between the task
// and a time or day after it (面试：明天下午3点, 开会 - 周五); a time followed by
// 前 or 后 (5点前) stays in the title, which needs it.
//
// Days are read against `now` (local time); the first day word of the piece
// counts and leaves the title. A piece with a day and no time of day is an
// all-day todo on that day. A day word before 的 qualifies a thing and stays
// in the title: at the start it names the day (明天的会议材料), inside the
// phrase it is no due day (准备明天的会议材料).
// - 今天, 明天, 后天, 大后天: 0 to 3 days on; 今晚/今早 today, 明晚/明早 tomorrow.
// - 周一…周日, 星期一…星期日/天, 礼拜一…礼拜日/天: the next such day. Today only
//   with a time of day still to come; without a time, or once it has passed,
//   the same weekday of next week. 每周一 names the next Monday too, and stays
//   in the title: the wish to repeat shows there.
// - 周末 is Saturday, or today on a weekend.
// - 这周X, 本周X: that day of this Monday-to-Sunday week; a day gone by is no day.
// - 下周X, 下个星期X: that weekday of the next week, so 下周一 said on a Sunday
//   is the next day; 下下周X the week after.
// - 12月20日 (or 号): the next such date from today on, into next year
//   when this year's has passed. After a year (2027年12月20日, 27年, 今年,
//   明年, 后年) that year's date; a date so said that has passed (去年12月1日) is
//   no day and stays.
// Weekdays after 上 (上周三) or a count of weeks (一周一次) are no day and stay.
// A range of days (周一到周五, 12月20日至25日) is read at its start, and
// 前/之前 after a day word (周五前交报告) go with it out of the title: the day
// is the deadline. 前 counts only as a word of its own: 周一前列腺复查 keeps
// 前列腺. 前N天, 前N周 and 前一晚 after a day name the day that far before it
// (周五前一天, 3月10日前一周, 周五前一晚).
//
// The small hours said for tonight (夜里2点, 今晚1点, 凌晨3点 without a day)
// are the next such time: tomorrow once today's has passed. After another
// day's evening (明晚1点, 周五晚上1点) they fall on the date after it.
[[nodiscard]] Schedule extractSchedule(const QString &piece, const QDateTime &now);

// Whether a trimmed draft reads as a phrase for the quick add rather than a
// plain title: it holds a comma, "点" or a colon (":" or the input method's "："), or
// names a day.
[[nodiscard]] bool readsAsPhrase(const QString &trimmedDraft);

} // namespace TodoQuickAdd
