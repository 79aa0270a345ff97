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

// 下午/上午 N点[M分]: the half-day word stays in the text; only the time goes.
Handler halfDay(qint64 (*hourOf)(qint64))
{
    return [hourOf](const QString &text, const IcuRegex::Match &m) -> std::optional<TimeRead> {
        const std::optional<qint64> hour = asciiNumber(text, m, 1);
        if (!hour)
            return std::nullopt;
        const qint64 minutePart = asciiNumber(text, m, 2).value_or(0);
        const IcuRegex::Group whole = m.groups[0];
        return TimeRead{hourOf(*hour) * 60 + minutePart,
                        text.left(m.groups[1].start) + text.mid(whole.start + whole.length)};
    };
}

struct TimePattern {
    const char16_t *pattern;
    Handler handler;
};

// Tried in this order; each looks at the whole piece, so an afternoon time wins
// over a clock time that stands earlier in the text.
const std::array<TimePattern, 4> &timePatterns()
{
    static const std::array<TimePattern, 4> patterns{{
        {uR"(下午\s*(\d{1,2})\s*点(?:\s*(\d{1,2})\s*分)?)", halfDay([](qint64 h) { return h == 12 ? h : h + 12; })},
        {uR"(上午\s*(\d{1,2})\s*点(?:\s*(\d{1,2})\s*分)?)", halfDay([](qint64 h) { return h == 12 ? 0 : h; })},
        {uR"((\d{1,2})[:：](\d{2}))",
         [](const QString &text, const IcuRegex::Match &m) -> std::optional<TimeRead> {
             const std::optional<qint64> hour = asciiNumber(text, m, 1);
             const std::optional<qint64> minute = asciiNumber(text, m, 2);
             if (!hour || !minute)
                 return std::nullopt;
             return TimeRead{*hour * 60 + *minute, withMatchReplaced(text, m, QStringLiteral(" "))};
         }},
        {uR"((\d{1,2})\s*点(?:\s*(\d{1,2})\s*分)?)",
         [](const QString &text, const IcuRegex::Match &m) -> std::optional<TimeRead> {
             const std::optional<qint64> hour = asciiNumber(text, m, 1);
             if (!hour)
                 return std::nullopt;
             return TimeRead{*hour * 60 + asciiNumber(text, m, 2).value_or(0),
                             withMatchReplaced(text, m, QStringLiteral(" "))};
         }},
    }};
    return patterns;
}

const std::optional<IcuRegex> &compiled(std::size_t index)
{
    static const std::array<std::optional<IcuRegex>, 4> regexes = [] {
        std::array<std::optional<IcuRegex>, 4> out;
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = IcuRegex::compile(QString::fromUtf16(timePatterns()[i].pattern));
        return out;
    }();
    return regexes[index];
}

// Day words, tried as one pattern so that the first in the text wins. Groups:
// 1 a relative day; 2-3 下 and the weekday after 星期/礼拜; 4-5 下 and the weekday
// after 周; 6-7 month and day of 12月20日; 8-9 of 12-20.
const std::optional<IcuRegex> &dayWords()
{
    static const std::optional<IcuRegex> regex =
        IcuRegex::compile(QStringLiteral(R"((大后天|后天|明天|今天))"
                                         R"(|(?<![每上这本下])(下?)(?:星期|礼拜)([一二三四五六日天]))"
                                         R"(|(?<![每上这本下])(下?)周([一二三四五六日]))"
                                         R"(|(?<!\d)(\d{1,2})月(\d{1,2})[日号])"
                                         R"(|(?<![\d\-/.:：])(\d{1,2})-(\d{1,2})(?![\d\-]))"));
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
            static const QStringList relative{QStringLiteral("今天"), QStringLiteral("明天"), QStringLiteral("后天"),
                                              QStringLiteral("大后天")};
            day = today.addDays(relative.indexOf(m.captured(text, 1)));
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
            const int first = m.has(6) ? 6 : 8;
            const std::optional<qint64> month = asciiNumber(text, m, first);
            const std::optional<qint64> dayOfMonth = asciiNumber(text, m, first + 1);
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
        const std::optional<IcuRegex::Match> match = regex->firstMatch(piece);
        if (!match)
            continue;
        if (std::optional<TimeRead> read = timePatterns()[i].handler(piece, *match)) {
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
