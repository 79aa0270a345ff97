#include "Services/AI/AIActionParser.h"

#include "Foundation/Text/UnicodeText.h"

#include <QJsonDocument>
#include <QStringList>

namespace AIActionParser {

namespace {
const QString kBlockStart = QStringLiteral("```tulnar-action");
const QString kBlockEnd = QStringLiteral("```");
} // namespace

Split split(const QString &content)
{
    const qsizetype start = content.indexOf(kBlockStart);
    if (start < 0)
        return {content, std::nullopt};
    const qsizetype jsonStart = start + kBlockStart.size();
    const qsizetype end = content.indexOf(kBlockEnd, jsonStart);
    if (end < 0)
        return {content, std::nullopt};

    const QString json = UnicodeText::trimmed(QStringView(content).mid(jsonStart, end - jsonStart));
    QStringList parts;
    for (const QString &part : {UnicodeText::trimmed(QStringView(content).left(start)),
                                UnicodeText::trimmed(QStringView(content).mid(end + kBlockEnd.size()))})
        if (!part.isEmpty())
            parts.append(part);
    QString display = parts.join(QStringLiteral("\n\n"));
    if (display.isEmpty())
        display = QStringLiteral("已生成结构化结果，可在下方卡片中应用。");

    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject())
        return {content, std::nullopt};
    std::optional<AIActionCard> card = AIActionCard::fromJson(doc.object());
    if (!card)
        return {content, std::nullopt};
    card->id = QUuid::createUuid();
    card->applied = false;
    return {display, card};
}

} // namespace AIActionParser
