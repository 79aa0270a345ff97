#include "Modules/Markdown/MarkdownTableRows.h"

#include <QList>
#include <QStringView>

namespace MarkdownTableRows {

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r';
}

// One line as the block parser sees it: its container marks, where its content
// starts and whether that content is indented as code.
struct Line {
    QStringView text;
    QStringView content; // from the first character after the marks and blanks
    int quotes = 0;      // ">" marks
    int items = 0;       // list item marks
    int column = 0;      // the content's first column
    bool indented = false;
    bool blank = false;
};

Line shapeOf(QStringView text)
{
    Line line;
    line.text = text;
    qsizetype i = 0;
    int column = 0;
    int markEnd = 0; // the column after the last mark
    for (;;) {
        while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) {
            column = text[i] == u'\t' ? (column / 4 + 1) * 4 : column + 1;
            ++i;
        }
        if (column - markEnd >= 4 || i >= text.size())
            break;
        const QChar c = text[i];
        const auto blankAt = [&](qsizetype at) { return at < text.size() && (text[at] == u' ' || text[at] == u'\t'); };
        qsizetype mark = 0;
        if (c == u'>') {
            mark = 1;
        } else if ((c == u'-' || c == u'+' || c == u'*') && blankAt(i + 1)) {
            mark = 1;
        } else if (c >= u'0' && c <= u'9') {
            qsizetype j = i;
            while (j < text.size() && j - i < 9 && text[j] >= u'0' && text[j] <= u'9')
                ++j;
            if (j < text.size() && (text[j] == u'.' || text[j] == u')') && blankAt(j + 1))
                mark = j + 1 - i;
        }
        if (mark == 0)
            break;
        (c == u'>' ? line.quotes : line.items) += 1;
        i += mark;
        column += int(mark);
        if (i < text.size() && text[i] == u' ') { // one blank after a mark belongs to it
            ++i;
            ++column;
        }
        markEnd = column;
    }
    line.column = column;
    line.content = text.mid(i);
    line.blank = true;
    for (QChar c : line.content)
        if (!isBlank(c)) {
            line.blank = false;
            break;
        }
    line.indented = !line.blank && column - markEnd >= 4;
    return line;
}

// Where the row's cell separators are: every "|" without a backslash before it.
QList<qsizetype> separators(QStringView content)
{
    QList<qsizetype> at;
    for (qsizetype i = 0; i < content.size(); ++i)
        if (content[i] == u'|' && (i == 0 || content[i - 1] != u'\\'))
            at.append(i);
    return at;
}

// The cells a row has: a separator at either end of it opens or closes the row
// instead of separating two cells.
int cellsOf(QStringView content, const QList<qsizetype> &pipes)
{
    qsizetype end = content.size();
    while (end > 0 && isBlank(content[end - 1]))
        --end;
    const bool leading = !pipes.isEmpty() && pipes.first() == 0;
    const bool trailing = !pipes.isEmpty() && pipes.last() == end - 1;
    return int(pipes.size()) + 1 - int(leading) - int(trailing);
}

// A delimiter row: cells of dashes, each with an optional colon at either end.
bool isDelimiterRow(QStringView content, const QList<qsizetype> &pipes)
{
    if (pipes.isEmpty())
        return false;
    qsizetype start = 0;
    int cells = 0;
    for (qsizetype k = 0; k <= pipes.size(); ++k) {
        const qsizetype end = k < pipes.size() ? pipes[k] : content.size();
        const QStringView cell = content.mid(start, end - start).trimmed();
        start = end + 1;
        if (cell.isEmpty() && (k == 0 || k == pipes.size()))
            continue; // before a leading or after a trailing separator
        qsizetype i = 0;
        if (i < cell.size() && cell[i] == u':')
            ++i;
        const qsizetype dashes = i;
        while (i < cell.size() && cell[i] == u'-')
            ++i;
        if (i == dashes)
            return false;
        if (i < cell.size() && cell[i] == u':')
            ++i;
        if (i != cell.size())
            return false;
        ++cells;
    }
    return cells > 0;
}

// The fence a line opens or closes: its character and length (0: none).
struct Fence {
    QChar character;
    qsizetype length = 0;
};

Fence fenceOf(const Line &line)
{
    if (line.indented || line.content.isEmpty())
        return {};
    const QChar c = line.content[0];
    if (c != u'`' && c != u'~')
        return {};
    qsizetype length = 0;
    while (length < line.content.size() && line.content[length] == c)
        ++length;
    if (length < 3)
        return {};
    if (c == u'`' && line.content.mid(length).contains(u'`'))
        return {}; // a backtick fence's info string holds no backtick
    return {c, length};
}

bool closesFence(const Line &line, const Fence &open)
{
    const Fence fence = fenceOf(line);
    if (fence.length < open.length || fence.character != open.character)
        return false;
    for (QChar c : line.content.mid(fence.length))
        if (!isBlank(c))
            return false;
    return true;
}

// A heading or HTML: never a row, and it ends a table.
bool startsHeadingOrHtml(const Line &line)
{
    return !line.content.isEmpty() && (line.content[0] == u'#' || line.content[0] == u'<');
}

} // namespace

QString cutWideRows(const QString &markdown, int keptCells)
{
    // A text with fewer separators than that holds no row to cut.
    if (markdown.count(u'|') <= keptCells)
        return markdown;
    QList<QStringView> lines;
    for (qsizetype start = 0; start <= markdown.size();) {
        qsizetype end = markdown.indexOf(u'\n', start);
        if (end < 0)
            end = markdown.size();
        lines.append(QStringView(markdown).mid(start, end - start));
        start = end + 1;
    }
    bool changed = false;
    // The row cut after its last kept cell, or as it is.
    const auto cut = [&](const Line &line, const QList<qsizetype> &pipes) {
        if (cellsOf(line.content, pipes) <= keptCells)
            return line.text;
        const bool leading = pipes.first() == 0;
        const qsizetype closing = pipes[keptCells - (leading ? 0 : 1)];
        changed = true;
        const qsizetype contentStart = line.content.data() - line.text.data();
        return line.text.left(contentStart + closing + 1);
    };

    QList<QStringView> out;
    out.reserve(lines.size());
    Fence fence;
    bool inTable = false;
    int tableQuotes = 0;
    int tableColumn = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Line line = shapeOf(lines[i]);
        if (fence.length > 0) {
            if (closesFence(line, fence))
                fence = {};
            out.append(line.text);
            continue;
        }
        if (const Fence opened = fenceOf(line); opened.length > 0) {
            fence = opened;
            inTable = false;
            out.append(line.text);
            continue;
        }
        const QList<qsizetype> pipes = line.blank || line.indented ? QList<qsizetype>{} : separators(line.content);
        if (inTable) {
            // A list item ends it as well (the fences and indented code were seen above).
            inTable = !pipes.isEmpty() && line.items == 0 && line.quotes == tableQuotes && line.column == tableColumn &&
                      !startsHeadingOrHtml(line);
            if (inTable) {
                out.append(cut(line, pipes));
                continue;
            }
        }
        if (!pipes.isEmpty() && !startsHeadingOrHtml(line) && i + 1 < lines.size()) {
            const Line next = shapeOf(lines[i + 1]);
            const QList<qsizetype> nextPipes = next.indented ? QList<qsizetype>{} : separators(next.content);
            if (next.items == 0 && !next.indented && next.quotes == line.quotes && next.column == line.column &&
                isDelimiterRow(next.content, nextPipes) &&
                cellsOf(line.content, pipes) == cellsOf(next.content, nextPipes)) {
                inTable = true;
                tableQuotes = line.quotes;
                tableColumn = line.column;
                out.append(cut(line, pipes));
                out.append(cut(next, nextPipes));
                ++i;
                continue;
            }
        }
        out.append(line.text);
    }
    if (!changed)
        return markdown;
    QString result;
    result.reserve(markdown.size());
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (i > 0)
            result += u'\n';
        result += out[i];
    }
    return result;
}

} // namespace MarkdownTableRows
