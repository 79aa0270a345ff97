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

Schedule extractSchedule(const QString &piece)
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

} // namespace TodoQuickAdd
