#include "Services/QuickNote/QuickNoteStats.h"

#include <QTextBoundaryFinder>

namespace QuickNoteStats {

qsizetype characterCount(QStringView text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype count = 0;
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        const QChar first = text.at(start);
        const char32_t code = first.isHighSurrogate() && start + 1 < end
                                  ? QChar::surrogateToUcs4(first, text.at(start + 1))
                                  : first.unicode();
        if (!QChar::isSpace(code))
            ++count;
        start = end;
    }
    return count;
}

} // namespace QuickNoteStats
