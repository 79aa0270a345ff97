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
    TodoScheduleKind kind;
    TodoPriority priority = TodoPriority::normal;
    const char *day = nullptr;            // the day the todo is filed on; none: the day it was added
    const char *now = "2026-03-18T10:00"; // a Wednesday morning
};

// The todo one piece makes, as the store keeps it.
TodoItem storedQuickAdd(const QString &piece, const QDateTime &now)
{
    TempPreferences prefs;
    ManualClock clock(now);
    TodoStore store(*prefs, TodoStore::kStorageKey, clock);
    const QList<TodoItem> created = store.parseNaturalLanguage(piece, now);
    EXPECT_EQ(created.size(), 1) << qPrintable(piece);
    EXPECT_TRUE(spinUntil([&] { return !store.hasPendingWrite(); }));
    const QList<TodoItem> stored = StoredArray::load<TodoItem>(*prefs, TodoStore::kStorageKey, TulnLog::island()).items;
    EXPECT_EQ(stored, created) << qPrintable(piece);
    return stored.value(0);
}

// Each row's todo, as the store keeps it: title, time, kind, importance and day.
template <std::size_t N> void expectRows(const Case (&cases)[N])
{
    ScopedTimeZone zone("UTC0");
    for (const Case &c : cases) {
        const QDateTime now = QDateTime::fromString(QString::fromLatin1(c.now), Qt::ISODate);
        const TodoItem got = storedQuickAdd(QString::fromUtf8(c.piece), now);
        EXPECT_EQ(got.title, QString::fromUtf8(c.title)) << c.piece;
        EXPECT_EQ(got.dueMinuteOfDay, c.minute) << c.piece;
        EXPECT_EQ(got.scheduleKind, c.kind) << c.piece;
        EXPECT_EQ(got.priority, c.priority) << c.piece;
        EXPECT_EQ(got.dayKey, QString::fromLatin1(c.day ? c.day : c.now).left(10)) << c.piece;
    }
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
    const TodoPriority important = TodoPriority::important;
    const TodoPriority normal = TodoPriority::normal;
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
        // Filler words: the first that fits goes, and only when more than one character follows.
        {"请明天交报告", "交报告", std::nullopt, K::allDay, normal, "2026-03-19"},
        {"请交报告", "交报告", std::nullopt, K::none},
        {"要开", "要开", std::nullopt, K::none},
        {"要开会", "开会", std::nullopt, K::none},
        {"记得要买菜", "要买菜", std::nullopt, K::none},
        {"提前 准备 材料", "准备材料", std::nullopt, K::none},
        {"请👨‍👩‍👧", "请👨‍👩‍👧", std::nullopt, K::none}, // one family emoji is one character
        {"请👨‍👩‍👧👍", "👨‍👩‍👧👍", std::nullopt, K::none},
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
    expectRows(cases);
}

// 前 after a day is "before" only as a word of its own; a word it begins stays
// whole in the title. Now is Wednesday 2026-12-16 09:00.
TEST(TodoQuickAdd, KeepsWordsBeginningWith前AfterADay)
{
    using K = TodoScheduleKind;
    const TodoPriority normal = TodoPriority::normal;
    const char *now = "2026-12-16T09:00";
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
    expectRows(cases);
}

// 晚 right before an hour is the evening, as 晚上 is; 晚一点 is "a bit later".
TEST(TodoQuickAdd, Reads晚BeforeAnHourAsTheEvening)
{
    using K = TodoScheduleKind;
    const TodoPriority normal = TodoPriority::normal;
    const char *now = "2026-12-16T09:00";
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
    expectRows(cases);
}

// 前N天 after a day names the day N days before it, and leaves the title.
TEST(TodoQuickAdd, Reads前NDaysAsTheDayNDaysBefore)
{
    using K = TodoScheduleKind;
    const TodoPriority normal = TodoPriority::normal;
    const char *now = "2026-12-16T09:00";
    const Case cases[] = {
        {"周五前一天交报告", "交报告", std::nullopt, K::allDay, normal, "2026-12-17", now},
        {"周五前两天订票", "订票", std::nullopt, K::allDay, normal, "2026-12-16", now},
        {"12月25日前三天寄出", "寄出", std::nullopt, K::allDay, normal, "2026-12-22", now},
        {"１２月２５日前５天 报名", "报名", std::nullopt, K::allDay, normal, "2026-12-20", now},
        {"下周一前 2 天准备材料", "准备材料", std::nullopt, K::allDay, normal, "2026-12-19", now},
        {"周五前一天下午3点开会", "下午开会", 900, K::timed, normal, "2026-12-17", now},
        {"1月1日前一天 跨年", "跨年", std::nullopt, K::allDay, normal, "2026-12-31", now},
    };
    expectRows(cases);
}

// Two-digit years, and a range of days that ends in a day of the month alone.
TEST(TodoQuickAdd, ReadsShortYearsAndDayOfMonthRangeEnds)
{
    using K = TodoScheduleKind;
    const TodoPriority normal = TodoPriority::normal;
    const char *now = "2026-12-16T09:00";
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

// A comma, "点" or a colon makes a phrase, and so does a day word; anything
// else is a plain title.
TEST(TodoQuickAdd, PhraseTriggers)
{
    for (const char *phrase : {"下午3点 开会", "买菜，做饭", "a,b", "10:30 站会", "明天交报告", "周报：周五",
                               "今晚看电影", "每周一例会", "周末去爬山", "这周五交报告", "１２月２０日年会"})
        EXPECT_TRUE(TodoQuickAdd::readsAsPhrase(QString::fromUtf8(phrase))) << phrase;
    for (const char *plain :
         {"买菜", "周报", "a;b", "甲、乙", "一周一次复盘", "上周末的照片", "10：30 站会", "12-20 年会", "买3-5个苹果"})
        EXPECT_FALSE(TodoQuickAdd::readsAsPhrase(QString::fromUtf8(plain))) << plain;
}

TEST(TodoQuickAdd, SplitsAtEverySeparatorAndDropsEmptyPieces)
{
    EXPECT_EQ(TodoQuickAdd::pieces(QStringLiteral("买菜，下午3点开会；明天、\n")),
              (QStringList{"买菜", "下午3点开会", "明天"}));
    EXPECT_EQ(TodoQuickAdd::pieces(QStringLiteral(" a , b;c\r\nd ")), (QStringList{"a", "b", "c", "d"}));
    EXPECT_TRUE(TodoQuickAdd::pieces(QStringLiteral("，,；;、\n  ")).isEmpty());
}

} // namespace
