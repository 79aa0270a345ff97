#include "Services/Todos/TodoQuickAdd.h"

#include "Foundation/Text/IcuRegex.h"
#include "Foundation/Text/UnicodeText.h"

#include <array>
#include <functional>

namespace TodoQuickAdd {
namespace {

constexpr qint64 kLastMinute = 1439;

// The number of a group of ASCII digits; nothing for any other digits (ICU's \d
// also takes full-width and other scripts' digits, which are not read as a time).
std::optional<qint64> asciiNumber(const QString &text, const IcuRegex::Match &m, int group)
{
    if (!m.has(group))
        return std::nullopt;
    const QString digits = m.captured(text, group);
    qint64 value = 0;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return digits.isEmpty() ? std::nullopt : std::optional<qint64>(value);
}

// An hour or minute written in Chinese numerals: 三, 两, 十, 十二, 二十, 三十五.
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

// A group's number, in ASCII digits or Chinese numerals.
std::optional<qint64> numberOf(const QString &text, const IcuRegex::Match &m, int group)
{
    if (const std::optional<qint64> ascii = asciiNumber(text, m, group))
        return ascii;
    return m.has(group) ? chineseNumber(m.captured(text, group)) : std::nullopt;
}

struct TimeRead {
    qint64 minute = 0;
    QString text; // the piece with the time taken out
};

using Handler = std::function<std::optional<TimeRead>(const QString &, const IcuRegex::Match &)>;

QString withMatchReplaced(const QString &text, const IcuRegex::Match &m, const QString &by)
{
    const IcuRegex::Group whole = m.groups[0];
    return text.left(whole.start) + by + text.mid(whole.start + whole.length);
}

// The minutes of "N点M分" and "N点半" (the groups after the hour's); 0 for "N点"
// and for minutes that do not read as a number.
qint64 minutePart(const QString &text, const IcuRegex::Match &m, int hour)
{
    return m.has(hour + 2) ? 30 : numberOf(text, m, hour + 1).value_or(0);
}

// 下午/晚上/上午… N点: the half-day word stays in the text; only the time goes.
Handler halfDay(qint64 (*hourOf)(const QString &word, qint64 hour))
{
    return [hourOf](const QString &text, const IcuRegex::Match &m) -> std::optional<TimeRead> {
        const std::optional<qint64> hour = numberOf(text, m, 2);
        if (!hour)
            return std::nullopt;
        const IcuRegex::Group whole = m.groups[0];
        return TimeRead{hourOf(m.captured(text, 1), *hour) * 60 + minutePart(text, m, 2),
                        text.left(m.groups[2].start) + text.mid(whole.start + whole.length)};
    };
}

// The afternoon and the evening words: 下午3点 is 15:00, 晚上8点 20:00. An
// evening's 12点 is its midnight (the day's last minute), and its small hours
// (夜里2点) stay as written.
qint64 laterHalfHour(const QString &word, qint64 hour)
{
    if (word == u"下午")
        return hour == 12 ? hour : hour + 12;
    if (hour <= 4)
        return hour;
    return hour + 12;
}

struct TimePattern {
    QString pattern;
    Handler handler;
};

// Tried in this order; each looks at the whole piece, so an afternoon time wins
// over a clock time that stands earlier in the text.
const std::array<TimePattern, 4> &timePatterns()
{
    // An hour, then 点, then minutes with 分 or 半; in ASCII digits or Chinese
    // numerals. Groups from here: hour, minutes, 半.
    static const QString clock = QStringLiteral(
        R"((\d{1,2}|[零〇一二两三四五六七八九十]{1,3})\s*点(?:\s*(\d{1,2}|[零〇一二三四五六七八九十]{1,3})\s*分|\s*(半))?)");
    static const std::array<TimePattern, 4> patterns{{
        {QStringLiteral(R"((下午|晚上|今晚|明晚|傍晚|夜里)\s*)") + clock, halfDay(laterHalfHour)},
        {QStringLiteral(R"((上午)\s*)") + clock, halfDay([](const QString &, qint64 h) { return h == 12 ? 0 : h; })},
        {QStringLiteral(R"((\d{1,2})[:：](\d{2}))"),
         [](const QString &text, const IcuRegex::Match &m) -> std::optional<TimeRead> {
             const std::optional<qint64> hour = asciiNumber(text, m, 1);
             const std::optional<qint64> minute = asciiNumber(text, m, 2);
             if (!hour || !minute)
                 return std::nullopt;
             return TimeRead{*hour * 60 + *minute, withMatchReplaced(text, m, QStringLiteral(" "))};
         }},
        // 周三点名 and 第三点 hold no time.
        {QStringLiteral(R"(()(?<![周期拜第]))") + clock,
         [](const QString &text, const IcuRegex::Match &m) -> std::optional<TimeRead> {
             const std::optional<qint64> hour = numberOf(text, m, 2);
             // "一点" alone is "a little" (快一点, 买一点), not one o'clock.
             if (!hour || (m.captured(text, 2) == u"一" && !m.has(3) && !m.has(4)))
                 return std::nullopt;
             return TimeRead{*hour * 60 + minutePart(text, m, 2), withMatchReplaced(text, m, QStringLiteral(" "))};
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

// Day words, tried as one pattern so that the first in the text wins. Groups:
// 1 a relative day; 2-3 下 and the weekday after 星期/礼拜; 4-5 下 and the weekday
// after 周; 6-7 month and day of 12月20日. "12-20" is no day: ranges (买3-5个,
// 读1-2章) are common in todos.
const std::optional<IcuRegex> &dayWords()
{
    static const std::optional<IcuRegex> regex =
        IcuRegex::compile(QStringLiteral(R"((大后天|后天|明天|今天|今晚|明晚))"
                                         R"(|(?<![每上这本下])(下?)(?:星期|礼拜)([一二三四五六日天]))"
                                         R"(|(?<![每上这本下])(下?)周([一二三四五六日]))"
                                         R"(|(?<!\d)(\d{1,2})月(\d{1,2})[日号])"));
    return regex;
}

int weekdayOf(QChar c) // 1 Monday ... 7 Sunday, as QDate::dayOfWeek
{
    static const QString names = QStringLiteral("一二三四五六日");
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

struct DayRead {
    QDate day;
    IcuRegex::Group words;
};

// The first day word of `text` that names a real day.
std::optional<DayRead> readDay(const QString &text, const QDateTime &now, std::optional<qint64> minute)
{
    if (!dayWords())
        return std::nullopt;
    const QDate today = now.date();
    for (const IcuRegex::Match &m : dayWords()->matches(text)) {
        std::optional<QDate> day;
        if (m.has(1)) {
            const QString word = m.captured(text, 1);
            static const QStringList relative{QStringLiteral("今天"), QStringLiteral("明天"), QStringLiteral("后天"),
                                              QStringLiteral("大后天")};
            day = today.addDays(word == u"今晚" ? 0 : word == u"明晚" ? 1 : relative.indexOf(word));
        } else if (m.has(3) || m.has(5)) {
            const bool nextWeek = !m.captured(text, m.has(3) ? 2 : 4).isEmpty();
            const int weekday = weekdayOf(m.captured(text, m.has(3) ? 3 : 5).front());
            if (nextWeek) {
                day = today.addDays(7 - today.dayOfWeek() + weekday);
            } else {
                int ahead = (weekday - today.dayOfWeek() + 7) % 7;
                const bool laterToday = minute && *minute > now.time().hour() * 60 + now.time().minute();
                if (ahead == 0 && !laterToday)
                    ahead = 7;
                day = today.addDays(ahead);
            }
        } else {
            const std::optional<qint64> month = asciiNumber(text, m, 6);
            const std::optional<qint64> dayOfMonth = asciiNumber(text, m, 7);
            if (month && dayOfMonth)
                day = nextDate(today, *month, *dayOfMonth);
        }
        if (day && day->isValid())
            return DayRead{*day, m.groups[0]};
    }
    return std::nullopt;
}

bool isSeparator(QChar c)
{
    return c == u'，' || c == u',' || c == u'；' || c == u';' || c == u'、' || c == u'\n';
}

// Longer than `count` user-perceived characters.
bool longerThan(const QString &text, int count)
{
    return UnicodeText::prefixGraphemes(text, count).size() < text.size();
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
    out.priority = piece.contains(important) ? TodoPriority::important : TodoPriority::normal;

    QString text = piece;
    for (std::size_t i = 0; i < timePatterns().size(); ++i) {
        const std::optional<IcuRegex> &regex = compiled(i);
        if (!regex)
            continue;
        std::optional<TimeRead> read;
        for (const IcuRegex::Match &match : regex->matches(piece))
            if ((read = timePatterns()[i].handler(piece, match)))
                break;
        if (read) {
            out.kind = TodoScheduleKind::timed;
            out.minute = std::clamp<qint64>(read->minute, 0, kLastMinute);
            text = std::move(read->text);
            break;
        }
    }

    if (text.contains(allDay)) {
        text.replace(allDay, QStringLiteral(" "));
        out.kind = TodoScheduleKind::allDay;
        out.minute.reset();
    }
    if (const std::optional<DayRead> read = readDay(text, now, out.minute)) {
        out.day = read->day;
        // A day without a time of day is a todo for the whole of that day.
        if (out.kind == TodoScheduleKind::none)
            out.kind = TodoScheduleKind::allDay;
        text = text.left(read->words.start) + QStringLiteral(" ") + text.mid(read->words.start + read->words.length);
    }
    text.remove(important);
    text = UnicodeText::trimmed(text);

    for (const QString &word :
         {QStringLiteral("提前"), QStringLiteral("记得"), QStringLiteral("请"), QStringLiteral("要")}) {
        // "要开" keeps its word: a lone character after it is no task of its own.
        if (text.startsWith(word) && longerThan(text, int(word.size()) + 1)) {
            text.remove(0, word.size());
            break;
        }
    }

    out.title = withoutBlanks(text);
    if (out.title.isEmpty())
        out.title = piece;
    return out;
}

bool readsAsPhrase(const QString &trimmedDraft)
{
    for (const QString &trigger :
         {QStringLiteral("，"), QStringLiteral(","), QStringLiteral("点"), QStringLiteral(":")})
        if (trimmedDraft.contains(trigger))
            return true;
    return dayWords() && dayWords()->firstMatch(trimmedDraft).has_value();
}

} // namespace TodoQuickAdd
