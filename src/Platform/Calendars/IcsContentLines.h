#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>

// An iCalendar text as its content lines, each kept as the file has it, so a
// change to one property of one item leaves every other byte of the file as it
// was: libical's own writer drops what its model has no room for (all but the
// first value of a multi-valued parameter, a TEXT value's leading blank, lines
// it reads only with complaints) and rewrites values in its own forms.
class IcsContentLines {
public:
    struct Line {
        QByteArray raw;      // as in the file: folded, with its line ends
        QByteArray unfolded; // continuations joined, no line end
        QByteArray name;     // upper case; "BEGIN" and "END" bound components; empty for a blank line
        [[nodiscard]] QByteArray value() const; // after the first ':' outside quotes
    };
    // An item directly inside the calendar: the indices of its BEGIN and END lines.
    struct Item {
        bool isEvent = false;
        qsizetype begin = 0;
        qsizetype end = 0;
    };

    explicit IcsContentLines(const QByteArray &ics);

    [[nodiscard]] QByteArray text() const;
    // The calendar as libical is given it: the components and properties that
    // are read (items' identity, title, state, priority and times, and the zones
    // they name), each on one line, empty values left out (an empty value
    // reads as none). What is not read cannot make a file unreadable.
    [[nodiscard]] QByteArray readableText() const;

    // The largest number of properties of one name directly inside one
    // component: libical takes time in the square of it to change one.
    [[nodiscard]] qsizetype mostPropertiesOfOneName() const;

    // The VTODO (isEvent false) or VEVENT items in file order.
    [[nodiscard]] QList<Item> items(bool isEvent) const;
    // The values of the item's own properties of that name (not those of its
    // alarms or other inner components), in file order.
    [[nodiscard]] QList<QByteArray> values(const Item &item, const QByteArray &name) const;

    // Drops the item's own properties of these names (not those of its alarms
    // or other inner components) and puts in `properties` (whole serialised
    // lines), each where the first line of its name stood, else before the
    // item's first inner component or its end.
    void replaceProperties(const Item &item, const QSet<QByteArray> &names, const QByteArray &properties);
    void removeItem(const Item &item);

private:
    QList<Line> m_lines;
    QByteArray m_lineEnd = "\r\n"; // the file's own, used for lines put in
};
