#include "Services/Todos/TodoQuickAdd.h"

#include "Foundation/Text/IcuRegex.h"
#include "Foundation/Text/UnicodeText.h"

#include <algorithm>
#include <array>
#include <functional>

namespace TodoQuickAdd {
namespace {

constexpr qint64 kLastMinute = 1439;

// The number ASCII digits write; nothing for any other digits (ICU's \d also
// takes other scripts' digits, which are not read as a time).
std::optional<qint64> asciiNumber(const QString &digits)
{
    qint64 value = 0;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return digits.isEmpty() ? std::nullopt : std::optional<qint64>(value);
}

// The number of a group of ASCII digits.
std::optional<qint64> asciiNumber(const QString &text, const IcuRegex::Match &m, int group)
{
    return m.has(group) ? asciiNumber(m.captured(text, group)) : std::nullopt;
}

// An hour or minute written in Chinese numerals: 三, 两, 十, 十二, 二十, 三十五, 零五.
std::optional<qint64> chineseNumber(const QString &digits)
{
    static const QString units = QStringLiteral("零一二三四五六七八九");
    const auto unit = [](QChar c) -> std::optional<qint64> {
        if (c == u'两')
            return 2;
        if (c == u'〇')
            return 0;
        const qsizetype at = units.indexOf(c);
        return at < 0 ? std::nullopt : std::optional<qint64>(at);
    };
    if (digits.size() == 2 && unit(digits[0]) == 0) // 零五: five past
        return unit(digits[1]);
    const qsizetype ten = digits.indexOf(u'十');
    if (ten < 0)
        return digits.size() == 1 ? unit(digits[0]) : std::nullopt;
    if (ten > 1 || digits.size() - ten > 2 || digits.indexOf(u'十', ten + 1) >= 0)
        return std::nullopt;
    const std::optional<qint64> tens = ten == 0 ? std::optional<qint64>(1) : unit(digits[0]);
    const std::optional<qint64> ones = ten + 1 < digits.size() ? unit(digits[ten + 1]) : std::optional<qint64>(0);
    if (!tens || !ones || *tens == 0)
        return std::nullopt;
    return *tens * 10 + *ones;
}

// A group's number, in ASCII digits or Chinese numerals, or ASCII digits after
// 零 (8点零5分).
std::optional<qint64> numberOf(const QString &text, const IcuRegex::Match &m, int group)
{
    if (!m.has(group))
        return std::nullopt;
    const QString digits = m.captured(text, group);
    if (const std::optional<qint64> ascii = asciiNumber(digits))
        return ascii;
    if (digits.size() > 1 && (digits.front() == u'零' || digits.front() == u'〇'))
        if (const std::optional<qint64> ascii = asciiNumber(digits.mid(1)))
            return ascii;
    return chineseNumber(digits);
}

// The input method's full-width digits (１２月２０日) read as ASCII ones. One
// UTF-16 unit each way, so offsets carry over to the text as typed.
QString withAsciiDigits(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        if (c >= u'０' && c <= u'９')
            c = QChar(u'0' + (c.unicode() - u'０'));
    return out;
}

// The piece as read (ASCII digits) beside the piece as typed. Every cut is made
// in both, so the title keeps the user's own characters.
struct Working {
    QString read;
    QString shown;

    void replace(qsizetype start, qsizetype length, const QString &by)
    {
        read.replace(start, length, by);
        shown.replace(start, length, by);
    }
    void replaceAll(const QString &word, const QString &by)
    {
        for (qsizetype at = read.indexOf(word); at >= 0; at = read.indexOf(word, at + by.size()))
            replace(at, word.size(), by);
    }
};

// Where a time of day falls against midnight.
enum class Night {
    none,
    afterEvening, // the small hours after an evening (夜里2点): they belong to the next date
    early,        // 凌晨: the small hours of the date itself
};

struct TimeRead {
    qint64 minute = 0;
    Night night = Night::none;
    qsizetype cutStart = 0; // the span the time takes out of the text
    qsizetype cutEnd = 0;
    QString by;               // what stands in its place
    qsizetype matchStart = 0; // where the time's words begin (a half-day word included)
};

using Handler = std::function<std::optional<TimeRead>(const QString &, const IcuRegex::Match &)>;

// The groups of a clock time, from its hour's group `k` on: k hour; k+1 minutes
// with 分; k+2 半; k+3 一刻/三刻; k+4 minutes without 分 (10点15); k+5 钟 or 整;
// k+6 the hour of a range's start written without 点 (3-5点, 三到五点), k+7 the
// hour of that range's end. After a half-day word, k+8 and k+9 are the hour and
// minutes of a time with a colon.
constexpr int kMinutes = 1, kHalf = 2, kQuarters = 3, kBareMinutes = 4, kOClock = 5, kRangeHour = 6;
constexpr int kColonHour = 8, kColonMinutes = 9;

// The minutes after the hour.
qint64 minutePart(const QString &text, const IcuRegex::Match &m, int k)
{
    if (m.has(k + kHalf))
        return 30;
    if (m.has(k + kQuarters))
        return m.captured(text, k + kQuarters) == u"三" ? 45 : 15;
    return numberOf(text, m, m.has(k + kBareMinutes) ? k + kBareMinutes : k + kMinutes).value_or(0);
}

int hourGroup(const IcuRegex::Match &m, int k)
{
    return m.has(k + kRangeHour) ? k + kRangeHour : k;
}

struct HourRead {
    qint64 hour = 0;
    Night night = Night::none;
};

// The hour of the day that `hour` and `minutes` after a half-day word mean. An
// hour from 13 on is already counted from midnight (下午15点).
HourRead halfDayHour(const QString &word, qint64 hour, qint64 minutes)
{
    if (hour >= 13)
        return {hour};
    if (word == u"上午" || word == u"今早" || word == u"明早")
        return {hour == 12 ? 0 : hour};
    if (word == u"凌晨")
        return {hour == 12 ? 0 : hour, Night::early};
    if (word == u"下午")
        return {hour == 12 ? hour : hour + 12};
    // Noon runs from 11 to about 2 o'clock; 中午1点 is 13:00.
    if (word == u"中午")
        return {hour <= 5 ? hour + 12 : hour};
    // The evening words: up to 4 the small hours after the evening, and 12 its
    // midnight (the day's last minute, after clamping); minutes past it (晚上12点半)
    // are the small hours too.
    if (hour <= 4)
        return {hour, Night::afterEvening};
    if (hour == 12 && minutes > 0)
        return {0, Night::afterEvening};
    return {hour + 12};
}

// "一点" alone is "a little" (快一点, 晚一点), not one o'clock.
bool aLittle(const QString &text, const IcuRegex::Match &m, int k)
{
    return hourGroup(m, k) == k && !m.has(k + kMinutes) && !m.has(k + kHalf) && !m.has(k + kQuarters) &&
           !m.has(k + kBareMinutes) && !m.has(k + kOClock) && m.captured(text, k) == u"一";
}

// 下午/晚上/上午… N点 or N:MM: the half-day word stays in the text; only the
// time goes.
std::optional<TimeRead> halfDay(const QString &text, const IcuRegex::Match &m)
{
    constexpr int k = 2;
    const bool colon = m.has(k + kColonHour);
    const int hourAt = colon ? k + kColonHour : hourGroup(m, k);
    const std::optional<qint64> hour = colon ? asciiNumber(text, m, hourAt) : numberOf(text, m, hourAt);
    const std::optional<qint64> minutes =
        colon ? asciiNumber(text, m, k + kColonMinutes) : std::optional<qint64>(minutePart(text, m, k));
    if (!hour || !minutes || (m.captured(text, 1) == u"晚" && aLittle(text, m, k)))
        return std::nullopt;
    const HourRead read = halfDayHour(m.captured(text, 1), *hour, *minutes);
    const IcuRegex::Group whole = m.groups[0];
    return TimeRead{read.hour * 60 + *minutes,  read.night, m.groups[hourAt].start,
                    whole.start + whole.length, QString(),  whole.start};
}

// Midnight said without a half-day word (零点, 0点, 00:00) is the coming one,
// as 凌晨 hours are.
Night nightOf(qint64 hour)
{
    return hour == 0 ? Night::early : Night::none;
}

// A bare hour before 点 that counts things rather than tells the time: 三点意见,
// 两点建议, 三点水, 三点式, 两点一线, 三点五公里, 以下三点, 这两点. So does one
// right after a verb whose object is what is said or listed (提三点需求,
// 提出三点改进意见, 写三点总结, 明确三点分工) or after 的 (客户的两点需求),
// whatever thing follows; but after a day's 的 (周五的三点例会) it is the hour,
// and a blank between verb and hour (汇报 三点开始) sets the time apart.
bool countsPoints(const QString &text, const IcuRegex::Match &m, int k)
{
    static const std::optional<IcuRegex> before = IcuRegex::compile(QStringLiteral(
        R"((?:(?:这|那|以下|如下|下列|上述|以上)\s*)"
        R"(|(?<![天晚早午日号一二三四五六末上])的|提|[提写列指]出|写|列|归纳|总结|概括|补充|强调|明确|反馈|落实)"
        R"(|分享)\z)"));
    static const std::optional<IcuRegex> after = IcuRegex::compile(QStringLiteral(
        R"(\A\s*(?:意见|建议|问题|要求|想法|看法|原因|理由|内容|体会|心得|收获|感想|感受|经验|教训|注意事项|事项)"
        R"(|措施|方面|好处|优点|缺点|不足|结论|原则|共识|启示|疑问|说明(?!会)|要点|目标|规定|意义|作用|特点)"
        R"(|方法|步骤|因素|区别|差异|思路|做法|水(?![果电费杯壶管饺库泥])|式|一线|透视)"
        R"(|[一二三四五六七八九]\s*(?:公里|公斤|千米|千克|米|倍|万|亿|元|斤|升|克|寸|尺|个|%|％)))"));
    if (hourGroup(m, k) != k || m.has(k + kMinutes) || m.has(k + kHalf) || m.has(k + kQuarters) ||
        m.has(k + kBareMinutes) || m.has(k + kOClock))
        return false;
    const IcuRegex::Group whole = m.groups[0];
    return (before && before->firstMatch(text.left(whole.start))) ||
           (after && after->firstMatch(text.mid(whole.start + whole.length)));
}

struct TimePattern {
    QString pattern;
    Handler handler;
};

// Patterns shared by the table below and the end of a range.
const QString &hourPattern()
{
    static const QString hour = QStringLiteral(R"((\d{1,2}|[零〇一二两三四五六七八九十]{1,3}))");
    return hour;
}
const QString &rangeWord()
{
    static const QString word = QStringLiteral(R"(\s*(?:到|至|-|－|~|～|—|–)\s*)");
    return word;
}
const QString &halfDayWord()
{
    static const QString word =
        QStringLiteral("(?:上午|下午|中午|凌晨|今早|明早|晚上|今晚|明晚|傍晚|夜里|半夜|深夜|晚)");
    return word;
}

// An hour, then 点 and the minutes (see the groups above).
const QString &clockAt()
{
    // Minutes without 分 stand right after 点, and not before a unit: 3点5个人,
    // 8点30分钟 and 9点 2楼 hold no minutes.
    static const QString clock =
        hourPattern() + QStringLiteral(R"(\s*点(?:\s*([零〇]?\d{1,2}|[零〇一二三四五六七八九十]{1,3})\s*分(?!钟))"
                                       R"(|\s*(半)|\s*([一三])刻)"
                                       R"(|([0-5]?\d|[二三四五]?十[一二三四五六七八九]?|[零〇][一二三四五六七八九1-9]))"
                                       R"((?![\d０-９个位名号次本页张件条份元块岁人天周月年日分秒钟小度倍层楼栋%％.．)"
                                       R"(零〇一二两三四五六七八九十百千万])|(钟|整))?)");
    return clock;
}

// A clock time, or the start of a range whose end carries the 点 (3-5点).
const QString &clock()
{
    static const QString clock = QStringLiteral("(?:") + clockAt() + QStringLiteral("|") + hourPattern() +
                                 QStringLiteral("(?=") + rangeWord() + halfDayWord() + QStringLiteral(R"(?\s*)") +
                                 hourPattern() + QStringLiteral(R"(\s*点)))");
    return clock;
}

// A clock time with 点, or with a colon (groups k+8 and k+9).
const QString &clockOrColon()
{
    static const QString pattern = QStringLiteral("(?:") + clock() + QStringLiteral(R"(|(\d{1,2})[:：](\d{2})))");
    return pattern;
}

// Tried in this order; each looks at the whole piece, so an afternoon time wins
// over a clock time that stands earlier in the text.
const std::array<TimePattern, 4> &timePatterns()
{
    static const std::array<TimePattern, 4> patterns{{
        // 晚 alone is the evening before an hour (晚8点); 晚一点 is "a bit later".
        {QStringLiteral(R"((下午|中午|晚上|今晚|明晚|傍晚|夜里|半夜|深夜|晚)\s*)") + clockOrColon(), halfDay},
        {QStringLiteral(R"((上午|凌晨|今早|明早)\s*)") + clockOrColon(), halfDay},
        {QStringLiteral(R"((\d{1,2})[:：](\d{2}))"),
         [](const QString &text, const IcuRegex::Match &m) -> std::optional<TimeRead> {
             const std::optional<qint64> hour = asciiNumber(text, m, 1);
             const std::optional<qint64> minute = asciiNumber(text, m, 2);
             if (!hour || !minute)
                 return std::nullopt;
             const IcuRegex::Group whole = m.groups[0];
             return TimeRead{*hour * 60 + *minute,       nightOf(*hour),      whole.start,
                             whole.start + whole.length, QStringLiteral(" "), whole.start};
         }},
        // 周三点名 and 第三点 hold no time.
        {QStringLiteral(R"(()(?<![周期拜第]))") + clock(),
         [](const QString &text, const IcuRegex::Match &m) -> std::optional<TimeRead> {
             constexpr int k = 2;
             const int hourAt = hourGroup(m, k);
             const std::optional<qint64> hour = numberOf(text, m, hourAt);
             if (!hour || aLittle(text, m, k) || countsPoints(text, m, k))
                 return std::nullopt;
             const IcuRegex::Group whole = m.groups[0];
             return TimeRead{*hour * 60 + minutePart(text, m, k), nightOf(*hour),      whole.start,
                             whole.start + whole.length,          QStringLiteral(" "), whole.start};
         }},
    }};
    return patterns;
}

const std::optional<IcuRegex> &compiled(std::size_t index)
{
    static const std::array<std::optional<IcuRegex>, 4> regexes = [] {
        std::array<std::optional<IcuRegex>, 4> out;
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = IcuRegex::compile(timePatterns()[i].pattern);
        return out;
    }();
    return regexes[index];
}

// The length of `regex`'s match at the very start of `text` (the patterns
// below begin with \A), or 0.
qsizetype lengthAtStart(const std::optional<IcuRegex> &regex, const QString &text)
{
    const std::optional<IcuRegex::Match> m = regex ? regex->firstMatch(text) : std::nullopt;
    return m ? m->groups[0].length : 0;
}

// The end of a range right after a time (到5点, -16:00, 到下午5点半), which
// goes with it.
const std::optional<IcuRegex> &rangeEnd()
{
    static const std::optional<IcuRegex> regex =
        IcuRegex::compile(QStringLiteral(R"(\A)") + rangeWord() + QStringLiteral("(?:") + halfDayWord() +
                          QStringLiteral(R"(\s*)?(?:)") + clockAt() + QStringLiteral(R"(|\d{1,2}[:：]\d{2}))"));
    return regex;
}

// Text that ends a range's start: 9点到, 9:30-, 三点半至. A time after it is
// that range's end, not a time of its own.
const std::optional<IcuRegex> &rangeStartBefore()
{
    static const std::optional<IcuRegex> regex = IcuRegex::compile(
        QStringLiteral(R"([点分半刻钟整\d零〇一二两三四五六七八九十])") + rangeWord() + QStringLiteral(R"(\z)"));
    return regex;
}

// A colon or dash that stands between a time or day and the task (下午3点：面试,
// 明天 - 交报告).
const std::optional<IcuRegex> &punctuationAfter()
{
    static const std::optional<IcuRegex> regex = IcuRegex::compile(QStringLiteral(R"(\A\s*(?:[:：]|[-－—–]+))"));
    return regex;
}

// A colon or dash between the task and the time or day words after it
// (面试：明天下午3点, 开会 - 周五) goes with those words; one after a digit stays.
void dropSeparatorBefore(Working &text, qsizetype at)
{
    static const std::optional<IcuRegex> regex =
        IcuRegex::compile(QStringLiteral(R"((?<![\d\s:：\-－—–])\s*(?:[:：]|[-－—–]+)\s*\z)"));
    if (!regex)
        return;
    if (const std::optional<IcuRegex::Match> m = regex->firstMatch(text.read.left(at)))
        text.replace(m->groups[0].start, at - m->groups[0].start, QStringLiteral(" "));
}

// The time of day of `text`: the first entry of the table with a match that
// reads, with the end of its range, 左右 and a colon or dash after it taken out
// with it. A time followed by 前 or 后 (5点前, 3点以后) stays: without it "下午前"
// would say something else.
std::optional<TimeRead> readTime(const QString &text)
{
    static const std::optional<IcuRegex> beforeOrAfter = IcuRegex::compile(QStringLiteral(R"(\A\s*[之以]?[前后])"));
    static const std::optional<IcuRegex> about = IcuRegex::compile(QStringLiteral(R"(\A\s*左右)"));
    for (std::size_t i = 0; i < timePatterns().size(); ++i) {
        const std::optional<IcuRegex> &regex = compiled(i);
        if (!regex)
            continue;
        for (const IcuRegex::Match &match : regex->matches(text)) {
            if (rangeStartBefore() && rangeStartBefore()->firstMatch(text.left(match.groups[0].start)))
                continue;
            std::optional<TimeRead> read = timePatterns()[i].handler(text, match);
            if (!read)
                continue;
            read->cutEnd += lengthAtStart(rangeEnd(), text.mid(read->cutEnd));
            if (lengthAtStart(beforeOrAfter, text.mid(read->cutEnd)) > 0) {
                read->cutEnd = read->cutStart;
                read->by.clear();
            } else {
                read->cutEnd += lengthAtStart(about, text.mid(read->cutEnd));
                read->cutEnd += lengthAtStart(punctuationAfter(), text.mid(read->cutEnd));
            }
            return read;
        }
    }
    return std::nullopt;
}

// Day words, tried as one pattern so that the first in the text wins. Groups:
// 1 a relative day; 2 下/下下/这/本/每 before a weekday; 3 the weekday after
// 星期/礼拜; 4 the weekday (or 末) after 周; 5-6 the year before a month and day,
// in digits (2027年, 27年) or a word (明年); 7-8 month and day of 12月20日.
// "12-20" is no day: ranges (买3-5个, 读1-2章) are common in todos. 上周三 and
// a count of weeks (一周一次, 两周一次) are no day either.
const QString &dayWordsPattern()
{
    static const QString pattern = QStringLiteral(
        R"((大后天|后天|明天|今天|今晚|明晚|今早|明早))"
        R"(|(?<![每上这本下个两几\d零〇一二三四五六七八九十])(下下个?|下个?|这个?|本|每个?)?)"
        R"((?:(?:星期|礼拜)([一二三四五六日天])|周([一二三四五六日末])))"
        R"(|(?:(?<!\d)(\d{4}|\d{2})\s*年\s*|(今年|明年|后年|去年|前年)\s*)?(?<!\d)(\d{1,2})月(\d{1,2})[日号])");
    return pattern;
}
const std::optional<IcuRegex> &dayWords()
{
    static const std::optional<IcuRegex> regex = IcuRegex::compile(dayWordsPattern());
    return regex;
}

// The end of a range of days right after a day word (周一到周五, 12月20日至25日),
// which goes with it out of the title.
const std::optional<IcuRegex> &dayRangeEnd()
{
    static const std::optional<IcuRegex> regex =
        IcuRegex::compile(QStringLiteral(R"(\A)") + rangeWord() + QStringLiteral("(?:") + dayWordsPattern() +
                          QStringLiteral(R"(|(?<!\d)\d{1,2}[日号]))"));
    return regex;
}

struct BeforeDay {
    qsizetype length = 0; // what goes with the day word out of the title
    qint64 daysBack = 0;  // 前三天: the day that many days before
};

// 前/之前/以前 right after a day word (周五前交报告: the day is the deadline),
// and 前N天, 前N周 and 前一晚 (周五前两天订票: two days before it; 3月10日前一周:
// a week before; 周五前一晚: the evening of the day before). 前 counts only
// where it is a word of its own, as the word breaks of the Chinese dictionary
// find it, so a word it begins (前列腺, 前任, 前台, 前往) stays whole. Other
// counts after 前 (前三名, 前几天) are "the first N" and stay too.
BeforeDay beforeDay(const QString &rest)
{
    static const std::optional<IcuRegex> days = IcuRegex::compile(
        QStringLiteral(R"(\A\s*(\d{1,2}|[零〇一二两三四五六七八九十]{1,3})\s*(?:(天)|(?:个\s*)?(?:周|星期|礼拜)))"));
    static const std::optional<IcuRegex> evening = IcuRegex::compile(QStringLiteral(R"(\A\s*一\s*晚(?:上)?)"));
    static const std::optional<IcuRegex> count =
        IcuRegex::compile(QStringLiteral(R"(\A\s*[\d零〇一二两三四五六七八九十百几])"));
    qsizetype at = 0;
    while (at < rest.size() && UnicodeText::isWhitespace(rest[at].unicode()))
        ++at;
    const QStringView word = QStringView(rest).mid(at);
    if (!word.startsWith(u'前') && !word.startsWith(u"之前") && !word.startsWith(u"以前"))
        return {};
    const QString after = rest.mid(at + 1);
    if (word.startsWith(u'前')) {
        if (const std::optional<IcuRegex::Match> m = days ? days->firstMatch(after) : std::nullopt)
            if (const std::optional<qint64> n = numberOf(after, *m, 1))
                return {at + 1 + m->groups[0].length, m->has(2) ? *n : *n * 7};
        if (const qsizetype length = lengthAtStart(evening, after))
            return {at + 1 + length, 1};
    }
    const std::optional<qsizetype> length = UnicodeText::firstWordLength(word);
    if (!length)
        return {};
    const QStringView first = word.first(*length);
    if (first == u"之前" || first == u"以前")
        return {at + *length, 0};
    if (first != u"前")
        return {};
    // The dictionary lacks some words that 前 begins (前门, 前厅, 前男友, 前来):
    // a character that begins such a word keeps 前 with it as well. The
    // characters of the second list do so where the dictionary reads them as a
    // word of one character (前置仓, 前车灯, 前轮打气, 前因后果, 前次会议), but
    // not where they begin a longer word of its own (周一前行政审批, 周五前车辆年检).
    static const QString wordStarts = QStringLiteral("往去来台端后天辈夕景门沿奏身途程者厅院锋卫妻夫男女额缀科");
    static const QString singleWordStarts = QStringLiteral("置胸车轮行因次");
    if (!after.isEmpty() && wordStarts.contains(after.front()))
        return {};
    if (!after.isEmpty() && singleWordStarts.contains(after.front()) && UnicodeText::firstWordLength(after) == 1)
        return {};
    if (count && count->firstMatch(after))
        return {};
    return {at + 1, 0};
}

int weekdayOf(QChar c) // 1 Monday ... 7 Sunday, as QDate::dayOfWeek; 周末 is Saturday
{
    static const QString names = QStringLiteral("一二三四五六日");
    if (c == u'末')
        return 6;
    return c == u'天' ? 7 : int(names.indexOf(c)) + 1;
}

// The next `month`/`day` from `today` on; none when no year soon has that date.
std::optional<QDate> nextDate(QDate today, qint64 month, qint64 day)
{
    for (int year = today.year(); year <= today.year() + 8; ++year) {
        const QDate date(year, int(std::min<qint64>(month, 99)), int(std::min<qint64>(day, 99)));
        if (date.isValid() && date >= today)
            return date;
    }
    return std::nullopt;
}

// The day a weekday word names. `laterToday`: the piece's time of day is still
// to come today.
std::optional<QDate> weekdayFrom(QDate today, const QString &prefix, QChar name, bool laterToday)
{
    const int weekday = weekdayOf(name);
    const int todays = today.dayOfWeek();
    if (prefix.startsWith(u"下")) // the next Monday-to-Sunday week, or the one after
        return today.addDays(7 - todays + weekday + (prefix.startsWith(u"下下") ? 7 : 0));
    const bool weekend = name == u'末' && todays >= 6;
    if (prefix.startsWith(u"这") || prefix == u"本") { // this week's; a day gone by is no day
        if (weekend)
            return today;
        return weekday >= todays ? std::optional<QDate>(today.addDays(weekday - todays)) : std::nullopt;
    }
    // The next such day (每周一 too): today only while its time is to come.
    if (weekend)
        return today;
    int ahead = (weekday - todays + 7) % 7;
    if (ahead == 0 && !laterToday)
        ahead = 7;
    return today.addDays(ahead);
}

// The year written before a month and day (2027年, 明年), counted from
// `today`'s; none without one.
std::optional<int> yearOf(const QString &text, const IcuRegex::Match &m, QDate today)
{
    if (m.has(5)) { // other scripts' digits read as no year (year 0 has no dates); 27年 is 2027
        const qint64 year = asciiNumber(text, m, 5).value_or(0);
        return int(m.groups[5].length == 2 && year > 0 ? 2000 + year : year);
    }
    if (!m.has(6))
        return std::nullopt;
    static const QStringList words{QStringLiteral("前年"), QStringLiteral("去年"), QStringLiteral("今年"),
                                   QStringLiteral("明年"), QStringLiteral("后年")};
    return today.year() + int(words.indexOf(m.captured(text, 6))) - 2;
}

// A date said with its year names a day only from today on: 去年12月1日 and
// a date of this year gone by are no day of the future.
std::optional<QDate> onOrAfter(QDate today, QDate date)
{
    return date.isValid() && date >= today ? std::optional<QDate>(date) : std::nullopt;
}

QString withoutBlanks(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (!UnicodeText::isWhitespaceOrNewline(c.unicode()))
            out.append(c);
    return out;
}

struct DayRead {
    QDate day;
    qsizetype start = 0; // the day's words, with a range's end and 前… after them
    qsizetype end = 0;
    qint64 daysBack = 0;    // 前N天: the todo is due that many days before the day
    bool keepWords = false; // 每周一 and 明天的… name the day and stay in the title
    bool today = false;     // 今天 or 今晚
};

// Whether only blanks, 重要 and what it leaves (a colon, brackets) stand
// before a word: the word begins the phrase.
bool beginsPhrase(const QString &before)
{
    static const QString leftovers = QStringLiteral(":：【】[]()（）");
    const QString rest = withoutBlanks(before).remove(QStringLiteral("重要"));
    return std::ranges::all_of(rest, [](QChar c) { return leftovers.contains(c); });
}

// The first day word of `text` that names a real day. `laterToday`: the
// piece's time of day is still to come today. A day word before 的 qualifies a
// thing (明天的会议材料): at the start of the phrase it names the day and stays
// in the title; inside it (准备明天的会议材料) it is no due day at all.
std::optional<DayRead> readDay(const QString &text, const QDateTime &now, bool laterToday)
{
    static const std::optional<IcuRegex> qualifier = IcuRegex::compile(QStringLiteral(R"(\A\s*的)"));
    if (!dayWords())
        return std::nullopt;
    const QDate today = now.date();
    for (const IcuRegex::Match &m : dayWords()->matches(text)) {
        const IcuRegex::Group words = m.groups[0];
        qsizetype end = words.start + words.length;
        end += lengthAtStart(dayRangeEnd(), text.mid(end));
        const BeforeDay before = beforeDay(text.mid(end));
        end += before.length;
        const bool qualifies = lengthAtStart(qualifier, text.mid(end)) > 0;
        if (qualifies && !beginsPhrase(text.left(words.start)))
            continue;
        std::optional<QDate> day;
        bool relativeToday = false;
        if (m.has(1)) {
            const QString word = m.captured(text, 1);
            static const QStringList relative{QStringLiteral("今天"), QStringLiteral("明天"), QStringLiteral("后天"),
                                              QStringLiteral("大后天")};
            relativeToday = word == u"今天" || word == u"今晚";
            day = today.addDays(word.startsWith(u"今") ? 0 : word.startsWith(u"明") ? 1 : relative.indexOf(word));
        } else if (m.has(3) || m.has(4)) {
            day = weekdayFrom(today, m.captured(text, 2), m.captured(text, m.has(3) ? 3 : 4).front(), laterToday);
        } else {
            const std::optional<qint64> month = asciiNumber(text, m, 7);
            const std::optional<qint64> dayOfMonth = asciiNumber(text, m, 8);
            if (!month || !dayOfMonth)
                continue;
            if (const std::optional<int> year = yearOf(text, m, today))
                day = onOrAfter(
                    today, QDate(*year, int(std::min<qint64>(*month, 99)), int(std::min<qint64>(*dayOfMonth, 99))));
            else
                day = nextDate(today, *month, *dayOfMonth);
        }
        if (day && day->isValid())
            return DayRead{
                *day,         words.start, end, before.daysBack, m.captured(text, 2).startsWith(u"每") || qualifies,
                relativeToday};
    }
    return std::nullopt;
}

bool isSeparator(QChar c)
{
    return c == u'，' || c == u',' || c == u'；' || c == u';' || c == u'、' || c == u'\n';
}

// Takes from both ends of the text what the words taken out leave behind:
// blanks, a colon (重要：…) and empty brackets (【重要】…) that the piece
// itself did not hold empty.
void trimLeftovers(Working &text, const QString &piece)
{
    static const std::array<std::pair<QChar, QChar>, 4> brackets{
        {{u'【', u'】'}, {u'（', u'）'}, {u'[', u']'}, {u'(', u')'}}};
    const QString typed = withoutBlanks(piece);
    // The length of an empty pair at `at` (blanks inside allowed), read forwards or backwards.
    const auto emptyPair = [&](qsizetype at, int step) -> qsizetype {
        for (const auto &[open, close] : brackets) {
            if (text.read[at] != (step > 0 ? open : close) || typed.contains(QString(open) + close))
                continue;
            for (qsizetype i = at + step; i >= 0 && i < text.read.size(); i += step) {
                if (text.read[i] == (step > 0 ? close : open))
                    return (i - at) * step + 1;
                if (!UnicodeText::isWhitespaceOrNewline(text.read[i].unicode()))
                    break;
            }
        }
        return 0;
    };
    const auto leftover = [](QChar c) {
        return UnicodeText::isWhitespaceOrNewline(c.unicode()) || c == u':' || c == u'：';
    };
    while (!text.read.isEmpty()) {
        if (leftover(text.read.front()))
            text.replace(0, 1, QString());
        else if (const qsizetype length = emptyPair(0, 1))
            text.replace(0, length, QString());
        else if (leftover(text.read.back()))
            text.replace(text.read.size() - 1, 1, QString());
        else if (const qsizetype length = emptyPair(text.read.size() - 1, -1))
            text.replace(text.read.size() - length, length, QString());
        else
            break;
    }
}

// The text with what stands between quotation marks or title marks hidden
// (学唱《明天会更好》): a name there holds no day or time. Each hidden unit
// becomes one placeholder, so offsets carry over to the text as typed.
QString withNamesHidden(const QString &text)
{
    static const std::array<std::pair<QChar, QChar>, 7> marks{
        {{u'《', u'》'}, {u'〈', u'〉'}, {u'“', u'”'}, {u'‘', u'’'}, {u'「', u'」'}, {u'『', u'』'}, {u'"', u'"'}}};
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        for (const auto &[open, close] : marks) {
            if (out[i] != open)
                continue;
            const qsizetype closing = out.indexOf(close, i + 1);
            if (closing < 0)
                break;
            for (qsizetype j = i + 1; j < closing; ++j)
                out[j] = QChar(0xFFFC);
            i = closing;
            break;
        }
    }
    return out;
}

// The word 请, 要 or 记得 that begins the piece (after 重要 and what it leaves)
// right before a day or a clock time (请明天交报告, 记得晚上8点吃药): it only
// leads in the day or time and goes from the title. Before anything else it is
// part of a word or of the task (请假, 请客户吃饭, 要求, 记得买牛奶), and stays.
std::optional<QString> fillerBeforeDayOrTime(const Working &text, const QString &piece, const QDateTime &now)
{
    Working lead = text;
    lead.replaceAll(QStringLiteral("重要"), QString());
    trimLeftovers(lead, piece);
    for (const QString &word : {QStringLiteral("记得"), QStringLiteral("请"), QStringLiteral("要")}) {
        if (!lead.read.startsWith(word))
            continue;
        const QString rest = lead.read.mid(word.size());
        const std::optional<TimeRead> time = readTime(rest);
        if (time && withoutBlanks(rest.left(time->matchStart)).isEmpty())
            return word;
        // A day that stays in the title (请明天的假) keeps the word before it.
        const std::optional<DayRead> day = readDay(rest, now, false);
        if (day && !day->keepWords && withoutBlanks(rest.left(day->start)).isEmpty())
            return word;
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

QStringList pieces(const QString &input)
{
    QStringList out;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= input.size(); ++i) {
        if (i < input.size() && !isSeparator(input[i]))
            continue;
        const QString piece = UnicodeText::trimmed(QStringView(input).mid(start, i - start));
        if (!piece.isEmpty())
            out.append(piece);
        start = i + 1;
    }
    return out;
}

Schedule extractSchedule(const QString &piece, const QDateTime &now)
{
    static const QString important = QStringLiteral("重要");
    static const QString allDay = QStringLiteral("全天");

    Schedule out;
    Working text{withNamesHidden(withAsciiDigits(piece)), piece};
    out.priority = text.read.contains(important) ? TodoPriority::important : TodoPriority::normal;
    const std::optional<QString> filler = fillerBeforeDayOrTime(text, piece, now);

    Night night = Night::none;
    if (const std::optional<TimeRead> read = readTime(text.read)) {
        out.kind = TodoScheduleKind::timed;
        out.minute = std::clamp<qint64>(read->minute, 0, kLastMinute);
        night = read->night;
        text.replace(read->cutStart, read->cutEnd - read->cutStart, read->by);
        if (read->cutEnd > read->cutStart)
            dropSeparatorBefore(text, read->matchStart);
    }

    if (text.read.contains(allDay)) {
        text.replaceAll(allDay, QStringLiteral(" "));
        out.kind = TodoScheduleKind::allDay;
        out.minute.reset();
        night = Night::none;
    }
    const qint64 nowMinute = now.time().hour() * 60 + now.time().minute();
    // The small hours after an evening come after all of that day's hours.
    const bool laterToday =
        out.minute.has_value() && (night == Night::afterEvening || out.minute.value_or(0) > nowMinute);
    std::optional<DayRead> day = readDay(text.read, now, laterToday);
    if (day) {
        // A day without a time of day is a todo for the whole of that day.
        if (out.kind == TodoScheduleKind::none)
            out.kind = TodoScheduleKind::allDay;
        if (!day->keepWords) {
            day->day = day->day.addDays(-day->daysBack);
            const qsizetype end = day->end + lengthAtStart(punctuationAfter(), text.read.mid(day->end));
            text.replace(day->start, end - day->start, QStringLiteral(" "));
            dropSeparatorBefore(text, day->start);
        }
        out.day = day->day;
    }
    // Small hours said tonight (夜里2点, 今晚1点, 凌晨3点) are the next such
    // time: tomorrow once today's has passed. After another day's evening
    // (明晚1点, 周五晚上1点) they fall on the date after it.
    if (out.minute && night != Night::none) {
        const bool fromNow = !day || (night == Night::afterEvening && day->today);
        if (fromNow && out.minute.value_or(0) <= nowMinute)
            out.day = now.date().addDays(1);
        else if (!fromNow && night == Night::afterEvening)
            out.day = day->day.addDays(1);
    }

    text.replaceAll(important, QString());
    trimLeftovers(text, piece);
    if (filler && text.read.startsWith(*filler)) {
        text.replace(0, filler->size(), QString());
        trimLeftovers(text, piece);
    }

    out.title = withoutBlanks(text.shown);
    if (out.title.isEmpty())
        out.title = piece;
    return out;
}

bool readsAsPhrase(const QString &trimmedDraft)
{
    for (const QString &trigger :
         {QStringLiteral("，"), QStringLiteral(","), QStringLiteral("点"), QStringLiteral(":"), QStringLiteral("：")})
        if (trimmedDraft.contains(trigger))
            return true;
    return dayWords() && dayWords()->firstMatch(withAsciiDigits(trimmedDraft)).has_value();
}

} // namespace TodoQuickAdd
