#include "Services/QuickNote/QuickNoteStats.h"

#include <QList>
#include <QTextBoundaryFinder>

namespace QuickNoteStats {

qsizetype characterCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        const char32_t first = QStringView(text).mid(start, end - start).toUcs4().value(0);
        if (!QChar::isSpace(first))
            ++count;
        start = end;
    }
    return count;
}

} // namespace QuickNoteStats
