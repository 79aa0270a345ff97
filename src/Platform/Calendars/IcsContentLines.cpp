/*
 * Splits calendar text into logical lines, each with its raw bytes beside an unfolded copy:
 * queries read the copy, and text() joins the raw bytes again. Components are followed by counting
 * BEGIN and END lines, so the text is expected to nest properly. An Item is a pair of indices into
 * the line list, and both editing methods shift that list, so items() must be asked again after an
 * edit.
 */
#include "Platform/Calendars/IcsContentLines.h"

#include <QHash>
#include <QMultiHash>

#include <algorithm>
#include <optional>

namespace {

QByteArray nameOf(const QByteArray &unfolded)
{
    // The name ends at the first ';' or ':', so "due;TZID=X:2024" gives "DUE". A line with neither
    // is all name.
    qsizetype end = 0;
    while (end < unfolded.size() && unfolded[end] != ';' && unfolded[end] != ':')
        ++end;
    return unfolded.left(end).trimmed().toUpper();
}

bool readableComponent(const QByteArray &parent, const QByteArray &component)
{
    // `parent` is the innermost component kept so far, empty at the top level. Anything not
    // listed, such as a VALARM in a VTODO, is left out with all it contains.
    if (parent.isEmpty())
        return component == "VCALENDAR";
    if (parent == "VCALENDAR")
        return component == "VTODO" || component == "VEVENT" || component == "VTIMEZONE";
    if (parent == "VTIMEZONE")
        return component == "STANDARD" || component == "DAYLIGHT";
    return false;
}

bool readableProperty(const QByteArray &component, const QByteArray &name)
{
    static const QSet<QByteArray> item{"UID", "SUMMARY", "STATUS", "COMPLETED", "PRIORITY",
                                       "DUE", "DTSTART", "DTEND",  "DURATION"};
    static const QSet<QByteArray> observance{"DTSTART", "TZOFFSETFROM", "TZOFFSETTO", "RRULE", "RDATE"};
    if (component == "VTODO" || component == "VEVENT")
        return item.contains(name);
    if (component == "VTIMEZONE")
        return name == "TZID";
    if (component == "STANDARD" || component == "DAYLIGHT")
        return observance.contains(name);
    // The calendar's own properties end up here too, so a VERSION line is not passed on.
    return false;
}

} // namespace

QByteArray IcsContentLines::Line::value() const
{
    bool quoted = false;
    // The name holds no delimiter, so the search can start after it. In `DUE;X="a:b":2024` the
    // quoted colon is passed over and the value is "2024"; without an unquoted colon it is empty.
    for (qsizetype i = name.size(); i < unfolded.size(); ++i) {
        if (unfolded[i] == '"')
            quoted = !quoted;
        else if (unfolded[i] == ':' && !quoted)
            return unfolded.mid(i + 1);
    }
    return {};
}

IcsContentLines::IcsContentLines(const QByteArray &ics)
{
    // The first line decides for the whole file: a '\n' without '\r' before it means bare line
    // feeds. Text without any newline keeps the CRLF default.
    const qsizetype firstEnd = ics.indexOf('\n');
    if (firstEnd >= 0 && (firstEnd == 0 || ics[firstEnd - 1] != '\r'))
        m_lineEnd = "\n";
    qsizetype pos = 0;
    while (pos < ics.size()) {
        const qsizetype newline = ics.indexOf('\n', pos);
        const qsizetype next = newline < 0 ? ics.size() : newline + 1;
        const QByteArray physical = ics.mid(pos, next - pos);
        QByteArray body = physical;
        while (body.endsWith('\n') || body.endsWith('\r'))
            body.chop(1);
        // A line that starts with a blank continues the one before, and just that one blank is
        // dropped: "SUMMARY:ab" and " cd" join to "SUMMARY:abcd". The very first line has nothing
        // to continue and stands alone.
        if (!m_lines.isEmpty() && (body.startsWith(' ') || body.startsWith('\t'))) {
            m_lines.last().raw += physical;
            m_lines.last().unfolded += body.mid(1);
        } else {
            m_lines.append({physical, body, {}});
        }
        pos = next;
    }
    // Names wait until all folds are joined, because a fold may fall inside a name: "SUMM"
    // followed by " ARY:x" is a SUMMARY.
    for (Line &line : m_lines)
        line.name = nameOf(line.unfolded);
}

QByteArray IcsContentLines::text() const
{
    QByteArray out;
    for (const Line &line : m_lines)
        out += line.raw;
    return out;
}

QByteArray IcsContentLines::readableText() const
{
    QByteArray out;
    QList<QByteArray> open;
    int skipped = 0; // depth inside a component that is not read
    for (const Line &line : m_lines) {
        if (line.name == "BEGIN") {
            const QByteArray component = line.value().trimmed().toUpper();
            if (skipped > 0 || !readableComponent(open.isEmpty() ? QByteArray() : open.last(), component)) {
                // Counts nested components too, so that each END inside a skipped one only lowers
                // the count. After a VALARM the count is back at 0 and the remaining properties of
                // its VTODO are read again.
                ++skipped;
                continue;
            }
            open.append(component);
            out += "BEGIN:" + component + "\r\n";
        } else if (line.name == "END") {
            if (skipped > 0)
                --skipped;
            else if (!open.isEmpty())
                out += "END:" + open.takeLast() + "\r\n";
        } else if (skipped == 0 && !open.isEmpty() && readableProperty(open.last(), line.name) &&
                   !line.value().isEmpty()) {
            out += line.unfolded + "\r\n";
        }
    }
    return out;
}

qsizetype IcsContentLines::mostPropertiesOfOneName() const
{
    qsizetype most = 0;
    // The bottom map is for lines outside any component. It is never removed, so open.last() is
    // valid even after a stray END.
    QList<QHash<QByteArray, qsizetype>> open{{}}; // per open component: name -> count
    for (const Line &line : m_lines) {
        if (line.name == "BEGIN") {
            open.append(QHash<QByteArray, qsizetype>());
        } else if (line.name == "END") {
            if (open.size() > 1)
                open.removeLast();
        } else if (!line.name.isEmpty()) {
            // Counted per component: two COMMENT lines in a VTODO and one in its VALARM make 2,
            // not 3.
            most = std::max(most, ++open.last()[line.name]);
        }
    }
    return most;
}

QList<IcsContentLines::Item> IcsContentLines::items(bool isEvent) const
{
    QList<Item> out;
    int depth = 0;
    std::optional<Item> open;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const Line &line = m_lines[i];
        if (line.name == "BEGIN") {
            ++depth;
            const QByteArray component = line.value().trimmed().toUpper();
            // The calendar is depth 1, so its items begin at depth 2 and an alarm inside one at
            // depth 3. `end` is provisional until the END at depth 2; an item that is never closed
            // is not reported.
            if (depth == 2 && component == (isEvent ? "VEVENT" : "VTODO"))
                open = Item{isEvent, i, i};
        } else if (line.name == "END") {
            if (depth == 2 && open) {
                open->end = i;
                out.append(*open);
                open.reset();
            }
            --depth;
        }
    }
    return out;
}

QList<QByteArray> IcsContentLines::values(const Item &item, const QByteArray &name) const
{
    // `name` must be upper case, as line names are. A property without a value adds an empty
    // entry, while a missing property adds none.
    QList<QByteArray> out;
    int depth = 0;
    for (qsizetype i = item.begin + 1; i < item.end; ++i) {
        const Line &line = m_lines[i];
        if (line.name == "BEGIN")
            ++depth;
        else if (line.name == "END")
            --depth;
        else if (depth == 0 && line.name == name)
            out.append(line.value());
    }
    return out;
}

void IcsContentLines::replaceProperties(const Item &item, const QSet<QByteArray> &names, const QByteArray &properties)
{
    QSet<qsizetype> dropped;
    QHash<QByteArray, qsizetype> firstOf; // name -> where its first dropped line stood
    qsizetype firstInner = -1;
    int depth = 0;
    for (qsizetype i = item.begin + 1; i < item.end; ++i) {
        const QByteArray &name = m_lines[i].name;
        if (name == "BEGIN") {
            if (depth++ == 0 && firstInner < 0)
                firstInner = i;
        } else if (name == "END") {
            --depth;
        } else if (depth == 0 && names.contains(name)) {
            dropped.insert(i);
            firstOf.insert(name, firstOf.value(name, i));
        }
    }
    QByteArray added = properties;
    // The new lines are expected with CRLF ends and take on the file's own here. A name in `names`
    // with no line in `properties` is simply removed.
    if (m_lineEnd != "\r\n")
        added.replace("\r\n", m_lineEnd);
    // Each new line where its name stood, a name new to the item before the
    // item's first inner component or its end.
    QMultiHash<qsizetype, Line> insertAt;
    const qsizetype fallback = firstInner >= 0 ? firstInner : item.end;
    const QList<Line> insert = IcsContentLines(added).m_lines;
    for (auto it = insert.crbegin(); it != insert.crend(); ++it)
        insertAt.insert(firstOf.value(it->name, fallback), *it);
    QList<Line> out;
    out.reserve(m_lines.size() + insert.size());
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        // Indices refer to the old list, which stays untouched until the end. New lines go in
        // before line i even when that line is dropped, so they take its place.
        out += insertAt.values(i);
        if (!dropped.contains(i))
            out.append(m_lines[i]);
    }
    m_lines = std::move(out);
}

void IcsContentLines::removeItem(const Item &item)
{
    // Both ends are included: 4 to 9 removes six lines, inner components among them.
    m_lines.remove(item.begin, item.end - item.begin + 1);
}
