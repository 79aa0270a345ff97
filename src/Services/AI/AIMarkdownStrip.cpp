#include "Services/AI/AIMarkdownStrip.h"

#include <QRegularExpression>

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

QString plainTitle(const QString &title)
{
    // Each rule replaces its match by the first group, or removes it.
    struct Rule {
        QRegularExpression pattern;
        QString replacement;
    };
    static const QList<Rule> rules{
        // Block marks at the start: headings, quotes, list items and task boxes.
        {QRegularExpression(QStringLiteral(R"(^\s*(?:(?:#{1,6}|>|[-+*]|\d{1,9}[.)])\s+|>)*(?:\[[ xX]\]\s+)?)")), {}},
        // Pictures and links show their text; a cut-off address goes with them.
        {QRegularExpression(QStringLiteral(R"(!?\[([^\]]*)\]\([^)]*\)?)")), QStringLiteral("\\1")},
        {QRegularExpression(QStringLiteral(R"((`+)(.+?)\1)")), QStringLiteral("\\2")},
        {QRegularExpression(QStringLiteral(R"((\*\*|__|~~)(?=\S)(.+?)(?<=\S)\1)")), QStringLiteral("\\2")},
        {QRegularExpression(QStringLiteral(R"(\*(?=\S)(.+?)(?<=\S)\*)")), QStringLiteral("\\1")},
        {QRegularExpression(QStringLiteral(R"((?<![\p{L}\p{N}])_(?=\S)(.+?)(?<=\S)_(?![\p{L}\p{N}]))")),
         QStringLiteral("\\1")},
        {QRegularExpression(QStringLiteral(R"(~(?=\S)(.+?)(?<=\S)~)")), QStringLiteral("\\1")},
        // A title cut inside a pair: the marks left at its end, and an opening
        // run at its start or after a space that nothing closes before the end.
        {QRegularExpression(QStringLiteral(R"([*_~`]+\s*$|(?<!\S)[*_~`]+(?=[^\s*_~`][^*_~`]*$))")), {}},
    };
    QString plain = title;
    for (const Rule &rule : rules)
        plain.replace(rule.pattern, rule.replacement);
    plain = plain.trimmed();
    return plain.isEmpty() ? title.trimmed() : plain;
}

} // namespace AIMarkdownStrip
