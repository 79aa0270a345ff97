#include "Services/Todos/TodoQuickAdd.h"
#include "Foundation/Logging/TulnLog.h"
#include "Stores/StoredArray.h"
#include "Stores/TodoStore.h"
#include "support/EventLoop.h"
#include "support/ManualClock.h"
#include "support/ScopedTimeZone.h"
#include "support/TempPreferences.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

struct Case {
    const char *piece;
    const char *title;
    std::optional<qint64> minute;
    // In these tables timed goes with a minute, allDay with a day or the word 全天 but no minute,
    // and none with neither.
    TodoScheduleKind kind;
    TodoPriority priority = TodoPriority::normal;
    const char *day = nullptr;            // the day the todo is filed on; none: the day it was added
    // Local time in ISO form without a zone. Its first ten characters also serve as the expected
    // day when the row gives none.
    const char *now = "2026-03-18T10:00"; // a Wednesday morning
};

// The todo one piece makes, as the store keeps it.
TodoItem storedQuickAdd(const QString &piece, const QDateTime &now)
{
    TempPreferences prefs;
    // The clock and the now given to the reader are the same moment, so that both agree on which
    // day is today.
    ManualClock clock(now);
    TodoStore store(*prefs, TodoStore::kStorageKey, clock);
    const QList<TodoItem> created = store.parseNaturalLanguage(piece, now);
    EXPECT_EQ(created.size(), 1) << qPrintable(piece);
    EXPECT_TRUE(spinUntil([&] { return !store.hasPendingWrite(); }));
    const QList<TodoItem> stored = StoredArray::load<TodoItem>(*prefs, TodoStore::kStorageKey, TulnLog::island()).items;
    // Comparing the stored list with the returned one catches a field that is lost or altered on
    // its way through storage.
    EXPECT_EQ(stored, created) << qPrintable(piece);
    return stored.value(0);
}

// A row's todo, as the store keeps it: title, time, kind, importance and day.
void expectRow(const Case &c)
{
    // Qt reads an ISO date without an offset as local time, so the callers must have set the zone
    // before they come here.
    const QDateTime now = QDateTime::fromString(QString::fromLatin1(c.now), Qt::ISODate);
    const TodoItem got = storedQuickAdd(QString::fromUtf8(c.piece), now);
    // The typed piece goes into each message, as one loop runs a whole table and the line number
    // alone would not tell which row failed.
    EXPECT_EQ(got.title, QString::fromUtf8(c.title)) << c.piece;
    EXPECT_EQ(got.dueMinuteOfDay, c.minute) << c.piece;
    EXPECT_EQ(got.scheduleKind, c.kind) << c.piece;
    EXPECT_EQ(got.priority, c.priority) << c.piece;
    // A day key is a date such as 2026-03-18. Cutting to ten characters takes it from a now of
    // 2026-03-18T10:00 and leaves an explicit day, which already has that length, unchanged.
    EXPECT_EQ(got.dayKey, QString::fromLatin1(c.day ? c.day : c.now).left(10)) << c.piece;
}

// Taking the array by reference keeps its length, which the compiler works out as N, so rows can
// be added to a table without a count to update.
template <std::size_t N> void expectRows(const Case (&cases)[N])
{
    // Set once before the first row is parsed and held until the loop ends. In a zone of the
    // machine's own, the local dates in the rows could fall on another day or in an hour skipped
    // by summer time.
    ScopedTimeZone zone("UTC0");
    for (const Case &c : cases)
        expectRow(c);
}

// A phrase as a user types it, read on Thursday 2027-02-25 at 14:40.
struct Phrase {
    const char *piece;
    const char *title;
    std::optional<qint64> minute;
    TodoScheduleKind kind;
    // The day comes before the priority here, the other way round from Case. A row copied from one
    // kind of table to the other needs these two swapped.
    const char *day = nullptr; // none: the day it was added
    TodoPriority priority = TodoPriority::normal;
};

template <std::size_t N> void expectPhrases(const Phrase (&phrases)[N])
{
    ScopedTimeZone zone("UTC0");
    // Puts the fields back into the order of Case and adds the fixed now, so phrases and cases are
    // checked by the same code.
    for (const Phrase &p : phrases)
        expectRow({p.piece, p.title, p.minute, p.kind, p.priority, p.day, "2027-02-25T14:40"});
}

// Days are read against the row's `now`:
// - 今天/明天/后天/大后天: 0-3 days on, across a month's end; 今晚/今早 today,
//   明晚/明早 tomorrow.
// - 周X, 星期X, 礼拜X (and 每周X, which stays in the title): the next such day;
//   today's weekday is today only with a time still to come, else (no time, or
//   a time already past) a week later. 周末: Saturday, today on a weekend.
// - 这周X: that day of this Monday-to-Sunday week, none once it has gone by.
// - 下周X: that weekday of the next Monday-to-Sunday week, so 下周一 on a
//   Sunday is the next day, and 下周日 on a Wednesday is 11 days on; 下下周X a
//   week later.
// - 12月20日: the next such date from today on (today counts).
// - The small hours of tonight (夜里2点, 今晚1点, 凌晨3点) are the next such
//   time; after another day's evening, the date after it.
// A day without a time of day makes an all-day todo; a piece without a day
// lands on the day it was added.
TEST(TodoQuickAdd, ReadsTimesDaysWordsAndTitles)
{
    using K = TodoScheduleKind;
    // Short names for the two priorities. Priority stands before day in a row, so a row that gives
    // a day has to spell out its priority as well.
    const TodoPriority important = TodoPriority::important;
    const TodoPriority normal = TodoPriority::normal;
    // Traced once: 下午3点开会 gives 3 + 12 = 15 hours, so minute 900. The words 3点 leave the title and
    // 下午 stays. Words that name the day leave whole, so 今晚9点 看电影 becomes 看电影 at minute 1260.
    // Blanks between Chinese words go too. If only the time or day was typed, as in 明天 or 15:00,
    // the whole piece becomes the title, so a title is never empty. With two times, the 点 form
    // wins over the colon form even when it comes second, and the loser stays in the title.
    const Case cases[] = {
        {"下午3点开会", "下午开会", 900, K::timed},
        {"下午 3 点 30 分 开会", "下午开会", 930, K::timed},
        {"下午12点午饭", "下午午饭", 720, K::timed},
        {"上午12点", "上午", 0, K::timed},
        {"上午10点30分交报告", "上午交报告", 630, K::timed},
        // After a half-day word, 13-23 are already 24-hour hours; 中午 is one too.
        {"下午13点", "下午", 780, K::timed},
        {"下午15点开会", "下午开会", 900, K::timed},
        {"晚上20点 跑步", "晚上跑步", 1200, K::timed},
        {"下午12点半 午休", "下午午休", 750, K::timed},
        {"中午1点开会", "中午开会", 780, K::timed},
        {"中午12点吃饭", "中午吃饭", 720, K::timed},
        {"中午11点半 取快递", "中午取快递", 690, K::timed},
        {"明天中午1点 聚餐", "中午聚餐", 780, K::timed, normal, "2026-03-19"},
        {"晚上十点 洗衣服", "晚上洗衣服", 1320, K::timed},
        {"深夜11点 复盘", "深夜复盘", 1380, K::timed},
        // 凌晨 and the morning words make 12点 midnight.
        {"凌晨12点半", "凌晨", 30, K::timed, normal, "2026-03-19"}, // tonight's: today's has passed
        {"明天凌晨5点 赶飞机", "凌晨赶飞机", 300, K::timed, normal, "2026-03-19"},
        {"凌晨2点的航班", "凌晨的航班", 120, K::timed, normal, "2026-03-18", "2026-03-18T01:00"},
        {"今早8点 晨跑", "晨跑", 480, K::timed, normal, "2026-03-18"},
        {"明早9点开会", "开会", 540, K::timed, normal, "2026-03-19"},
        {"明早开会", "开会", std::nullopt, K::allDay, normal, "2026-03-19"},
        {"早上8点15 跑步", "早上跑步", 495, K::timed},
        // Minutes without 分, quarters, 钟 and 整.
        {"10点15开会", "开会", 615, K::timed},
        {"十点一刻开会", "开会", 615, K::timed},
        {"下午两点一刻 交材料", "下午交材料", 855, K::timed},
        {"三点三刻", "三点三刻", 225, K::timed}, // nothing else left
        {"九点十五 面试", "面试", 555, K::timed},
        {"10点05 开会", "开会", 605, K::timed},
        {"十点零五 开会", "开会", 605, K::timed},
        {"三点钟开会", "开会", 180, K::timed},
        {"九点整出发", "出发", 540, K::timed},
        // A number before a unit is no minute.
        {"3点5个人开会", "5个人开会", 180, K::timed},
        {"8点30分钟站会", "30分钟站会", 480, K::timed},
        {"8点 2楼会议室", "2楼会议室", 480, K::timed},
        // A range is read at its start; its end goes with it.
        {"3点到5点开会", "开会", 180, K::timed},
        {"下午3点到5点开会", "下午开会", 900, K::timed},
        {"下午3-5点开会", "下午开会", 900, K::timed},
        {"三到五点 值班", "值班", 180, K::timed},
        {"9点半到10点半 面试", "面试", 570, K::timed},
        {"下午3点半到4点 面试", "下午面试", 930, K::timed},
        {"上午9点到下午5点 培训", "上午培训", 540, K::timed}, // the afternoon is the end, not the time
        {"14:00-16:00 评审", "评审", 840, K::timed},
        {"10:00~11:30 例会", "例会", 600, K::timed},
        {"第1-3点意见", "第1-3点意见", std::nullopt, K::none},
        {"9点到公司", "到公司", 540, K::timed}, // 到 before no time is a verb
        {"等到下午3点再说", "等到下午再说", 900, K::timed},
        {"下午3点左右到家", "下午到家", 900, K::timed},
        // Before and after a time: the title keeps the time that says it.
        {"下午5点前交周报", "下午5点前交周报", 1020, K::timed},
        {"9点之前到公司", "9点之前到公司", 540, K::timed},
        {"下午3点以后打电话", "下午3点以后打电话", 900, K::timed},
        {"下午3点前往机场", "下午3点前往机场", 900, K::timed},
        {"9点开会", "开会", 540, K::timed}, // no afternoon guess
        {"3点半开会", "开会", 210, K::timed},
        {"十点开会", "开会", 600, K::timed},
        {"十二点午饭", "午饭", 720, K::timed},
        {"两点 开会", "开会", 120, K::timed},
        {"一点半出发", "出发", 90, K::timed},
        {"下午三点十五分 评审", "下午评审", 915, K::timed},
        {"上午十点半", "上午", 630, K::timed},
        // 一点 alone is "a little"; 周三 and 第三 before 点 are no hour.
        {"快一点", "快一点", std::nullopt, K::none},
        {"第三点 复盘", "第三点复盘", std::nullopt, K::none},
        {"周三点名", "点名", std::nullopt, K::allDay, normal, "2026-03-25"},
        // The evening words read as 下午 does; 今晚 and 明晚 name the day too.
        {"晚上8点聚会", "晚上聚会", 1200, K::timed},
        {"今晚9点 看电影", "看电影", 1260, K::timed, normal, "2026-03-18"},
        {"傍晚6点跑步", "傍晚跑步", 1080, K::timed},
        {"明晚7点半聚会", "聚会", 1170, K::timed, normal, "2026-03-19"},
        {"夜里十一点 睡觉", "夜里睡觉", 1380, K::timed},
        {"夜里2点 看球", "夜里看球", 120, K::timed, normal, "2026-03-19"}, // the small hours: tonight's
        {"半夜1点 喂奶", "半夜喂奶", 60, K::timed, normal, "2026-03-19"},
        {"今晚1点睡觉", "睡觉", 60, K::timed, normal, "2026-03-19", "2026-03-18T20:26"},
        {"今晚1点睡觉", "睡觉", 60, K::timed, normal, "2026-03-18", "2026-03-18T00:30"}, // still to come
        {"夜里11点 睡觉", "夜里睡觉", 1380, K::timed, normal, "2026-03-18", "2026-03-18T20:26"},
        {"明晚1点 看球", "看球", 60, K::timed, normal, "2026-03-20"},
        {"周三晚上1点 通宵", "晚上通宵", 60, K::timed, normal, "2026-03-19"},
        {"晚上12点前交稿", "晚上12点前交稿", 1439, K::timed}, // midnight: the day's last minute
        {"今晚12点 抢票", "抢票", 1439, K::timed, normal, "2026-03-18"},
        {"今晚看电影", "看电影", std::nullopt, K::allDay, normal, "2026-03-18"},
        // Ranges are no dates.
        {"买3-5个苹果", "买3-5个苹果", std::nullopt, K::none},
        {"读1-2章", "读1-2章", std::nullopt, K::none},
        {"12-20 交报告", "12-20交报告", std::nullopt, K::none},
        {"14:30 评审", "评审", 870, K::timed},
        {"14：30 评审", "评审", 870, K::timed},
        {"25:99", "25:99", 1439, K::timed}, // clamped; nothing else left, so the piece is the title
        {"15:00", "15:00", 900, K::timed},
        // The table's order decides, not the position in the text.
        {"开会 14:30 下午3点", "开会14:30下午", 900, K::timed},
        {"明天下午3点开会", "下午开会", 900, K::timed, normal, "2026-03-19"},
        {"下周三上午10点 看牙医", "上午看牙医", 600, K::timed, normal, "2026-03-25"},
        {"今天交报告", "交报告", std::nullopt, K::allDay, normal, "2026-03-18"},
        {"后天 买菜", "买菜", std::nullopt, K::allDay, normal, "2026-03-20"},
        {"大后天出差", "出差", std::nullopt, K::allDay, normal, "2026-03-21"},
        {"明天", "明天", std::nullopt, K::allDay, normal, "2026-03-19"}, // nothing else left: the piece is the title
        {"明天全天培训", "培训", std::nullopt, K::allDay, normal, "2026-03-19"},
        {"重要 明天 14:30 评审", "评审", 870, K::timed, important, "2026-03-19"},
        // Today's weekday: today while its time is to come, else next week.
        {"周三下午3点例会", "下午例会", 900, K::timed, normal, "2026-03-18"},
        {"周三上午9点例会", "上午例会", 540, K::timed, normal, "2026-03-25"},
        {"周三例会", "例会", std::nullopt, K::allDay, normal, "2026-03-25"},
        {"周五交报告", "交报告", std::nullopt, K::allDay, normal, "2026-03-20"},
        {"星期天爬山", "爬山", std::nullopt, K::allDay, normal, "2026-03-22"},
        {"礼拜一 开会", "开会", std::nullopt, K::allDay, normal, "2026-03-23"},
        {"周二买菜", "买菜", std::nullopt, K::allDay, normal, "2026-03-24"},
        {"下周日 聚餐", "聚餐", std::nullopt, K::allDay, normal, "2026-03-29"},
        {"下星期三 体检", "体检", std::nullopt, K::allDay, normal, "2026-03-25"},
        {"下个星期三 体检", "体检", std::nullopt, K::allDay, normal, "2026-03-25"},
        {"下个周一 复查", "复查", std::nullopt, K::allDay, normal, "2026-03-23"},
        {"下下周一复查", "复查", std::nullopt, K::allDay, normal, "2026-03-30"},
        {"下下周五 出差", "出差", std::nullopt, K::allDay, normal, "2026-04-03"},
        // This week's day, today included; a day gone by is no day.
        {"这周五交报告", "交报告", std::nullopt, K::allDay, normal, "2026-03-20"},
        {"本周五 交周报", "交周报", std::nullopt, K::allDay, normal, "2026-03-20"},
        {"这个周五聚餐", "聚餐", std::nullopt, K::allDay, normal, "2026-03-20"},
        {"这周三 体检", "体检", std::nullopt, K::allDay, normal, "2026-03-18"},
        {"这周一 的会议纪要", "这周一的会议纪要", std::nullopt, K::none},
        // The weekend: Saturday, or today on a weekend.
        {"周末去爬山", "去爬山", std::nullopt, K::allDay, normal, "2026-03-21"},
        {"这周末 大扫除", "大扫除", std::nullopt, K::allDay, normal, "2026-03-21"},
        {"下周末 搬家", "搬家", std::nullopt, K::allDay, normal, "2026-03-28"},
        {"周末去爬山", "去爬山", std::nullopt, K::allDay, normal, "2026-03-21", "2026-03-21T09:00"},
        {"周末加班", "加班", std::nullopt, K::allDay, normal, "2026-03-22", "2026-03-22T09:00"},
        {"上周末的照片", "上周末的照片", std::nullopt, K::none},
        // 每周X: the next such day; the title keeps the wish to repeat.
        {"每周一 上午10点 例会", "每周一上午例会", 600, K::timed, normal, "2026-03-23"},
        {"每周一 跑步", "每周一跑步", std::nullopt, K::allDay, normal, "2026-03-23"},
        {"每周五下午4点 周报", "每周五下午周报", 960, K::timed, normal, "2026-03-20"},
        {"每个周末 打球", "每个周末打球", std::nullopt, K::allDay, normal, "2026-03-21"},
        {"每天8点 吃药", "每天吃药", 480, K::timed},
        // Sunday evening: next week starts tomorrow.
        {"下周一 9点 晨会", "晨会", 540, K::timed, normal, "2026-03-23", "2026-03-22T20:00"},
        {"周一晨会", "晨会", std::nullopt, K::allDay, normal, "2026-03-23", "2026-03-22T20:00"},
        {"周日 打扫", "打扫", std::nullopt, K::allDay, normal, "2026-03-29", "2026-03-22T20:00"},
        // The last day of a month.
        {"明天交房租", "交房租", std::nullopt, K::allDay, normal, "2026-02-01", "2026-01-31T18:00"},
        {"后天下午3点复诊", "下午复诊", 900, K::timed, normal, "2026-02-02", "2026-01-31T18:00"},
        {"下周二 例会", "例会", std::nullopt, K::allDay, normal, "2026-02-03", "2026-01-31T18:00"},
        {"明天 春游", "春游", std::nullopt, K::allDay, normal, "2026-03-01", "2026-02-28T09:00"},
        // Month and day: this year's, next year's once it has passed.
        {"12月20日 下午3点 年会", "下午年会", 900, K::timed, normal, "2026-12-20"},
        {"12月20号年会", "年会", std::nullopt, K::allDay, normal, "2026-12-20"},
        {"12月24日 平安夜聚餐", "平安夜聚餐", std::nullopt, K::allDay, normal, "2026-12-24"},
        {"3月1日 体检", "体检", std::nullopt, K::allDay, normal, "2027-03-01"},
        {"3月18日 体检", "体检", std::nullopt, K::allDay, normal, "2026-03-18"},
        {"12月31日 跨年", "跨年", std::nullopt, K::allDay, normal, "2026-12-31", "2026-12-31T23:00"},
        {"1月1日 元旦", "元旦", std::nullopt, K::allDay, normal, "2027-01-01", "2026-12-31T23:00"},
        {"2月29日 交年报", "交年报", std::nullopt, K::allDay, normal, "2028-02-29"},
        // A year before the date is that year's; a date of a year gone by is no day.
        {"2027年12月20日年会", "年会", std::nullopt, K::allDay, normal, "2027-12-20", "2026-12-16T09:00"},
        {"2028年1月5日续签合同", "续签合同", std::nullopt, K::allDay, normal, "2028-01-05", "2026-12-16T09:00"},
        {"明年12月20日年会", "年会", std::nullopt, K::allDay, normal, "2027-12-20", "2026-12-16T09:00"},
        {"去年12月1日的发票", "去年12月1日的发票", std::nullopt, K::none, normal, nullptr, "2026-12-16T09:00"},
        {"今年12月1日的体检报告", "今年12月1日的体检报告", std::nullopt, K::none, normal, nullptr, "2026-12-16T09:00"},
        // 前/之前 after a day goes with it; 前 that begins a word stays. A range of days is read at its start.
        {"周五前交报告", "交报告", std::nullopt, K::allDay, normal, "2026-12-18", "2026-12-16T09:00"},
        {"周五之前交报告", "交报告", std::nullopt, K::allDay, normal, "2026-12-18", "2026-12-16T09:00"},
        {"明天前交材料", "交材料", std::nullopt, K::allDay, normal, "2026-12-17", "2026-12-16T09:00"},
        {"12月20日前交材料", "交材料", std::nullopt, K::allDay, normal, "2026-12-20", "2026-12-16T09:00"},
        {"周五前", "周五前", std::nullopt, K::allDay, normal, "2026-12-18", "2026-12-16T09:00"},
        {"周五前提交报告", "提交报告", std::nullopt, K::allDay, normal, "2026-12-18", "2026-12-16T09:00"},
        {"明天前往机场", "前往机场", std::nullopt, K::allDay, normal, "2026-12-17", "2026-12-16T09:00"},
        {"周五前端评审", "前端评审", std::nullopt, K::allDay, normal, "2026-12-18", "2026-12-16T09:00"},
        {"周一到周五晨跑", "晨跑", std::nullopt, K::allDay, normal, "2026-12-21", "2026-12-16T09:00"},
        {"8点零5分出发", "出发", 485, K::timed, normal, nullptr, "2026-12-16T09:00"},
        // Not a day: no such date, a past week, a count of weeks, a date in a longer number.
        {"2月30日开会", "2月30日开会", std::nullopt, K::none},
        {"13-40 开会", "13-40开会", std::nullopt, K::none},
        {"上周三的发票", "上周三的发票", std::nullopt, K::none},
        {"一周天气", "一周天气", std::nullopt, K::none},
        {"一周一次复盘", "一周一次复盘", std::nullopt, K::none},
        {"两周一次 复盘", "两周一次复盘", std::nullopt, K::none},
        {"2026-12-20 交报告", "2026-12-20交报告", std::nullopt, K::none},
        {"下午3点全天会议", "下午会议", std::nullopt, K::allDay},
        {"全天", "全天", std::nullopt, K::allDay},
        // What the words taken out leave at the title's ends goes too.
        {"重要：下午3点评审", "下午评审", 900, K::timed, important},
        {"重要: 明天交报告", "交报告", std::nullopt, K::allDay, important, "2026-03-19"},
        {"会议：14:30", "会议", 870, K::timed},
        {"【重要】周五交报告", "交报告", std::nullopt, K::allDay, important, "2026-03-20"},
        {"评审（重要）", "评审", std::nullopt, K::none, important},
        {"函数f()的测试", "函数f()的测试", std::nullopt, K::none}, // typed empty, kept
        {"重要 重要 买菜", "买菜", std::nullopt, K::none, important},
        // Filler words go only right before a day or a time; 提前 always stays.
        {"请明天交报告", "交报告", std::nullopt, K::allDay, normal, "2026-03-19"},
        {"请交报告", "请交报告", std::nullopt, K::none},
        {"要开", "要开", std::nullopt, K::none},
        {"要开会", "要开会", std::nullopt, K::none},
        {"记得要买菜", "记得要买菜", std::nullopt, K::none},
        {"提前 准备 材料", "提前准备材料", std::nullopt, K::none},
        {"请👨‍👩‍👧", "请👨‍👩‍👧", std::nullopt, K::none},
        {"请👨‍👩‍👧👍", "请👨‍👩‍👧👍", std::nullopt, K::none},
        // The input method's full-width digits read as ASCII ones; the title keeps them as typed.
        {"下午３点", "下午", 900, K::timed},
        {"下午３点半 开会", "下午开会", 930, K::timed},
        {"１０：３０ 站会", "站会", 630, K::timed},
        {"１２月２０日年会", "年会", std::nullopt, K::allDay, normal, "2026-12-20"},
        {"１２月２０日 下午３点 年会", "下午年会", 900, K::timed, normal, "2026-12-20"},
        {"买３个西瓜", "买３个西瓜", std::nullopt, K::none},
        // ICU's \d takes other scripts' digits, which are not read as a time.
        {"٣:٣٠ 开会", "٣:٣٠开会", std::nullopt, K::none},
        // \s is Unicode-wide: an ideographic space between hour and 点.
        {"下午3\u3000点开会", "下午开会", 900, K::timed},
        {"重要", "重要", std::nullopt, K::none, important},
    };
    // Weekday rows depend on the hour of now as well as on its date. At 10:00 on a Wednesday,
    // 周三下午3点 is still ahead and stays on 03-18, while 周三上午9点 has gone by and moves to 03-25. The
    // small hours work alike: 凌晨12点半 is minute 30, already past, so it lands on 03-19, but 凌晨2点
    // typed at 01:00 is still today. 晚上12点 is written as 1439, the day's last minute, because
    // minute 1440 would already belong to the next day. 2月29日 waits for 2028, the next leap year.
    expectRows(cases);
}

// 前 after a day is "before" only as a word of its own; a word it begins stays
// whole in the title. Now is Wednesday 2026-12-16 09:00.
TEST(TodoQuickAdd, KeepsWordsBeginningWith前AfterADay)
{
    using K = TodoScheduleKind;
    const TodoPriority normal = TodoPriority::normal;
    // Each row keeps this pointer and not a copy of the text. A string literal lives as long as
    // the program, so the pointer stays valid.
    const char *now = "2026-12-16T09:00";
    // The character after 前 cannot decide the matter alone. 周五前任来访 keeps 前任, yet 周五前任务清零 drops 前,
    // because 任务 is a word of its own. In the same way 前面的章节 keeps its 前 and 前面试候选人 loses it, and
    // 前进 stays whole while 前进行复盘 is cut to 进行复盘. From Wednesday 12-16, 周五 is 12-18 and 周日 12-20;
    // 周一 and 下周一 are both 12-21, as the next Monday opens the next week.
    const Case cases[] = {
        {"周一前列腺复查", "前列腺复查", std::nullopt, K::allDay, normal, "2026-12-21", now},
        {"周五前任来访", "前任来访", std::nullopt, K::allDay, normal, "2026-12-18", now},
        {"明天前方施工 绕行", "前方施工绕行", std::nullopt, K::allDay, normal, "2026-12-17", now},
        {"周五前期准备", "前期准备", std::nullopt, K::allDay, normal, "2026-12-18", now},
        {"周五前面的章节", "前面的章节", std::nullopt, K::allDay, normal, "2026-12-18", now},
        {"周五前排就座", "前排就座", std::nullopt, K::allDay, normal, "2026-12-18", now},
        {"周五前线支援", "前线支援", std::nullopt, K::allDay, normal, "2026-12-18", now},
        {"周六前菜准备", "前菜准备", std::nullopt, K::allDay, normal, "2026-12-19", now},
        {"周五前进", "前进", std::nullopt, K::allDay, normal, "2026-12-18", now},
        {"周日前辈聚会", "前辈聚会", std::nullopt, K::allDay, normal, "2026-12-20", now},
        {"周四前沿讲座", "前沿讲座", std::nullopt, K::allDay, normal, "2026-12-17", now},
        {"周五前言定稿", "前言定稿", std::nullopt, K::allDay, normal, "2026-12-18", now},
        {"周五前锋训练", "前锋训练", std::nullopt, K::allDay, normal, "2026-12-18", now},
        {"明天前妻来电", "前妻来电", std::nullopt, K::allDay, normal, "2026-12-17", now},
        {"12月20日前夕彩排", "前夕彩排", std::nullopt, K::allDay, normal, "2026-12-20", now},
        {"下周一前景分析会", "前景分析会", std::nullopt, K::allDay, normal, "2026-12-21", now},
        {"明天前去医院", "前去医院", std::nullopt, K::allDay, normal, "2026-12-17", now},
        {"周五前哨站巡查", "前哨站巡查", std::nullopt, K::allDay, normal, "2026-12-18", now},
        // Words the dictionary splits after 前.
        {"周五前门集合", "前门集合", std::nullopt, K::allDay, normal, "2026-12-18", now},
        {"明天前厅布置", "前厅布置", std::nullopt, K::allDay, normal, "2026-12-17", now},
        {"周六前院除草", "前院除草", std::nullopt, K::allDay, normal, "2026-12-19", now},
        {"周五前男友来电", "前男友来电", std::nullopt, K::allDay, normal, "2026-12-18", now},
        {"周五前女友婚礼", "前女友婚礼", std::nullopt, K::allDay, normal, "2026-12-18", now},
        {"周五前缀统一", "前缀统一", std::nullopt, K::allDay, normal, "2026-12-18", now},
        {"明天前来拜访", "前来拜访", std::nullopt, K::allDay, normal, "2026-12-17", now},
        // 前 of its own is the deadline's, before a verb or a noun alike.
        {"周五前确认方案", "确认方案", std::nullopt, K::allDay, normal, "2026-12-18", now},
        {"周五前面试候选人", "面试候选人", std::nullopt, K::allDay, normal, "2026-12-18", now},
        {"周五前进行复盘", "进行复盘", std::nullopt, K::allDay, normal, "2026-12-18", now},
        {"周五前任务清零", "任务清零", std::nullopt, K::allDay, normal, "2026-12-18", now},
        {"周五前方案定稿", "方案定稿", std::nullopt, K::allDay, normal, "2026-12-18", now},
        {"周五 前 交报告", "交报告", std::nullopt, K::allDay, normal, "2026-12-18", now},
        {"12月20日以前缴费", "缴费", std::nullopt, K::allDay, normal, "2026-12-20", now},
        // A count after 前 other than N天 is "the first N", and stays.
        {"周五前几天备课", "前几天备课", std::nullopt, K::allDay, normal, "2026-12-18", now},
    };
    // A blank on either side of 前 does not change its reading, and 以前 works like 前. The last row
    // shows the limit of counting back: 几 is no definite number, so the day stays Friday 12-18 and
    // 前几天 is left in the title.
    expectRows(cases);
}

// 晚 right before an hour is the evening, as 晚上 is; 晚一点 is "a bit later".
TEST(TodoQuickAdd, Reads晚BeforeAnHourAsTheEvening)
{
    using K = TodoScheduleKind;
    const TodoPriority normal = TodoPriority::normal;
    const char *now = "2026-12-16T09:00";
    // 晚8点 is 8 + 12 = 20 hours, minute 1200, and 晚 stays in the title just as 晚上 does. Adding 12
    // is not right for every hour: 晚1点 is the small hour after the evening, minute 60 of 12-17,
    // and 晚12点 is the last minute of the day, 1439. In 晚一点 the words 一点 mean a little, so neither
    // a time nor a day may be set.
    const Case cases[] = {
        {"晚8点聚餐", "晚聚餐", 1200, K::timed, normal, nullptr, now},
        {"晚 8 点半 看电影", "晚看电影", 1230, K::timed, normal, nullptr, now},
        {"晚十点洗衣服", "晚洗衣服", 1320, K::timed, normal, nullptr, now},
        {"每晚9点吃药", "每晚吃药", 1260, K::timed, normal, nullptr, now},
        {"明天晚8点聚餐", "晚聚餐", 1200, K::timed, normal, "2026-12-17", now},
        {"周五晚7点到9点 看球", "晚看球", 1140, K::timed, normal, "2026-12-18", now},
        {"晚12点前睡觉", "晚12点前睡觉", 1439, K::timed, normal, nullptr, now},
        {"晚1点收衣服", "晚收衣服", 60, K::timed, normal, "2026-12-17", now}, // the small hours after tonight
        {"晚一点出发", "晚一点出发", std::nullopt, K::none, normal, nullptr, now},
    };
    // In 明天晚8点 the day comes from 明天 and the evening from 晚, so taking out the day word must leave
    // 晚 for the hour to use. The range 晚7点到9点 counts from its start, 19 * 60 = 1140, and its end
    // leaves the title with it.
    expectRows(cases);
}

// 前N天 after a day names the day N days before it, and leaves the title.
TEST(TodoQuickAdd, Reads前NDaysAsTheDayNDaysBefore)
{
    using K = TodoScheduleKind;
    const TodoPriority normal = TodoPriority::normal;
    const char *now = "2026-12-16T09:00";
    // Two steps in a fixed order: first the date is found, then the days are taken off. 1月1日 is
    // first settled as 2027-01-01, the next such date, and one day back crosses the year to
    // 2026-12-31. 12月25日前三天 gives 12-22. 周五前两天 gives 12-16, which is today and still counts as a
    // day to come.
    const Case cases[] = {
        {"周五前一天交报告", "交报告", std::nullopt, K::allDay, normal, "2026-12-17", now},
        {"周五前两天订票", "订票", std::nullopt, K::allDay, normal, "2026-12-16", now},
        {"12月25日前三天寄出", "寄出", std::nullopt, K::allDay, normal, "2026-12-22", now},
        {"１２月２５日前５天 报名", "报名", std::nullopt, K::allDay, normal, "2026-12-20", now},
        {"下周一前 2 天准备材料", "准备材料", std::nullopt, K::allDay, normal, "2026-12-19", now},
        {"周五前一天下午3点开会", "下午开会", 900, K::timed, normal, "2026-12-17", now},
        {"1月1日前一天 跨年", "跨年", std::nullopt, K::allDay, normal, "2026-12-31", now},
    };
    // The count may be a Chinese numeral, an ASCII digit or a full-width one, and may have blanks
    // around it. A time after the count is still read: 周五前一天下午3点 is minute 900 on Thursday 12-17.
    expectRows(cases);
}

// Two-digit years, and a range of days that ends in a day of the month alone.
TEST(TodoQuickAdd, ReadsShortYearsAndDayOfMonthRangeEnds)
{
    using K = TodoScheduleKind;
    const TodoPriority normal = TodoPriority::normal;
    const char *now = "2026-12-16T09:00";
    // 27年 is read as 2027. 26年3月5日 lies before now, and because the year was given the date does
    // not roll on to the next year, as a date without a year would. It is then no due day at all
    // and stays whole in the title. In 12月20日至25日 the end carries no month, yet it must be taken
    // out with the range, or 至25日 would be left in front of 休假.
    const Case cases[] = {
        {"27年3月5日交税", "交税", std::nullopt, K::allDay, normal, "2027-03-05", now},
        {"27年12月20日 年会", "年会", std::nullopt, K::allDay, normal, "2027-12-20", now},
        {"26年3月5日的发票", "26年3月5日的发票", std::nullopt, K::none, normal, nullptr, now},
        {"12月20日至25日休假", "休假", std::nullopt, K::allDay, normal, "2026-12-20", now},
        {"12月20日-25日 出差", "出差", std::nullopt, K::allDay, normal, "2026-12-20", now},
        {"12月20号到23号 培训", "培训", std::nullopt, K::allDay, normal, "2026-12-20", now},
    };
    expectRows(cases);
}

// Phrases a user types into a todo list, each read as a native reader means
// it (day, time of day, title). Now is Thursday 2027-02-25, 14:40: tomorrow is
// Friday 02-26, next Monday 03-01.

// Every form the reader knows, and titles whose ordinary words hold 点, 前,
// 后, 天, 号, 周, 晚, 早, 明 and 今.
TEST(TodoQuickAddPhrases, EverydayFormsAndOrdinaryWords)
{
    using K = TodoScheduleKind;
    // At 14:40 now is minute 880, and the Thursday rows turn on that: 周四下午5点 is minute 1020 and
    // stays on 02-25, while 周四上午9点 is minute 540 and goes to 03-04, as does 周四 without any time. A
    // bare hour does not move. 9点晨会 stays on 02-25 although nine has passed, and 三点一刻 is 3 * 60 +
    // 15 = 195, with no guess that the afternoon was meant. 周一到周五 is filed on its first day,
    // Monday 03-01.
    const Phrase phrases[] = {
        {"下午3点开会", "下午开会", 900, K::timed},
        {"上午10点半 面试", "上午面试", 630, K::timed},
        {"9点晨会", "晨会", 540, K::timed},
        {"十点开会", "开会", 600, K::timed},
        {"14:30 评审", "评审", 870, K::timed},
        {"14：30 评审", "评审", 870, K::timed},
        {"3点到5点 值班", "值班", 180, K::timed},
        {"晚上8点看书", "晚上看书", 1200, K::timed},
        {"中午12点吃饭", "中午吃饭", 720, K::timed},
        {"凌晨3点起床", "凌晨起床", 180, K::timed, "2027-02-26"},
        {"三点一刻 交表", "交表", 195, K::timed},
        {"八点整 出发", "出发", 480, K::timed},
        {"7点15 晨跑", "晨跑", 435, K::timed},
        {"早上7点跑步", "早上跑步", 420, K::timed},
        {"下午4点半接孩子", "下午接孩子", 990, K::timed},
        {"晚上九点 给妈妈打电话", "晚上给妈妈打电话", 1260, K::timed},
        {"下午5点前交周报", "下午5点前交周报", 1020, K::timed},
        {"10:00-11:30 例会", "例会", 600, K::timed},
        {"重要 下午2点 客户拜访", "下午客户拜访", 840, K::timed, nullptr, TodoPriority::important},
        {"傍晚6点 遛狗", "傍晚遛狗", 1080, K::timed},
        {"明天交房租", "交房租", std::nullopt, K::allDay, "2027-02-26"},
        {"后天体检", "体检", std::nullopt, K::allDay, "2027-02-27"},
        {"大后天出差", "出差", std::nullopt, K::allDay, "2027-02-28"},
        {"今天 取快递", "取快递", std::nullopt, K::allDay, "2027-02-25"},
        {"周六爬山", "爬山", std::nullopt, K::allDay, "2027-02-27"},
        {"星期天 家庭聚餐", "家庭聚餐", std::nullopt, K::allDay, "2027-02-28"},
        {"礼拜一 开会", "开会", std::nullopt, K::allDay, "2027-03-01"},
        {"下周三 体检", "体检", std::nullopt, K::allDay, "2027-03-03"},
        {"这周六 大扫除", "大扫除", std::nullopt, K::allDay, "2027-02-27"},
        {"周末 野餐", "野餐", std::nullopt, K::allDay, "2027-02-27"},
        {"3月8日 妇女节活动", "妇女节活动", std::nullopt, K::allDay, "2027-03-08"},
        {"2027年5月1日 出游", "出游", std::nullopt, K::allDay, "2027-05-01"},
        {"12月20号 年会", "年会", std::nullopt, K::allDay, "2027-12-20"},
        {"今晚看电影", "看电影", std::nullopt, K::allDay, "2027-02-25"},
        {"明早8点 出发", "出发", 480, K::timed, "2027-02-26"},
        {"周四 例会", "例会", std::nullopt, K::allDay, "2027-03-04"},
        {"周四上午9点 例会", "上午例会", 540, K::timed, "2027-03-04"},
        {"周四下午5点 例会", "下午例会", 1020, K::timed, "2027-02-25"},
        {"下下周一 复诊", "复诊", std::nullopt, K::allDay, "2027-03-08"},
        {"每周一 例会", "每周一例会", std::nullopt, K::allDay, "2027-03-01"},
        {"周一到周五 晨跑", "晨跑", std::nullopt, K::allDay, "2027-03-01"},
        {"周五前交报告", "交报告", std::nullopt, K::allDay, "2027-02-26"},
        {"下周五前一天 订票", "订票", std::nullopt, K::allDay, "2027-03-04"},
        {"明天下午3点 和客户开会", "下午和客户开会", 900, K::timed, "2027-02-26"},
        {"后天上午9点 交材料", "上午交材料", 540, K::timed, "2027-02-27"},
        {"点外卖", "点外卖", std::nullopt, K::none},
        {"检查重点", "检查重点", std::nullopt, K::none},
        {"天猫下单", "天猫下单", std::nullopt, K::none},
        {"每天背单词", "每天背单词", std::nullopt, K::none},
        {"聊天记录备份", "聊天记录备份", std::nullopt, K::none},
        {"写周报", "写周报", std::nullopt, K::none},
        {"改手机号", "改手机号", std::nullopt, K::none},
        {"准备晚餐", "准备晚餐", std::nullopt, K::none},
        {"买早餐", "买早餐", std::nullopt, K::none},
        {"寄明信片", "寄明信片", std::nullopt, K::none},
        {"后台维护", "后台维护", std::nullopt, K::none},
        {"前台取快递", "前台取快递", std::nullopt, K::none},
        {"写一周总结", "写一周总结", std::nullopt, K::none},
        {"早点睡", "早点睡", std::nullopt, K::none},
        {"晚点到", "晚点到", std::nullopt, K::none},
        {"明细核对", "明细核对", std::nullopt, K::none},
        {"3号楼交材料", "3号楼交材料", std::nullopt, K::none},
        {"地铁二号线换乘", "地铁二号线换乘", std::nullopt, K::none},
        {"给客户点赞", "给客户点赞", std::nullopt, K::none},
        {"今日复盘", "今日复盘", std::nullopt, K::none},
        {"周转箱归还", "周转箱归还", std::nullopt, K::none},
        {"查看天气预报", "查看天气预报", std::nullopt, K::none},
        {"晚饭后散步", "晚饭后散步", std::nullopt, K::none},
        {"明星见面会", "明星见面会", std::nullopt, K::none},
        {"今后的计划", "今后的计划", std::nullopt, K::none},
        {"家长会前准备发言", "家长会前准备发言", std::nullopt, K::none},
        {"周一 准备周五的汇报", "准备周五的汇报", std::nullopt, K::allDay, "2027-03-01"},
        {"晚上7:30 给爸妈视频", "晚上给爸妈视频", 1170, K::timed},
        {"周日中午12:30 回爸妈家吃饭", "中午回爸妈家吃饭", 750, K::timed, "2027-02-28"},
        {"下午4:30 去幼儿园接娃", "下午去幼儿园接娃", 990, K::timed},
        {"明晚8：00 家长群开会", "家长群开会", 1200, K::timed, "2027-02-26"},
        {"今晚10:00 给孩子签作业", "给孩子签作业", 1320, K::timed, "2027-02-25"},
        {"周六上午9:30 带孩子打疫苗", "上午带孩子打疫苗", 570, K::timed, "2027-02-27"},
        {"晚上11:30 关燃气", "晚上关燃气", 1410, K::timed},
        {"后天下午2:00 取体检报告", "下午取体检报告", 840, K::timed, "2027-02-27"},
        {"下午5:30前 去菜鸟驿站取件", "下午5:30前去菜鸟驿站取件", 1050, K::timed},
        {"周五前 交物业费", "交物业费", std::nullopt, K::allDay, "2027-02-26"},
        {"3月12日 植树节 带孩子种树", "植树节带孩子种树", std::nullopt, K::allDay, "2027-03-12"},
        {"明天早上7点 送孩子", "早上送孩子", 420, K::timed, "2027-02-26"},
        {"每周三晚上7:00 游泳课", "每周三晚上游泳课", 1140, K::timed, "2027-03-03"},
        {"请阿姨周六来打扫", "请阿姨来打扫", std::nullopt, K::allDay, "2027-02-27"},
        {"给王总打电话说三点开会", "给王总打电话说开会", 180, K::timed},
        // Forms no rule reads: the phrase stays whole.
        {"月底交报告", "月底交报告", std::nullopt, K::none},
        {"28号交房租", "28号交房租", std::nullopt, K::none},
        {"3天后复查", "3天后复查", std::nullopt, K::none},
        {"两天后取件", "两天后取件", std::nullopt, K::none},
        {"下个月5号还款", "下个月5号还款", std::nullopt, K::none},
        {"3pm开会", "3pm开会", std::nullopt, K::none},
        {"月初对账", "月初对账", std::nullopt, K::none},
        {"年底考核", "年底考核", std::nullopt, K::none},
        {"月底交水电费", "月底交水电费", std::nullopt, K::none},
        {"30号交房租", "30号交房租", std::nullopt, K::none},
        {"5天后复查", "5天后复查", std::nullopt, K::none},
        {"下个月10号还信用卡", "下个月10号还信用卡", std::nullopt, K::none},
        {"4pm开会", "4pm开会", std::nullopt, K::none},
        {"三天后取快递", "三天后取快递", std::nullopt, K::none},
        {"下月初体检", "下月初体检", std::nullopt, K::none},
        {"10am 站会", "10am站会", std::nullopt, K::none},
        {"一周后复诊", "一周后复诊", std::nullopt, K::none},
        {"整理重点笔记", "整理重点笔记", std::nullopt, K::none},
        {"买点心", "买点心", std::nullopt, K::none},
        {"周边游攻略", "周边游攻略", std::nullopt, K::none},
        {"前后端联调", "前后端联调", std::nullopt, K::none},
        {"后天补课", "补课", std::nullopt, K::allDay, "2027-02-27"},
        {"设备点检", "设备点检", std::nullopt, K::none},
        {"装修进度节点", "装修进度节点", std::nullopt, K::none},
        {"早教课报名", "早教课报名", std::nullopt, K::none},
        {"今年体检", "今年体检", std::nullopt, K::none},
        {"周岁宴订酒店", "周岁宴订酒店", std::nullopt, K::none},
        {"晚报投稿", "晚报投稿", std::nullopt, K::none},
        {"号码备份", "号码备份", std::nullopt, K::none},
        {"明信片寄给外婆", "明信片寄给外婆", std::nullopt, K::none},
        {"月中盘点库存", "月中盘点库存", std::nullopt, K::none},
        {"周三下午4点 家长会", "下午家长会", 960, K::timed, "2027-03-03"},
        {"星期五晚上 聚餐", "晚上聚餐", std::nullopt, K::allDay, "2027-02-26"},
        {"本月底交报告", "本月底交报告", std::nullopt, K::none},
        {"15号开会", "15号开会", std::nullopt, K::none},
        {"两周后复诊", "两周后复诊", std::nullopt, K::none},
        {"7pm 健身", "7pm健身", std::nullopt, K::none},
        {"下月5号 还款", "下月5号还款", std::nullopt, K::none},
        {"国庆节出游", "国庆节出游", std::nullopt, K::none},
    };
    // Where nothing is read, the title must equal the piece apart from blanks next to Chinese
    // text, as when 10am 站会 becomes 10am站会. Forms such as 28号 without a month, 3天后 and 下个月5号 are
    // pinned as unread, so teaching the reader one of them means changing its rows here. Where a
    // time stands in the middle, as in 给王总打电话说三点开会, it is cut out and the two sides are joined. In
    // 周一 准备周五的汇报 the first day decides and the second stays in the title.
    expectPhrases(phrases);
}

// A clock time with a colon after a half-day word reads as its 点 form does:
// the afternoon and evening add 12, 晚上12:30 is half past midnight after the
// evening, and 凌晨 said in the afternoon is tonight's.
TEST(TodoQuickAddPhrases, ColonTimesAfterAHalfDayWord)
{
    using K = TodoScheduleKind;
    // 晚上8:30 is 20 hours and 30 minutes, so 1230. Twelve needs care, as each half-day word treats
    // it differently: 下午12:30 stays at 750, 上午12:15 becomes 15, 晚上12:00 is 1439 of the same day,
    // and 晚上12:30 is minute 30 of the next day. An hour already past twelve is not raised again,
    // so 下午13:30 is 810 and 晚上21:00 is 1260.
    const Phrase phrases[] = {
        {"下午3:30开会", "下午开会", 930, K::timed},
        {"下午3：30开会", "下午开会", 930, K::timed},
        {"晚上8:30直播", "晚上直播", 1230, K::timed},
        {"今晚8:30看直播", "看直播", 1230, K::timed, "2027-02-25"},
        {"明晚7:45聚餐", "聚餐", 1185, K::timed, "2027-02-26"},
        {"晚8:00跑步", "晚跑步", 1200, K::timed},
        {"傍晚5:30遛狗", "傍晚遛狗", 1050, K::timed},
        {"中午1:30开会", "中午开会", 810, K::timed},
        {"周五晚上7:00聚会", "晚上聚会", 1140, K::timed, "2027-02-26"},
        {"晚上12:30睡觉", "晚上睡觉", 30, K::timed, "2027-02-26"},
        {"晚上12点半睡觉", "晚上睡觉", 30, K::timed, "2027-02-26"},
        {"今晚12:30收衣服", "收衣服", 30, K::timed, "2027-02-26"},
        {"晚上12:00抢票", "晚上抢票", 1439, K::timed},
        {"凌晨1:30看球赛", "凌晨看球赛", 90, K::timed, "2027-02-26"},
        {"凌晨5:10赶高铁", "凌晨赶高铁", 310, K::timed, "2027-02-26"},
        {"明天凌晨4:30起床", "凌晨起床", 270, K::timed, "2027-02-26"},
        {"下午2:00-4:00开会", "下午开会", 840, K::timed},
        {"下午2：00－4：00 培训", "下午培训", 840, K::timed},
        {"晚上7:30到9:00 家长会", "晚上家长会", 1170, K::timed},
        {"上午12:15提交", "上午提交", 15, K::timed},
        {"明天下午4:15开会", "下午开会", 975, K::timed, "2027-02-26"},
        {"下周一下午2:30 例会", "下午例会", 870, K::timed, "2027-03-01"},
        {"晚上 9:00 健身", "晚上健身", 1260, K::timed},
        {"下午5:00左右到家", "下午到家", 1020, K::timed},
        {"深夜11:30 复盘", "深夜复盘", 1410, K::timed},
        {"夜里2:00 收衣服", "夜里收衣服", 120, K::timed, "2027-02-26"},
        {"今晚1:30睡觉", "睡觉", 90, K::timed, "2027-02-26"},
        {"晚上１０：００ 洗衣服", "晚上洗衣服", 1320, K::timed},
        {"周六下午2:30看电影", "下午看电影", 870, K::timed, "2027-02-27"},
        {"周四下午5:30 例会", "下午例会", 1050, K::timed, "2027-02-25"},
        {"周四晚上8:00 羽毛球", "晚上羽毛球", 1200, K::timed, "2027-02-25"},
        {"上午9:30面试", "上午面试", 570, K::timed},
        {"下午12:30 吃饭", "下午吃饭", 750, K::timed},
        {"中午12:00 聚餐", "中午聚餐", 720, K::timed},
        {"明早7:30 出发", "出发", 450, K::timed, "2027-02-26"},
        {"下午4:45接孩子", "下午接孩子", 1005, K::timed},
        {"下午4：45接孩子", "下午接孩子", 1005, K::timed},
        {"晚上7:30家长会", "晚上家长会", 1170, K::timed},
        {"晚上7：30家长会", "晚上家长会", 1170, K::timed},
        {"今晚9:15追剧", "追剧", 1275, K::timed, "2027-02-25"},
        {"今晚9：15追剧", "追剧", 1275, K::timed, "2027-02-25"},
        {"明晚6:30和老同学吃饭", "和老同学吃饭", 1110, K::timed, "2027-02-26"},
        {"明晚6：30和老同学吃饭", "和老同学吃饭", 1110, K::timed, "2027-02-26"},
        {"晚9:30洗澡", "晚洗澡", 1290, K::timed},
        {"晚9：30洗澡", "晚洗澡", 1290, K::timed},
        {"傍晚6:15 遛狗", "傍晚遛狗", 1095, K::timed},
        {"傍晚6：15 跑步", "傍晚跑步", 1095, K::timed},
        {"中午12:30 午饭", "中午午饭", 750, K::timed},
        {"中午1：00 午休", "中午午休", 780, K::timed},
        {"周五晚上8:00 看电影", "晚上看电影", 1200, K::timed, "2027-02-26"},
        {"周五晚上8：00 看电影", "晚上看电影", 1200, K::timed, "2027-02-26"},
        {"晚上12：30 抢券", "晚上抢券", 30, K::timed, "2027-02-26"},
        {"晚上12:45 喂奶", "晚上喂奶", 45, K::timed, "2027-02-26"},
        {"深夜12:30 改稿", "深夜改稿", 30, K::timed, "2027-02-26"},
        {"夜里1:00 起夜喂奶", "夜里起夜喂奶", 60, K::timed, "2027-02-26"},
        {"凌晨1:30 看欧冠", "凌晨看欧冠", 90, K::timed, "2027-02-26"},
        {"凌晨1：30 看欧冠", "凌晨看欧冠", 90, K::timed, "2027-02-26"},
        {"凌晨4:50 赶早班机", "凌晨赶早班机", 290, K::timed, "2027-02-26"},
        {"下午2:00-4:00 培训", "下午培训", 840, K::timed},
        {"下午2：00-4：00 培训", "下午培训", 840, K::timed},
        {"下午2:00到4:00 开会", "下午开会", 840, K::timed},
        {"晚上7:00-9:00 上网课", "晚上上网课", 1140, K::timed},
        {"下午1:30～3:00 面试", "下午面试", 810, K::timed},
        {"明天下午2:30 复诊", "下午复诊", 870, K::timed, "2027-02-26"},
        {"下周二晚上7:30 羽毛球", "晚上羽毛球", 1170, K::timed, "2027-03-02"},
        {"周六中午12:00 聚餐", "中午聚餐", 720, K::timed, "2027-02-27"},
        {"今晚11:00 睡觉", "睡觉", 1380, K::timed, "2027-02-25"},
        {"下午 3:00 开会", "下午开会", 900, K::timed},
        {"上午11:30 取快递", "上午取快递", 690, K::timed},
        {"下午６：３０ 接孩子", "下午接孩子", 1110, K::timed},
        {"晚上8:30前 交作业", "晚上8:30前交作业", 1230, K::timed},
        {"明早6:40 赶地铁", "赶地铁", 400, K::timed, "2027-02-26"},
        {"晚上8:00-10:00 自习", "晚上自习", 1200, K::timed},
        {"今晚7:00到8:30 跑步", "跑步", 1140, K::timed, "2027-02-25"},
        {"周五下午3:00前交", "下午3:00前交", 900, K::timed, "2027-02-26"},
        {"晚上８:３０ 开会", "晚上开会", 1230, K::timed},
        {"中午11:45 取外卖", "中午取外卖", 705, K::timed},
        {"下午13:30 开会", "下午开会", 810, K::timed},
        {"晚上21:00 洗漱", "晚上洗漱", 1260, K::timed},
        {"下午12:00 午休", "下午午休", 720, K::timed},
        {"凌晨12:30 值班", "凌晨值班", 30, K::timed, "2027-02-26"},
        {"凌晨0:30 发版", "凌晨发版", 30, K::timed, "2027-02-26"},
        {"明天凌晨1:30 抢票", "凌晨抢票", 90, K::timed, "2027-02-26"},
        {"周六凌晨2:00 看日出", "凌晨看日出", 120, K::timed, "2027-02-27"},
        {"傍晚5：30 接孩子放学", "傍晚接孩子放学", 1050, K::timed},
        {"晚上7:30～9:30 家教", "晚上家教", 1170, K::timed},
        {"下午3:00-下午5:00 开会", "下午开会", 900, K::timed},
        {"明晚12:30 看首映", "看首映", 30, K::timed, "2027-02-27"},
        {"周五晚上12:30 看首映", "晚上看首映", 30, K::timed, "2027-02-27"},
    };
    // 周五晚上12:30 falls on Saturday 02-27, as the half hour after midnight closes the evening of
    // 02-26. With 凌晨 the named day is kept instead: 周六凌晨2:00 is Saturday itself. Morning hours
    // that have passed do not move on, so 上午9:30 stays on 02-25 although it is 14:40. The
    // full-width digits, colon, dash and wave mark of the input method must read as their ASCII
    // forms do, in the start of a range and in its end.
    expectPhrases(phrases);
}

// A number before 点 in an ordinary word is a count (三点意见, 三点水, 两点一线,
// 三点五公里), not an hour; a bare hour before a task stays a time.
TEST(TodoQuickAddPhrases, CountsBefore点AreNoHour)
{
    using K = TodoScheduleKind;
    // The word after 点 does not settle it. 提三点需求 is a count, yet 明天三点需求评审 is a meeting at three;
    // 补充两点说明 is a count, yet 三点说明会 is a time; 两点水的字 speaks of a character's strokes, yet 两点水果店进货
    // is a time. The words on both sides matter, so a rule built on a list of nouns alone would
    // break one half of each pair.
    const Phrase phrases[] = {
        {"总结三点意见", "总结三点意见", std::nullopt, K::none},
        {"提两点建议", "提两点建议", std::nullopt, K::none},
        {"汇报工作的三点问题", "汇报工作的三点问题", std::nullopt, K::none},
        {"练习三点水偏旁", "练习三点水偏旁", std::nullopt, K::none},
        {"写两点水的字", "写两点水的字", std::nullopt, K::none},
        {"买三点式泳衣", "买三点式泳衣", std::nullopt, K::none},
        {"告别两点一线的生活", "告别两点一线的生活", std::nullopt, K::none},
        {"落实三点要求", "落实三点要求", std::nullopt, K::none},
        {"写五点心得体会", "写五点心得体会", std::nullopt, K::none},
        {"列出四点原因", "列出四点原因", std::nullopt, K::none},
        {"强调两点注意事项", "强调两点注意事项", std::nullopt, K::none},
        {"补充两点说明", "补充两点说明", std::nullopt, K::none},
        {"反馈3点意见", "反馈3点意见", std::nullopt, K::none},
        {"注意以下三点", "注意以下三点", std::nullopt, K::none},
        {"这两点要改", "这两点要改", std::nullopt, K::none},
        {"跑三点五公里", "跑三点五公里", std::nullopt, K::none},
        {"明天提三点建议", "提三点建议", std::nullopt, K::allDay, "2027-02-26"},
        {"分享几点经验", "分享几点经验", std::nullopt, K::none},
        {"三点开会", "开会", 180, K::timed},
        {"两点取快递", "取快递", 120, K::timed},
        {"十点出发", "出发", 600, K::timed},
        {"下午两点讨论三点意见", "下午讨论三点意见", 840, K::timed},
        {"周一两点开会", "开会", 120, K::timed, "2027-03-01"},
        {"三点半 提两点建议", "提两点建议", 210, K::timed},
        {"八点一起吃饭", "一起吃饭", 480, K::timed},
        {"两点水果店进货", "水果店进货", 120, K::timed},
        {"三点说明会", "说明会", 180, K::timed},
        {"三点一刻 交两点意见", "交两点意见", 195, K::timed},
        {"提出三点改进意见", "提出三点改进意见", std::nullopt, K::none},
        {"写三点总结", "写三点总结", std::nullopt, K::none},
        {"提三点需求", "提三点需求", std::nullopt, K::none},
        {"给方案提两点修改建议", "给方案提两点修改建议", std::nullopt, K::none},
        {"明确三点分工", "明确三点分工", std::nullopt, K::none},
        {"学习三点透视", "学习三点透视", std::nullopt, K::none},
        {"两点透视练习", "两点透视练习", std::nullopt, K::none},
        {"讲两点体会", "讲两点体会", std::nullopt, K::none},
        {"补充三点内容", "补充三点内容", std::nullopt, K::none},
        {"回复客户的两点疑问", "回复客户的两点疑问", std::nullopt, K::none},
        {"整理会议的四点结论", "整理会议的四点结论", std::nullopt, K::none},
        {"三点水的字练十遍", "三点水的字练十遍", std::nullopt, K::none},
        {"九点半开会", "开会", 570, K::timed},
        {"五点下班", "下班", 300, K::timed},
        {"两点去银行", "去银行", 120, K::timed},
        {"三点接孩子", "接孩子", 180, K::timed},
        {"四点半 开组会", "开组会", 270, K::timed},
        {"三点到四点 答疑", "答疑", 180, K::timed},
        {"十一点 交方案", "交方案", 660, K::timed},
        {"三点钟 见客户", "见客户", 180, K::timed},
        {"明天三点 提交需求", "提交需求", 180, K::timed, "2027-02-26"},
        {"约在三点见面", "约在见面", 180, K::timed},
        {"两点半去医院", "去医院", 150, K::timed},
        {"提醒三点吃药", "提醒吃药", 180, K::timed},
        {"三点 讨论需求", "讨论需求", 180, K::timed},
        {"下午三点提需求", "下午提需求", 900, K::timed},
        {"列出三点计划", "列出三点计划", std::nullopt, K::none},
        {"归纳三点规律", "归纳三点规律", std::nullopt, K::none},
        {"提出五点倡议", "提出五点倡议", std::nullopt, K::none},
        {"强调两点纪律", "强调两点纪律", std::nullopt, K::none},
        {"分享三点技巧", "分享三点技巧", std::nullopt, K::none},
        {"指出两点不足", "指出两点不足", std::nullopt, K::none},
        {"老王三点来取", "老王来取", 180, K::timed},
        {"我三点到家", "我到家", 180, K::timed},
        {"约三点见客户", "约见客户", 180, K::timed},
        {"回复客户的两点需求", "回复客户的两点需求", std::nullopt, K::none},
        {"周五的三点例会", "周五的例会", 180, K::timed, "2027-02-26"},
        {"明天下午两点的会议", "下午的会议", 840, K::timed, "2027-02-26"},
        {"提3点需求", "提3点需求", std::nullopt, K::none},
        {"明天三点需求评审", "需求评审", 180, K::timed, "2027-02-26"},
        {"汇报 三点开始", "汇报开始", 180, K::timed},
        {"总结 三点交", "总结交", 180, K::timed},
    };
    // One phrase can hold both uses: 下午两点讨论三点意见 takes its first number as 14 * 60 = 840 and leaves
    // the second in the title. The word 的 before the number does not decide either, since 周五的三点例会
    // is a time and 回复客户的两点需求 is a count. A blank does help: 总结 三点交 is read as three o'clock,
    // whereas 总结三点意见 is not. In 跑三点五公里 the word 点 is a decimal point, so there is no hour in it.
    expectPhrases(phrases);
}

// Nothing between 《》, “”, 「」 or "" is a day or a time: it is a name.
TEST(TodoQuickAddPhrases, QuotedNamesHoldNoDayOrTime)
{
    using K = TodoScheduleKind;
    // Text outside the marks is read as usual, so 明天看《后天》 is filed on 02-26, for tomorrow, and not
    // on 02-27. The cover holds for the importance word as well: 读《重要的事说三遍》 must keep normal
    // priority. A quoted name always stays complete in the title, marks included.
    const Phrase phrases[] = {
        {"学唱《明天会更好》", "学唱《明天会更好》", std::nullopt, K::none},
        {"看《后天》这部电影", "看《后天》这部电影", std::nullopt, K::none},
        {"读《今天》杂志", "读《今天》杂志", std::nullopt, K::none},
        {"听“明天见”讲座", "听“明天见”讲座", std::nullopt, K::none},
        {"写「周五见」推文", "写「周五见」推文", std::nullopt, K::none},
        {"读\"明天\"专栏", "读\"明天\"专栏", std::nullopt, K::none},
        {"排练《下午三点》", "排练《下午三点》", std::nullopt, K::none},
        {"复盘“周五前交付”项目", "复盘“周五前交付”项目", std::nullopt, K::none},
        {"整理《12月20日纪要》", "整理《12月20日纪要》", std::nullopt, K::none},
        {"看《周末》综艺", "看《周末》综艺", std::nullopt, K::none},
        {"明天看《后天》", "看《后天》", std::nullopt, K::allDay, "2027-02-26"},
        {"周五晚上8点看《明天过后》", "晚上看《明天过后》", 1200, K::timed, "2027-02-26"},
        {"看《明天之后》", "看《明天之后》", std::nullopt, K::none},
        {"听《周末的下午》", "听《周末的下午》", std::nullopt, K::none},
        {"订《三点钟》话剧票", "订《三点钟》话剧票", std::nullopt, K::none},
        {"读「明天的风」", "读「明天的风」", std::nullopt, K::none},
        {"写\"周五前交付\"复盘", "写\"周五前交付\"复盘", std::nullopt, K::none},
        {"转发‘今晚八点直播’链接", "转发‘今晚八点直播’链接", std::nullopt, K::none},
        {"看『后天』", "看『后天』", std::nullopt, K::none},
        {"学唱“明天会更好”", "学唱“明天会更好”", std::nullopt, K::none},
        {"发“今晚8点开播”预告", "发“今晚8点开播”预告", std::nullopt, K::none},
        {"看《我的“明天”》", "看《我的“明天”》", std::nullopt, K::none},
        {"明天下午3点看《今天暂时停止》", "下午看《今天暂时停止》", 900, K::timed, "2027-02-26"},
        {"周六去看《周末》展览", "去看《周末》展览", std::nullopt, K::allDay, "2027-02-27"},
        {"读〈明天〉这篇散文", "读〈明天〉这篇散文", std::nullopt, K::none},
        {"整理“14:30例会”纪要", "整理“14:30例会”纪要", std::nullopt, K::none},
        {"明天看电影《后天》", "看电影《后天》", std::nullopt, K::allDay, "2027-02-26"},
        {"晚上8点看《今晚80后脱口秀》", "晚上看《今晚80后脱口秀》", 1200, K::timed},
        {"看《周五》《明天》两部片", "看《周五》《明天》两部片", std::nullopt, K::none},
        {"读《重要的事说三遍》", "读《重要的事说三遍》", std::nullopt, K::none},
    };
    // Marks inside marks, as in 看《我的“明天”》, must not end the covered part early, and two names in a
    // row are both covered. The rows also use ‘’, 『』 and 〈〉. The straight double quote is the same
    // character at both ends, so it can only be paired by the order in which it appears.
    expectPhrases(phrases);
}

// 零点 and 0点 without a day are the coming midnight, as 凌晨 hours are.
TEST(TodoQuickAddPhrases, MidnightIsTheComingOne)
{
    using K = TodoScheduleKind;
    // Minute 0 of 02-25 is long past at 14:40, so midnight without a day is filed on 02-26, the
    // same day that 明天零点 and 周五零点 name. With a day word the hour opens that day: 周六零点 is the start
    // of 02-27. 今晚零点 is minute 0 of 02-26, whereas 今晚12点 in the tables above is written as 1439 of
    // the same evening. The two spellings of one midnight thus get different day keys.
    const Phrase phrases[] = {
        {"零点抢购", "抢购", 0, K::timed, "2027-02-26"},
        {"0点抢票", "抢票", 0, K::timed, "2027-02-26"},
        {"零点 还信用卡", "还信用卡", 0, K::timed, "2027-02-26"},
        {"零点半 喂奶", "喂奶", 30, K::timed, "2027-02-26"},
        {"00:00 提交", "提交", 0, K::timed, "2027-02-26"},
        {"零点前睡觉", "零点前睡觉", 0, K::timed, "2027-02-26"},
        {"明天零点开抢", "开抢", 0, K::timed, "2027-02-26"},
        {"周六零点 开售", "开售", 0, K::timed, "2027-02-27"},
        {"零点 发货", "发货", 0, K::timed, "2027-02-26"},
        {"0点 秒杀", "秒杀", 0, K::timed, "2027-02-26"},
        {"零点半 抢票", "抢票", 30, K::timed, "2027-02-26"},
        {"0:00 截止", "截止", 0, K::timed, "2027-02-26"},
        {"零点十分 开奖", "开奖", 10, K::timed, "2027-02-26"},
        {"今晚零点 抢票", "抢票", 0, K::timed, "2027-02-26"},
        {"周五零点 上线", "上线", 0, K::timed, "2027-02-26"},
        {"明天0点 开抢", "开抢", 0, K::timed, "2027-02-26"},
        {"00:30 发版", "发版", 30, K::timed, "2027-02-26"},
        {"0点30分 开抢", "开抢", 30, K::timed, "2027-02-26"},
        {"零点零五 秒杀", "秒杀", 5, K::timed, "2027-02-26"},
        {"周六0点 开售", "开售", 0, K::timed, "2027-02-27"},
    };
    expectPhrases(phrases);
}

// 前一周, 前N周 and 前一晚 after a day go back from it, as 前N天 does.
TEST(TodoQuickAddPhrases, WeeksAndTheEveningBeforeADay)
{
    using K = TodoScheduleKind;
    const Phrase phrases[] = {
        {"3月10日前一周准备答辩", "准备答辩", std::nullopt, K::allDay, "2027-03-03"},
        {"3月20日前两周 提交论文", "提交论文", std::nullopt, K::allDay, "2027-03-06"},
        {"4月1日前一个星期 交材料", "交材料", std::nullopt, K::allDay, "2027-03-25"},
        {"4月30日前3周 报名", "报名", std::nullopt, K::allDay, "2027-04-09"},
        {"周五前一晚收拾行李", "收拾行李", std::nullopt, K::allDay, "2027-02-25"},
        {"下周五前一晚 订酒店", "订酒店", std::nullopt, K::allDay, "2027-03-04"},
        {"周日前一晚8点收拾行李", "收拾行李", 1200, K::timed, "2027-02-27"},
        {"考试前一晚复习", "考试前一晚复习", std::nullopt, K::none},
        {"下周五前一天 订票", "订票", std::nullopt, K::allDay, "2027-03-04"},
        {"4月1日前一周 交预算", "交预算", std::nullopt, K::allDay, "2027-03-25"},
        {"3月15日前两周 准备材料", "准备材料", std::nullopt, K::allDay, "2027-03-01"},
        {"下周三前一晚 熨衬衫", "熨衬衫", std::nullopt, K::allDay, "2027-03-02"},
        {"周日前一晚 收拾", "收拾", std::nullopt, K::allDay, "2027-02-27"},
        {"3月20日前一个礼拜 订票", "订票", std::nullopt, K::allDay, "2027-03-13"},
        {"5月1日前三周 请假", "请假", std::nullopt, K::allDay, "2027-04-10"},
        {"周六前一天 买菜", "买菜", std::nullopt, K::allDay, "2027-02-26"},
        {"周五前一晚8点 收拾", "收拾", 1200, K::timed, "2027-02-25"},
        {"周六前一晚上 熨衣服", "熨衣服", std::nullopt, K::allDay, "2027-02-26"},
        {"出发前一晚收拾", "出发前一晚收拾", std::nullopt, K::none},
        {"12月25日前一晚 包礼物", "包礼物", std::nullopt, K::allDay, "2027-12-24"},
        {"下周五前一周 提交", "提交", std::nullopt, K::allDay, "2027-02-26"},
        {"3月10日前1周 答辩彩排", "答辩彩排", std::nullopt, K::allDay, "2027-03-03"},
        {"周日前一天晚上8点 收拾", "晚上收拾", 1200, K::timed, "2027-02-27"},
        {"4月1日前两个星期 交材料", "交材料", std::nullopt, K::allDay, "2027-03-18"},
    };
    // 周五前一晚 lands on 02-25, which is today, and is accepted. 考试前一晚 and 出发前一晚 hang on an event that
    // has no date, so there is nothing to count back from: no day is set and the title stays
    // whole. 周日前一天晚上8点 shows the count of days and the evening word apart, with the same result as
    // 前一晚8点, except that 晚上 stays in the title.
    expectPhrases(phrases);
}

// 请, 要 and 记得 go only right before a day or a time (请明天交报告); before
// anything else they are part of a word (请假, 要求) or of the task, and 提前
// always says what is to be done.
TEST(TodoQuickAddPhrases, FillerWordsGoOnlyBeforeADayOrTime)
{
    using K = TodoScheduleKind;
    // What matters is whether the word after 请, 要 or 记得 is itself read as a day or time. 请明天交报告
    // loses 请 together with 明天, but in 请明天的假 the day only describes the leave, so nothing is read
    // and nothing is cut. 请下午的假 holds a half-day word without an hour, which is no time either. In
    // 周五请假一天 the day stands before 请, and 请 stays.
    const Phrase phrases[] = {
        {"周五请假一天", "请假一天", std::nullopt, K::allDay, "2027-02-26"},
        {"明天请客户吃饭", "请客户吃饭", std::nullopt, K::allDay, "2027-02-26"},
        {"请教王老师", "请教王老师", std::nullopt, K::none},
        {"周末请客", "请客", std::nullopt, K::allDay, "2027-02-27"},
        {"要求供应商报价", "要求供应商报价", std::nullopt, K::none},
        {"要回押金", "要回押金", std::nullopt, K::none},
        {"提前还房贷", "提前还房贷", std::nullopt, K::none},
        {"提前批面试", "提前批面试", std::nullopt, K::none},
        {"请家政阿姨打扫", "请家政阿姨打扫", std::nullopt, K::none},
        {"请示领导", "请示领导", std::nullopt, K::none},
        {"要点整理", "要点整理", std::nullopt, K::none},
        {"记得买牛奶", "记得买牛奶", std::nullopt, K::none},
        {"请假条交给人事", "请假条交给人事", std::nullopt, K::none},
        {"明天提前半小时到", "提前半小时到", std::nullopt, K::allDay, "2027-02-26"},
        {"请明天交报告", "交报告", std::nullopt, K::allDay, "2027-02-26"},
        {"记得明天带伞", "带伞", std::nullopt, K::allDay, "2027-02-26"},
        {"要下午3点到机场", "下午到机场", 900, K::timed},
        {"记得晚上8点吃药", "晚上吃药", 1200, K::timed},
        {"请周五前提交", "提交", std::nullopt, K::allDay, "2027-02-26"},
        {"记得9点打卡", "打卡", 540, K::timed},
        {"请 明天 上午10点 到岗", "上午到岗", 600, K::timed, "2027-02-26"},
        {"请明天的假", "请明天的假", std::nullopt, K::none},
        {"请下午的假", "请下午的假", std::nullopt, K::none},
        {"请王总签字", "请王总签字", std::nullopt, K::none},
        {"周三请保洁", "请保洁", std::nullopt, K::allDay, "2027-03-03"},
        {"请吃饭", "请吃饭", std::nullopt, K::none},
        {"要发票", "要发票", std::nullopt, K::none},
        {"记得给妈妈打电话", "记得给妈妈打电话", std::nullopt, K::none},
        {"记得周五交房租", "交房租", std::nullopt, K::allDay, "2027-02-26"},
        {"请后天来取", "来取", std::nullopt, K::allDay, "2027-02-27"},
        {"要明天之前回复", "回复", std::nullopt, K::allDay, "2027-02-26"},
        {"提前订酒店", "提前订酒店", std::nullopt, K::none},
        {"周五请病假", "请病假", std::nullopt, K::allDay, "2027-02-26"},
        {"请教张老师问题", "请教张老师问题", std::nullopt, K::none},
        {"要求退款", "要求退款", std::nullopt, K::none},
        {"明天要回押金", "要回押金", std::nullopt, K::allDay, "2027-02-26"},
        {"记得下午4点接孩子", "下午接孩子", 960, K::timed},
        {"请客户签合同", "请客户签合同", std::nullopt, K::none},
        {"请柬设计", "请柬设计", std::nullopt, K::none},
        {"要账单明细", "要账单明细", std::nullopt, K::none},
        {"提前批笔试", "提前批笔试", std::nullopt, K::none},
        {"周一提前还款", "提前还款", std::nullopt, K::allDay, "2027-03-01"},
        {"请同事帮忙", "请同事帮忙", std::nullopt, K::none},
        {"要快递单号", "要快递单号", std::nullopt, K::none},
        {"记得9:30打卡", "打卡", 570, K::timed},
        {"请明天下午3点到会议室", "下午到会议室", 900, K::timed, "2027-02-26"},
        {"要周五前交", "交", std::nullopt, K::allDay, "2027-02-26"},
        {"记得今晚8点看直播", "看直播", 1200, K::timed, "2027-02-25"},
        {"重要 请明天交报告", "交报告", std::nullopt, K::allDay, "2027-02-26", TodoPriority::important},
        {"请假两天", "请假两天", std::nullopt, K::none},
        {"要买的东西", "要买的东西", std::nullopt, K::none},
        {"请问物业", "请问物业", std::nullopt, K::none},
        {"记得带伞", "记得带伞", std::nullopt, K::none},
        {"请三点到", "到", 180, K::timed},
    };
    // Several cuts can meet at the front of one phrase: in 重要 请明天交报告 the importance word, the
    // filler and the day all go, and only 交报告 is left. 要明天之前回复 loses 要 and 之前 along with the day.
    // 要下午3点到机场 keeps 下午, as a half-day word stays in any title. A very short rest is still a
    // title, as 到 and 交 show.
    expectPhrases(phrases);
}

// A day word before 的 qualifies a thing (明天的会议材料) and stays in the
// title. Inside the phrase it is no due day: 准备明天的会议材料 is done before
// it. At the start it names the day the todo is about.
TEST(TodoQuickAddPhrases, DayWordsBefore的StayInTheTitle)
{
    using K = TodoScheduleKind;
    // Place in the phrase decides about the due day, and 的 decides about the title. 明天的会议材料 is
    // filed on 02-26 and keeps every word, while 准备明天的会议材料 has the same words after its verb and
    // gets no day. 明天 整理今天的笔记 holds both kinds: the first word sets 02-26 and is cut, the second
    // stays and must not pull the day back to 02-25.
    const Phrase phrases[] = {
        {"准备明天的会议材料", "准备明天的会议材料", std::nullopt, K::none},
        {"把明天的PPT做完", "把明天的PPT做完", std::nullopt, K::none},
        {"整理今天的笔记", "整理今天的笔记", std::nullopt, K::none},
        {"确认明天的航班", "确认明天的航班", std::nullopt, K::none},
        {"订周六的电影票", "订周六的电影票", std::nullopt, K::none},
        {"复习下周一的考试内容", "复习下周一的考试内容", std::nullopt, K::none},
        {"准备12月20日的年会节目", "准备12月20日的年会节目", std::nullopt, K::none},
        {"查一下后天的天气", "查一下后天的天气", std::nullopt, K::none},
        {"打印今晚的演出票", "打印今晚的演出票", std::nullopt, K::none},
        {"预约本周六的体检", "预约本周六的体检", std::nullopt, K::none},
        {"带上明天的午饭", "带上明天的午饭", std::nullopt, K::none},
        {"下午3点 准备明天的发言稿", "下午准备明天的发言稿", 900, K::timed},
        {"明天的会议材料", "明天的会议材料", std::nullopt, K::allDay, "2027-02-26"},
        {"周五的例会汇报", "周五的例会汇报", std::nullopt, K::allDay, "2027-02-26"},
        {"周五前的准备工作", "周五前的准备工作", std::nullopt, K::allDay, "2027-02-26"},
        {"明天 整理今天的笔记", "整理今天的笔记", std::nullopt, K::allDay, "2027-02-26"},
        {"准备下周的周报", "准备下周的周报", std::nullopt, K::none},
        {"打印明天的登机牌", "打印明天的登机牌", std::nullopt, K::none},
        {"提交今天的日报", "提交今天的日报", std::nullopt, K::none},
        {"买周日的高铁票", "买周日的高铁票", std::nullopt, K::none},
        {"确认周五的会议室", "确认周五的会议室", std::nullopt, K::none},
        {"看一下后天的安排", "看一下后天的安排", std::nullopt, K::none},
        {"整理3月8日的活动照片", "整理3月8日的活动照片", std::nullopt, K::none},
        {"取消明晚的预约", "取消明晚的预约", std::nullopt, K::none},
        {"把周五的报告发给老板", "把周五的报告发给老板", std::nullopt, K::none},
        {"今天的任务清单", "今天的任务清单", std::nullopt, K::allDay, "2027-02-25"},
        {"明天的早会 主持", "明天的早会主持", std::nullopt, K::allDay, "2027-02-26"},
        {"下午3点 确认明天的航班", "下午确认明天的航班", 900, K::timed},
        {"明天 订周六的电影票", "订周六的电影票", std::nullopt, K::allDay, "2027-02-26"},
        {"给孩子准备明天的便当", "给孩子准备明天的便当", std::nullopt, K::none},
        {"确认下周一的面试", "确认下周一的面试", std::nullopt, K::none},
        {"周五的会议纪要整理", "周五的会议纪要整理", std::nullopt, K::allDay, "2027-02-26"},
        {"订明晚的餐厅", "订明晚的餐厅", std::nullopt, K::none},
        {"准备后天的考试", "准备后天的考试", std::nullopt, K::none},
        {"检查今天的作业", "检查今天的作业", std::nullopt, K::none},
        {"看今晚的球赛", "看今晚的球赛", std::nullopt, K::none},
        {"下午3点 给老板发明天的日程", "下午给老板发明天的日程", 900, K::timed},
    };
    // A time elsewhere in the phrase is still read. 下午3点 确认明天的航班 gets minute 900 but stays on
    // 02-25, the day it was added, because 明天 only describes the flight. 周五前的准备工作 keeps 前 as well
    // as 的 and is still filed on 02-26. 准备下周的周报 names a week without a weekday, so there would be
    // no day to take from it even at the start.
    expectPhrases(phrases);
}

// 前 after a day begins a word the dictionary lacks (前置, 前胸, 前车, 前轮,
// 前行, 前因, 前次) unless the dictionary reads a word of its own after it.
TEST(TodoQuickAddPhrases, 前WordsTheDictionaryLacks)
{
    using K = TodoScheduleKind;
    // The pairs show where the line runs. 周六前行五公里 keeps 前行, but 周五前行李打包 and 周一前行政审批 drop 前, since
    // 行李 and 行政 are words by themselves. In the same way 前车灯维修 stays whole and 前车辆年检 is cut to
    // 车辆年检.
    const Phrase phrases[] = {
        {"周五前置仓盘点", "前置仓盘点", std::nullopt, K::allDay, "2027-02-26"},
        {"周五前置条件检查", "前置条件检查", std::nullopt, K::allDay, "2027-02-26"},
        {"明天前胸贴膜", "前胸贴膜", std::nullopt, K::allDay, "2027-02-26"},
        {"周六前车灯维修", "前车灯维修", std::nullopt, K::allDay, "2027-02-27"},
        {"明天前轮打气", "前轮打气", std::nullopt, K::allDay, "2027-02-26"},
        {"周五前因后果梳理", "前因后果梳理", std::nullopt, K::allDay, "2027-02-26"},
        {"明天前次会议纪要整理", "前次会议纪要整理", std::nullopt, K::allDay, "2027-02-26"},
        {"周六前行五公里", "前行五公里", std::nullopt, K::allDay, "2027-02-27"},
        {"周一前行政审批", "行政审批", std::nullopt, K::allDay, "2027-03-01"},
        {"周五前车辆年检", "车辆年检", std::nullopt, K::allDay, "2027-02-26"},
        {"周五前行李打包", "行李打包", std::nullopt, K::allDay, "2027-02-26"},
        {"周五前交车", "交车", std::nullopt, K::allDay, "2027-02-26"},
        {"周五前置审批", "前置审批", std::nullopt, K::allDay, "2027-02-26"},
        {"周五前置仓补货", "前置仓补货", std::nullopt, K::allDay, "2027-02-26"},

        {"周五前行程确认", "行程确认", std::nullopt, K::allDay, "2027-02-26"},
        {"下周一前次问题复盘", "前次问题复盘", std::nullopt, K::allDay, "2027-03-01"},
        {"周五前台签收", "前台签收", std::nullopt, K::allDay, "2027-02-26"},
        {"周日前胸后背拉伸", "前胸后背拉伸", std::nullopt, K::allDay, "2027-02-28"},
        {"周五前因分析", "前因分析", std::nullopt, K::allDay, "2027-02-26"},
        {"周六前行十公里", "前行十公里", std::nullopt, K::allDay, "2027-02-27"},
        {"周五前后端联调", "前后端联调", std::nullopt, K::allDay, "2027-02-26"},
        {"周六前轮补胎", "前轮补胎", std::nullopt, K::allDay, "2027-02-27"},
    };
    // Whether 前 stays or goes never changes the day, which is that of the day word in either case.
    // A wrong split therefore shows only in the title column, and that is the column to watch when
    // the word rules are changed.
    expectPhrases(phrases);
}

// A colon or dash between the time or day and the task goes with them.
TEST(TodoQuickAddPhrases, AColonOrDashAfterTheTimeGoes)
{
    using K = TodoScheduleKind;
    // A mark goes when the words taken out leave it at an edge or beside the gap: 面试：明天下午3点
    // becomes 面试下午. In 交报告：下午5点前 the time stays in the title because of 前, so its colon stays too.
    // 10:00－11:00：例会 uses such marks in three roles, inside the times, between them and after
    // them. The range has to be read before the loose marks are trimmed, or the times themselves
    // would be torn apart.
    const Phrase phrases[] = {
        {"明天下午3点：面试", "下午面试", 900, K::timed, "2027-02-26"},
        {"下午3点: 面试", "下午面试", 900, K::timed},
        {"晚上8点 - 跑步", "晚上跑步", 1200, K::timed},
        {"下午3:30：评审", "下午评审", 930, K::timed},
        {"周五晚上7点——聚餐", "晚上聚餐", 1140, K::timed, "2027-02-26"},
        {"明天 - 交报告", "交报告", std::nullopt, K::allDay, "2027-02-26"},
        {"9点：晨会", "晨会", 540, K::timed},
        {"明天：交报告", "交报告", std::nullopt, K::allDay, "2027-02-26"},
        {"16：20开视频会", "开视频会", 980, K::timed},
        {"周五下午2点：复盘会", "下午复盘会", 840, K::timed, "2027-02-26"},
        {"明天9点 — 送孩子上学", "送孩子上学", 540, K::timed, "2027-02-26"},
        {"晚上7点-健身", "晚上健身", 1140, K::timed},
        {"后天：体检", "体检", std::nullopt, K::allDay, "2027-02-27"},
        {"明天上午10点：面试", "上午面试", 600, K::timed, "2027-02-26"},
        {"今晚8点：直播", "直播", 1200, K::timed, "2027-02-25"},
        {"下午3:00 — 开会", "下午开会", 900, K::timed},
        {"周六 — 搬家", "搬家", std::nullopt, K::allDay, "2027-02-27"},
        {"14:00：部门会议", "部门会议", 840, K::timed},
        {"16:20-视频会", "视频会", 980, K::timed},
        {"明天下午3点:面试", "下午面试", 900, K::timed, "2027-02-26"},
        {"明天下午3点 ：面试", "下午面试", 900, K::timed, "2027-02-26"},
        {"9点—晨会", "晨会", 540, K::timed},
        {"下午3点——面试", "下午面试", 900, K::timed},
        {"明天 —— 交报告", "交报告", std::nullopt, K::allDay, "2027-02-26"},
        {"14:30 - 评审", "评审", 870, K::timed},
        {"10:00－11:00：例会", "例会", 600, K::timed},
        {"面试：明天下午3点", "面试下午", 900, K::timed, "2027-02-26"},
        {"交房租 — 周五", "交房租", std::nullopt, K::allDay, "2027-02-26"},
        {"部门例会：14:30", "部门例会", 870, K::timed},
        {"接孩子 - 下午4:30", "接孩子下午", 990, K::timed},
        {"交报告：下午5点前", "交报告：下午5点前", 1020, K::timed},
        {"- 明天交报告", "交报告", std::nullopt, K::allDay, "2027-02-26"},
        {"开会 - 周五", "开会", std::nullopt, K::allDay, "2027-02-26"},
        {"交报告：周五前", "交报告", std::nullopt, K::allDay, "2027-02-26"},
    };
    // It works from both sides, so 交房租 — 周五 and the leading dash of - 明天交报告 are cleaned as well. A
    // doubled dash and a colon with a blank before it go as one. In 明天下午3点:面试 the colon follows 点
    // and has no digits after it, so it must not be taken for the start of the minutes. 交报告：周五前
    // loses its colon where 交报告：下午5点前 keeps it, since 前 after a day goes and 前 after a time stays.
    expectPhrases(phrases);
}

// A comma, "点" or a colon (the input method types "：") makes a phrase, and so
// does a day word; anything else is a plain title.
TEST(TodoQuickAdd, PhraseTriggers)
{
    // Each entry triggers by something different: a comma, an hour, a colon of either width, or a
    // day word alone. The last one writes its date in full-width digits, which must count as
    // ordinary ones here too, or the phrase would be taken as a plain title before the reader ever
    // saw the date.
    for (const char *phrase :
         {"下午3点 开会", "买菜，做饭", "a,b", "10:30 站会", "10：30 站会", "16：20开视频会", "明天交报告",
          "周报：周五", "今晚看电影", "每周一例会", "周末去爬山", "这周五交报告", "１２月２０日年会"})
        EXPECT_TRUE(TodoQuickAdd::readsAsPhrase(QString::fromUtf8(phrase))) << phrase;
    // A semicolon and 、 do not make a phrase by themselves, although the splitting test below cuts
    // at both. Nor is it enough to contain a day word's characters: 周报 has no weekday, 上周末 is
    // over, 一周一次 is a rate, and 12-20 and 3-5 are read as ranges and not as dates.
    for (const char *plain :
         {"买菜", "周报", "a;b", "甲、乙", "一周一次复盘", "上周末的照片", "12-20 年会", "买3-5个苹果"})
        EXPECT_FALSE(TodoQuickAdd::readsAsPhrase(QString::fromUtf8(plain))) << plain;
}

TEST(TodoQuickAdd, SplitsAtEverySeparatorAndDropsEmptyPieces)
{
    // The 、 and the line break at the end would leave empty pieces behind them, and these must not
    // appear in the list. The order of the pieces is the order in which they were typed.
    EXPECT_EQ(TodoQuickAdd::pieces(QStringLiteral("买菜，下午3点开会；明天、\n")),
              (QStringList{"买菜", "下午3点开会", "明天"}));
    // Blanks around each piece are trimmed, and the two characters of a Windows line ending do not
    // produce a piece between them.
    EXPECT_EQ(TodoQuickAdd::pieces(QStringLiteral(" a , b;c\r\nd ")), (QStringList{"a", "b", "c", "d"}));
    EXPECT_TRUE(TodoQuickAdd::pieces(QStringLiteral("，,；;、\n  ")).isEmpty());
}

} // namespace
