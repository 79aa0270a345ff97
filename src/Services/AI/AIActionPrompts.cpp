#include "Services/AI/AIActionPrompts.h"

#include <QStringList>

namespace AIActionPrompts {

namespace {

QString joined(std::initializer_list<const char *> lines)
{
    QStringList out{baseInstruction()};
    for (const char *line : lines)
        out.append(QString::fromUtf8(line));
    return out.join(QLatin1Char('\n'));
}

} // namespace

QString baseInstruction()
{
    return QStringLiteral("你是 Corvane 灵动岛智能协作助手，帮助用户在 Linux "
                          "上高效完成待办、文件与通知相关工作。回复使用简洁中文。");
}

QString systemPrompt(AIWorkAction action)
{
    // The templates and the parser's records are one protocol: "payloadJSON" is a
    // JSON string, so the payload object inside it is written with escaped quotes.
    switch (action) {
    case AIWorkAction::chat:
        return baseInstruction();
    case AIWorkAction::createTodos:
        return joined({
            "用户希望把自然语言拆成待办。你必须在回复末尾附加一个 JSON 块，格式严格如下（不要其它 fence）：",
            "```tulnar-action",
            R"({"kind":"todos","title":"待办清单","summary":"共 N 项","payloadJSON":"{\"items\":[{\"title\":\"...\",\"priority\":\"normal\",\"scheduleHint\":\"明天下午3点\"}]}"})",
            "```",
            "payloadJSON 是转义后的 JSON 字符串，items 为 AITodoDraft 数组。正文先简要说明拆法。",
        });
    case AIWorkAction::summarizeFile:
        return joined({
            "用户需要文件/文本摘要。末尾附加：",
            "```tulnar-action",
            R"({"kind":"fileInsight","title":"文件摘要","summary":"一句话","payloadJSON":"{\"fileName\":\"...\",\"summary\":\"...\",\"renameSuggestion\":\"...\",\"organizeTags\":[\"标签\"]}"})",
            "```",
        });
    case AIWorkAction::notificationDraft:
        return joined({
            "用户需要通知/提醒文案。末尾附加：",
            "```tulnar-action",
            R"({"kind":"notificationDraft","title":"通知草稿","summary":"用途","payloadJSON":"{\"headline\":\"...\",\"body\":\"...\",\"tone\":\"友好\"}"})",
            "```",
        });
    case AIWorkAction::polishText:
        return joined({
            "用户需要润色文字。末尾附加：",
            "```tulnar-action",
            R"({"kind":"polishedText","title":"润色结果","summary":"改动说明","payloadJSON":"{\"text\":\"润色后的完整正文\"}"})",
            "```",
        });
    }
    return baseInstruction();
}

QString userPrompt(AIWorkAction action, const QString &text, const std::optional<QString> &fileContext,
                   const std::optional<QString> &weatherContext)
{
    switch (action) {
    case AIWorkAction::chat:
        return text;
    case AIWorkAction::createTodos:
        return QStringLiteral("请拆成待办：") + text;
    case AIWorkAction::summarizeFile:
        if (fileContext)
            return QStringLiteral("请摘要以下文件内容（文件名见上下文）：\n\n") + *fileContext;
        return QStringLiteral("请摘要：") + text;
    case AIWorkAction::notificationDraft:
        if (weatherContext)
            return QStringLiteral("请写通知/提醒文案：") + text + QStringLiteral("\n\n当前天气参考：") +
                   *weatherContext;
        return QStringLiteral("请写通知/提醒文案：") + text;
    case AIWorkAction::polishText:
        return QStringLiteral("请润色以下文字，保持原意：\n\n") + text;
    }
    return text;
}

} // namespace AIActionPrompts
