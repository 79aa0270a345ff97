#include "Services/AI/AIMarkdownStrip.h"

namespace AIMarkdownStrip {

QString displayContent(const QString &content)
{
    static const QString opening = QStringLiteral("```tulnar-action");
    static const QString fence = QStringLiteral("```");
    const qsizetype start = content.indexOf(opening);
    if (start < 0)
        return content;
    const qsizetype close = content.indexOf(fence, start + opening.size());
    if (close < 0)
        return content;
    const QString kept = content.left(start) + content.mid(close + fence.size());
    return kept.trimmed();
}

} // namespace AIMarkdownStrip
