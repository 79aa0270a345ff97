#pragma once

#include "Models/EnumTable.h"

#include <QString>

#include <array>

// What the assistant is asked to do; it selects the system prompt and the framing
// of the user's text.
enum class AIWorkAction { chat, createTodos, summarizeFile, notificationDraft, polishText };

struct AIWorkActionRow {
    AIWorkAction value;
    const char *raw;
    const char *title;
    const char *icon;
    const char *promptHint;
};

inline constexpr std::array<AIWorkActionRow, 5> kAIWorkActionRows{{
    {AIWorkAction::chat, "chat", "对话", "bubble.left.and.bubble.right", "有什么问题尽管问我"},
    {AIWorkAction::createTodos, "createTodos", "拆待办", "checklist", "描述要做的事，我会拆成待办清单"},
    {AIWorkAction::summarizeFile, "summarizeFile", "文件摘要", "doc.text.magnifyingglass",
     "粘贴内容或说「摘要暂存区第一个文件」"},
    {AIWorkAction::notificationDraft, "notificationDraft", "通知文案", "bell.badge", "描述场景，我会写提醒/通知文案"},
    {AIWorkAction::polishText, "polishText", "润色", "wand.and.stars", "粘贴需要润色的文字"},
}};

template <> struct EnumTraits<AIWorkAction> {
    static constexpr const auto &rows = kAIWorkActionRows;
};

inline QString title(AIWorkAction action)
{
    return QString::fromUtf8(enumRow(action).title);
}
inline QString icon(AIWorkAction action)
{
    return QString::fromUtf8(enumRow(action).icon);
}
inline QString promptHint(AIWorkAction action)
{
    return QString::fromUtf8(enumRow(action).promptHint);
}
