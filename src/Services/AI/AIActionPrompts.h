#pragma once

#include "Services/AI/AIWorkAction.h"

#include <QString>

#include <optional>

// The assistant's side of the action-card protocol: one system prompt per work
// action and the framing of the user's text and its contexts.
namespace AIActionPrompts {

// The first line of every system prompt, and the whole prompt of the chat action.
[[nodiscard]] QString baseInstruction();

[[nodiscard]] QString systemPrompt(AIWorkAction action);

// The file context is used by summarizeFile only, the weather context by
// notificationDraft only. An empty context counts as given.
[[nodiscard]] QString userPrompt(AIWorkAction action, const QString &text,
                                 const std::optional<QString> &fileContext = std::nullopt,
                                 const std::optional<QString> &weatherContext = std::nullopt);

} // namespace AIActionPrompts
